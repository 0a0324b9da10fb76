#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <unistd.h>

// What the command works with besides its arguments: the descriptors of standard input
// and output, where its messages for standard error go, and how a picture reaches the
// clipboard. tovex-render's main() gives the process's own; tests give their own.
struct RenderIo {
    int standardInput = STDIN_FILENO;
    int standardOutput = STDOUT_FILENO;
    // One message at a time, without the trailing line break.
    std::function<void(const QString&)> reportError;
    // Whether progress lines ("rendering...", "wrote NAME") are wanted: a terminal's user.
    bool progress = false;
    // The arguments as the bytes given (argv without argv[0]), where the decoded text of a
    // file name cannot give them back (GBK bytes in a UTF-8 locale). May be empty.
    QList<QByteArray> rawArguments;
    // Offers the picture to the desktop's clipboard as image/png (and image/jpeg when not
    // empty) and keeps offering it after the command has returned. Returns an error message,
    // empty on success.
    std::function<QString(const QByteArray& png, const QByteArray& jpeg)> copyToClipboard;
};

// Runs tovex-render with the arguments (without the program's name): parses them, reads the
// text, makes and writes the pictures. Returns the exit status: 0 done (also for --help,
// --version, --list-presets, whose text goes to standard output), 1 a failure (a file, the
// length limit, the clipboard), 2 a usage error. Never exits the process. Needs a
// QGuiApplication.
int RunRenderCommand(const QStringList& arguments, RenderIo& io);

// The translations of the command's texts for the locale (Chinese under zh_*, else none),
// installed into the running application. Returns whether one was installed.
bool InstallRenderTranslation();
