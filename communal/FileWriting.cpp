#include "communal/FileWriting.h"

#include "communal/AnsiText.h"
#include "communal/FileErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
[[noreturn]] void cannotCreate(const QString& path, const QString& reason) {
    throw FileError(QStringLiteral("Cannot create file"), path, reason);
}

// The owner's write permission decides, not access(2): the superuser could otherwise
// replace a file that its owner marked read-only.
bool isReadOnlyFile(const QFileInfo& info) {
    return info.exists() && !info.isDir() && !(info.permissions() & QFileDevice::WriteOwner);
}
} // namespace

namespace {
// A file of a random name beside the target, opened for writing with O_EXCL and removed
// again unless it was given its final name. The name does not repeat the target's, so that
// a target of any length the file system takes (255 bytes: 80 Chinese characters and .jpg)
// has a temporary name too.
class SiblingTempFile {
public:
    explicit SiblingTempFile(const QString& target) {
        const QFileInfo info(target);
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_path = QFile::encodeName(
                info.absolutePath() +
                QStringLiteral("/.tovex-%1.tmp")
                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        m_error = m_fd < 0 ? errno : 0;
    }
    ~SiblingTempFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_named)
            ::unlink(m_path.constData());
    }
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;

    // The permission bits the file will have (those of the file it replaces).
    void setMode(mode_t mode) {
        if (m_fd >= 0 && ::fchmod(m_fd, mode) != 0)
            m_error = errno;
    }

    // Writes everything and puts it on the disk; the errno of a failure, else 0.
    int writeAll(const QByteArray& bytes) {
        if (const int error = WriteAllToDescriptor(m_fd, bytes))
            return error;
        if (::fdatasync(m_fd) != 0 || ::close(std::exchange(m_fd, -1)) != 0)
            return errno;
        return 0;
    }

    // Gives the file the name unless it is taken: 0, EEXIST, or the errno of a failure.
    int nameAs(const QByteArray& target) {
        if (::renameat2(AT_FDCWD, m_path.constData(), AT_FDCWD, target.constData(),
                        RENAME_NOREPLACE) == 0) {
            m_named = true;
            return 0;
        }
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // A file system without an exclusive rename: a hard link is exclusive as well.
        if (::link(m_path.constData(), target.constData()) != 0)
            return errno;
        return 0; // the destructor removes the temporary name
    }

    // The bytes on the disk under the temporary name; throws "Cannot create file" for path.
    void write(const QString& path, const QByteArray& bytes) {
        if (m_error != 0)
            cannotCreate(path, SystemReason(m_error));
        if (const int error = writeAll(bytes))
            cannotCreate(path, SystemReason(error));
    }

    // Gives the file the name, in place of whatever has it: a link is replaced, not
    // followed. 0, or the errno of a failure.
    int nameOver(const QByteArray& target) {
        if (::rename(m_path.constData(), target.constData()) != 0)
            return errno;
        m_named = true;
        return 0;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_named = false;
};
} // namespace

void WriteFileInOnePiece(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (isReadOnlyFile(info))
        cannotCreate(path, SystemReason(EACCES));
    if (info.isDir())
        cannotCreate(path, SystemReason(EISDIR));
    SiblingTempFile file(path);
    // A file replaced keeps its permissions (a picture kept private stays private); a link
    // replaced gives the new file the ordinary ones.
    struct stat existing {};
    if (::lstat(QFile::encodeName(path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        file.setMode(existing.st_mode & 07777);
    file.write(path, bytes);
    if (const int error = file.nameOver(QFile::encodeName(path)))
        cannotCreate(path, SystemReason(error));
}

int WriteAllToDescriptor(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

bool NameIsTaken(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool CreateFileInOnePiece(const QString& path, const QByteArray& bytes) {
    if (NameIsTaken(path))
        return false;
    SiblingTempFile file(path);
    file.write(path, bytes);
    const int error = file.nameAs(QFile::encodeName(path));
    if (error == EEXIST)
        return false;
    if (error != 0)
        cannotCreate(path, SystemReason(error));
    return true;
}

bool CreateTextFile(const QString& path, const QString& text) {
    return CreateFileInOnePiece(path, ToAnsiBytes(text));
}
