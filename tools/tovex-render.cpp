// tovex-render: the window's picture of a text, made without a window (tools/render/).
#include "communal/AppDir.h"
#include "communal/BuildSettings.h"
#include "communal/FileWriting.h"
#include "tools/ArgumentBytes.h"
#include "tools/QuietStart.h"
#include "tools/render/ClipboardOffer.h"
#include "tools/render/RenderCommand.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    const bool serving = argc == 2 && std::strcmp(argv[1], ServeClipboardOption) == 0;
    // Only --copy needs the desktop; the picture is drawn off screen wherever it runs.
    if (serving)
        qputenv("QT_QPA_PLATFORM", "xcb");
    else
        ChooseQtPlatformWithFallback();
    QuietQtStartUp();
    RemoveTemporaryFilesOnSignals();
    // Qt takes the options it knows (-style, -platform, -reverse ...) out of the arguments it
    // is given, so "tovex-render --style x" would pass unseen. It is given the program's
    // name alone; every argument goes to the command's parser.
    int qtArgumentCount = 1;
    QGuiApplication app(qtArgumentCount, argv);
    if (serving)
        return ServeClipboard();
    QCoreApplication::setApplicationName(QStringLiteral("tovex-render"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildSettings::Version));
    InstallRenderTranslation();

    RenderIo io;
    io.reportError = [](const QString& message) {
        std::fputs((message + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    };
    io.progress = isatty(STDERR_FILENO) != 0;
    io.rawArguments = RawArguments(argc, argv);
    const QString program = RunningProgramFile();
    io.copyToClipboard = [program](const QByteArray& png, const QByteArray& jpeg) {
        return OfferOnClipboard(program, png, jpeg);
    };
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return RunRenderCommand(arguments, io);
}
