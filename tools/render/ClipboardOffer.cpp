#include "tools/render/ClipboardOffer.h"

#include "communal/FileErrors.h"
#include "communal/FileWriting.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
bool writeAll(int fd, const QByteArray& bytes) {
    return WriteAllToDescriptor(fd, bytes) == 0;
}

QByteArray readAll(int fd) {
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(chunk, got);
    }
}

// The first line the server writes, within the time a desktop takes to answer.
QByteArray readAnswer(int fd) {
    QByteArray answer;
    pollfd wait{fd, POLLIN, 0};
    while (!answer.contains('\n') && ::poll(&wait, 1, 10000) > 0) {
        char chunk[256];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        answer.append(chunk, got);
    }
    return answer.left(answer.indexOf('\n'));
}

// Starts argv[0] with the payload on its standard input in a session of its own, so that
// it outlives this process and no terminal's hang-up ends it; returns its first line.
QString startServer(const QList<QByteArray>& argv, const QByteArray& payload, bool answers) {
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
        return SystemReason(errno);
    std::vector<char*> args;
    for (const QByteArray& arg : argv)
        args.push_back(const_cast<char*>(arg.constData()));
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return SystemReason(errno);
    if (child == 0) {
        ::setsid();
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            ::dup2(null, STDERR_FILENO);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    const auto oldPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    const bool sent = writeAll(input[1], payload);
    std::signal(SIGPIPE, oldPipeHandler);
    ::close(input[1]);
    const QByteArray answer = answers ? readAnswer(output[0]) : QByteArray("ok");
    ::close(output[0]);
    if (sent && answer == "ok") {
        if (!answers) // wl-copy forks itself and its first process ends
            ::waitpid(child, nullptr, 0);
        return QString();
    }
    ::waitpid(child, nullptr, 0);
    return answer.isEmpty() ? QCoreApplication::translate("TovexRender", "%1 did not start")
                                  .arg(QString::fromLocal8Bit(argv[0]))
                            : QString::fromUtf8(answer);
}
} // namespace

QString OfferOnClipboard(const QString& program, const QByteArray& png, const QByteArray& jpeg) {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        const QString wlCopy = QStandardPaths::findExecutable(QStringLiteral("wl-copy"));
        if (!wlCopy.isEmpty())
            return startServer({QFile::encodeName(wlCopy), "--type", "image/png"}, png, false);
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return QCoreApplication::translate(
                "TovexRender", "on Wayland the clipboard takes wl-copy (Debian's wl-clipboard)");
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QCoreApplication::translate(
            "TovexRender", "no desktop (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // The program fell back to drawing off screen: the display it names is not there.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QCoreApplication::translate("TovexRender", "the display %1 cannot be reached")
            .arg(QString::fromLocal8Bit(qgetenv("DISPLAY")));
    const QByteArray header =
        QByteArray::number(png.size()) + ' ' + QByteArray::number(jpeg.size()) + '\n';
    return startServer({QFile::encodeName(program), ServeClipboardOption}, header + png + jpeg,
                       true);
}

int ServeClipboard() {
    const QByteArray input = readAll(STDIN_FILENO);
    const qsizetype lineEnd = input.indexOf('\n');
    const QList<QByteArray> sizes = input.left(lineEnd).split(' ');
    const qsizetype pngSize = sizes.value(0).toLongLong();
    const qsizetype jpegSize = sizes.size() == 2 ? sizes[1].toLongLong() : -1;
    if (lineEnd < 0 || pngSize <= 0 || jpegSize < 0 ||
        input.size() != lineEnd + 1 + pngSize + jpegSize) {
        writeAll(STDOUT_FILENO, "the picture did not arrive whole\n");
        return 1;
    }
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QStringLiteral("image/png"), input.mid(lineEnd + 1, pngSize));
    if (jpegSize > 0)
        mime->setData(QStringLiteral("image/jpeg"), input.mid(lineEnd + 1 + pngSize, jpegSize));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mime.release()); // the clipboard owns it
    if (!clipboard->ownsClipboard()) {
        writeAll(STDOUT_FILENO, "the desktop did not give the clipboard\n");
        return 1;
    }
    writeAll(STDOUT_FILENO, "ok\n");
    ::close(STDOUT_FILENO);
    QObject::connect(clipboard, &QClipboard::dataChanged, [clipboard] {
        if (!clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    return QGuiApplication::exec();
}
