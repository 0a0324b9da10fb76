#include "tools/QuietStart.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
QtMessageHandler qtOwnHandler = nullptr;

void dropStartUpRemarks(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (qtOwnHandler)
        qtOwnHandler(type, context, text);
}

// Whether a Wayland compositor answers on WAYLAND_DISPLAY. libwayland itself, not Qt, says
// on standard error that it could not connect, so a compositor that is gone is found out
// before Qt is asked to try it.
bool waylandCompositorAnswers() {
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!name.startsWith('/') && runtime.isEmpty())
        return false;
    const QByteArray path = name.startsWith('/') ? name : runtime + '/' + name;
    sockaddr_un address{};
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}
} // namespace

void ChooseQtPlatformWithFallback() {
    QByteArrayList platforms;
    if (const QByteArray chosen = qgetenv("QT_QPA_PLATFORM"); !chosen.isEmpty()) {
        platforms = chosen.split(';');
    } else {
        if (waylandCompositorAnswers())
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
