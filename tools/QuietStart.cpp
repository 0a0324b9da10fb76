#include "tools/QuietStart.h"

#include <QByteArray>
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
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            platforms += "wayland;";
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            platforms += "xcb;";
    } else if (!platforms.split(';').contains("offscreen")) {
        platforms += ';';
    }
    if (!platforms.split(';').contains("offscreen"))
        platforms += "offscreen";
    qputenv("QT_QPA_PLATFORM", platforms);
}

void QuietQtStartUp() {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
    qtOwnHandler = qInstallMessageHandler(dropStartUpRemarks);
}
