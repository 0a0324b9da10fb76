#include "tools/QuietStart.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

namespace {
QtMessageHandler qtOwnHandler = nullptr;

void dropStartUpRemarks(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (qtOwnHandler)
        qtOwnHandler(type, context, text);
}
} // namespace

void ChooseQtPlatformWithFallback() {
    QByteArrayList platforms;
    if (const QByteArray chosen = qgetenv("QT_QPA_PLATFORM"); !chosen.isEmpty()) {
        platforms = chosen.split(';');
    } else {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            platforms.append("wayland");
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            platforms.append("xcb");
    }
    if (!platforms.contains("offscreen"))
        platforms.append("offscreen");
    qputenv("QT_QPA_PLATFORM", platforms.join(';'));
}

void QuietQtStartUp() {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
    qtOwnHandler = qInstallMessageHandler(dropStartUpRemarks);
}
