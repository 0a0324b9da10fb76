#include "communal/AppDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {
constexpr char HeldFolderPrefix[] = "/proc/self/fd/";

// The running program's file as the system names it, bytes that need not be text.
QByteArray programFileBytes() {
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), size_t(target.size()));
    return length > 0 ? target.left(length) : QByteArray();
}

// The program's path as Qt spells it: empty, or another file's, when the locale cannot.
QString spelledProgramFile() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool spellsProgramFile(const QString& spelled) {
    return QFile::encodeName(spelled) == programFileBytes();
}

QString programFolder() {
    const QString spelled = AppDirOf(spelledProgramFile());
    const QByteArray file = programFileBytes();
    const QByteArray folder = file.left(file.lastIndexOf('/') + 1);
    if (folder.isEmpty() || QFile::encodeName(spelled) == folder)
        return spelled;
    // Never closed: the program's folder is named by this descriptor until it ends.
    const int held = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (held < 0)
        return spelled; // gone or unreadable: nothing is written there either way
    return QLatin1String(HeldFolderPrefix) + QString::number(held) + QLatin1Char('/');
}
} // namespace

QString AppDirOf(const QString& programFilePath) {
    const qsizetype cut = programFilePath.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : programFilePath.left(cut + 1);
}

QString GetAppDir() {
    static const QString folder = programFolder();
    return folder;
}

QString RunningProgramFile() {
    const QString spelled = spelledProgramFile();
    return spellsProgramFile(spelled) ? spelled : QStringLiteral("/proc/self/exe");
}

QString RunningProgramName() {
    const QByteArray file = programFileBytes();
    return QFile::decodeName(file.mid(file.lastIndexOf('/') + 1));
}

QUrl LocalFolderUrl(const QString& path) {
    if (!path.startsWith(QLatin1String(HeldFolderPrefix)))
        return QUrl::fromLocalFile(path);
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(QFile::encodeName(path).constData(), nullptr), &std::free);
    if (!real)
        return QUrl::fromLocalFile(path);
    return QUrl::fromEncoded("file://" + QByteArray(real.get()).toPercentEncoding("/"));
}
