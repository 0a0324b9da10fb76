#include "communal/FileWriting.h"

#include "communal/AnsiText.h"
#include "communal/FileErrors.h"

#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
[[noreturn]] void cannotCreate(const QString& path, const QString& reason) {
    throw FileError(QStringLiteral("Cannot create file"), path, reason);
}
} // namespace

namespace {
// The folder a file goes into, opened once: every step of writing the file names it
// relative to this descriptor, so that a folder link swapped meanwhile (d -> other, then
// d -> .) cannot send the file somewhere else halfway.
class TargetFolder {
public:
    // The target as the system names it: bytes, which need not be text in the locale's
    // encoding (a GBK name under a UTF-8 locale).
    explicit TargetFolder(const QByteArray& target) {
        const qsizetype slash = target.lastIndexOf('/');
        m_name = target.mid(slash + 1);
        const QByteArray folder = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : target.left(slash);
        m_fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        m_error = m_fd < 0 ? errno : 0;
    }
    ~TargetFolder() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TargetFolder(const TargetFolder&) = delete;
    TargetFolder& operator=(const TargetFolder&) = delete;

    int fd() const { return m_fd; }
    int error() const { return m_error; }
    const QByteArray& name() const { return m_name; }
    // What has the target's name in this folder: a link itself, not its target.
    bool lookUp(struct stat& status) const {
        return m_fd >= 0 && ::fstatat(m_fd, m_name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_error = 0;
};

// The temporary files being written, where a signal handler can find them: fixed slots
// read with atomics only, as a handler may do. Process-wide by nature, as signals are.
struct PendingTemp {
    std::atomic<bool> claimed{false};
    std::atomic<int> folder{-1}; // published once the name is in place
    char name[32] = {};
};
std::array<PendingTemp, 8> pendingTemps;

// Announces the temporary file's name before the file is made, so that no signal can come
// between the two; a name announced but never made costs the handler a failed unlink.
void announceTemp(PendingTemp*& slot, int folder, const QByteArray& name) {
    for (PendingTemp& free : pendingTemps) {
        if (slot)
            break;
        if (!free.claimed.exchange(true))
            slot = &free;
    }
    if (!slot)
        return; // more writers at once than slots: that file is not cleaned on a signal
    slot->folder.store(-1);
    std::strncpy(slot->name, name.constData(), sizeof slot->name - 1);
    slot->folder.store(folder);
}

void withdrawTemp(PendingTemp* slot) {
    if (!slot)
        return;
    slot->folder.store(-1);
    slot->claimed.store(false);
}

// Removes the temporary files being written, then dies of the signal as it would have.
void removeTempsAndDie(int number) {
    for (PendingTemp& slot : pendingTemps) {
        const int folder = slot.folder.load();
        if (folder >= 0)
            ::unlinkat(folder, slot.name, 0);
    }
    std::signal(number, SIG_DFL);
    std::raise(number);
}

// A file of a random name in the target's folder, opened for writing with O_EXCL and
// removed again unless it was given its final name. The name does not repeat the target's,
// so that a target of any length the file system takes (255 bytes: 80 Chinese characters
// and .jpg) has a temporary name too.
class SiblingTempFile {
public:
    explicit SiblingTempFile(const TargetFolder& folder)
        : m_folder(folder)
        , m_error(folder.error()) {
        for (int attempt = 0; attempt < 100 && m_fd < 0 && m_error == 0; ++attempt) {
            m_name = QStringLiteral(".tovex-%1.tmp")
                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                         .toLatin1();
            announceTemp(m_pending, folder.fd(), m_name);
            m_fd = ::openat(folder.fd(), m_name.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                m_error = errno;
        }
        if (m_fd < 0 && m_error == 0)
            m_error = EEXIST;
    }
    ~SiblingTempFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_named && !m_name.isEmpty() && m_folder.fd() >= 0)
            ::unlinkat(m_folder.fd(), m_name.constData(), 0);
        withdrawTemp(m_pending);
    }
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;

    // The permission bits the file will have (those of the file it replaces).
    void setMode(mode_t mode) {
        if (m_fd >= 0 && ::fchmod(m_fd, mode) != 0)
            m_error = errno;
    }

    // The bytes on the disk under the temporary name; throws "Cannot create file" for path.
    void write(const QString& path, const QByteArray& bytes) {
        if (m_error != 0)
            cannotCreate(path, SystemReason(m_error));
        if (const int error = writeAll(bytes))
            cannotCreate(path, SystemReason(error));
    }

    // Gives the file the target's name unless it is taken: 0, EEXIST, or the errno of a
    // failure.
    int nameAsTarget() {
        const int dir = m_folder.fd();
        const char* target = m_folder.name().constData();
        if (::renameat2(dir, m_name.constData(), dir, target, RENAME_NOREPLACE) == 0) {
            m_named = true;
            return 0;
        }
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // A file system without an exclusive rename: a hard link is exclusive as well.
        if (::linkat(dir, m_name.constData(), dir, target, 0) != 0)
            return errno;
        return 0; // the destructor removes the temporary name
    }

    // Gives the file the target's name, in place of whatever has it: a link is replaced,
    // not followed. 0, or the errno of a failure.
    int nameOverTarget() {
        if (::renameat(m_folder.fd(), m_name.constData(), m_folder.fd(),
                       m_folder.name().constData()) != 0)
            return errno;
        m_named = true;
        return 0;
    }

    // 0, or the errno of the file's making or of a failed write.
    int error() const { return m_error; }

    // Writes more of the content: 0, or the errno of a failure.
    int append(const QByteArray& bytes) {
        if (m_error == 0)
            m_error = WriteAllToDescriptor(m_fd, bytes);
        return m_error;
    }

    // Puts the content on the disk and closes the file: 0, or the errno of a failure.
    int finish() {
        if (m_error == 0 && (::fdatasync(m_fd) != 0 || ::close(std::exchange(m_fd, -1)) != 0))
            m_error = errno;
        return m_error;
    }

private:
    // Writes everything and puts it on the disk; the errno of a failure, else 0.
    int writeAll(const QByteArray& bytes) {
        if (const int error = append(bytes))
            return error;
        return finish();
    }

    const TargetFolder& m_folder;
    QByteArray m_name;
    int m_fd = -1;
    int m_error = 0;
    bool m_named = false;
    PendingTemp* m_pending = nullptr;
};
} // namespace

bool WriteFileInOnePiece(const QString& path, const QByteArray& bytes, const FileId& keep) {
    return WriteFileInOnePiece(QFile::encodeName(path), bytes, keep);
}

bool WriteFileInOnePiece(const QByteArray& nativePath, const QByteArray& bytes,
                         const FileId& keep) {
    const QString path = QFile::decodeName(nativePath); // for the messages
    struct stat named {};
    if (::stat(nativePath.constData(), &named) == 0) {
        if (S_ISDIR(named.st_mode))
            cannotCreate(path, SystemReason(EISDIR));
        // The owner's write permission decides, not access(2): the superuser could
        // otherwise replace a file that its owner marked read-only.
        if (!(named.st_mode & S_IWUSR))
            cannotCreate(path, SystemReason(EACCES));
    }
    const TargetFolder folder(nativePath);
    SiblingTempFile file(folder);
    // A file replaced keeps its permissions (a picture kept private stays private); a link
    // replaced gives the new file the ordinary ones.
    struct stat existing {};
    if (folder.lookUp(existing) && S_ISREG(existing.st_mode))
        file.setMode(existing.st_mode & 07777);
    file.write(path, bytes);
    // The name, looked up in the folder the file is in, must not be the file to keep.
    if (folder.lookUp(existing) && keep.is(existing))
        return false;
    if (const int error = file.nameOverTarget())
        cannotCreate(path, SystemReason(error));
    return true;
}

// The folder and the temporary file of a file written piece by piece; the file keeps the
// permissions of the one it replaces.
struct FileBeingWritten::Parts {
    explicit Parts(const QByteArray& path)
        : folder(path)
        , temp(folder) {
        struct stat existing {};
        if (folder.lookUp(existing) && S_ISREG(existing.st_mode))
            temp.setMode(existing.st_mode & 07777);
    }
    TargetFolder folder;
    SiblingTempFile temp;
};

FileBeingWritten::FileBeingWritten(const QString& path)
    : m_parts(std::make_unique<Parts>(QFile::encodeName(path))) {}

FileBeingWritten::~FileBeingWritten() = default;

bool FileBeingWritten::append(const char* data, qsizetype size) {
    return m_parts->temp.append(QByteArray::fromRawData(data, size)) == 0;
}

bool FileBeingWritten::commit() {
    struct stat named {};
    if (m_parts->folder.fd() >= 0 &&
        ::fstatat(m_parts->folder.fd(), m_parts->folder.name().constData(), &named, 0) == 0 &&
        (S_ISDIR(named.st_mode) || !(named.st_mode & S_IWUSR)))
        return false; // a folder, or a read-only file (through a link too), stays as it is
    return m_parts->temp.finish() == 0 && m_parts->temp.nameOverTarget() == 0;
}

void RemoveTemporaryFilesOnSignals() {
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue; // ignored, or handled by someone else: theirs stands
        struct sigaction action {};
        action.sa_handler = removeTempsAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(number, &action, nullptr);
    }
}

FileId FileId::of(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return {true, status.st_dev, status.st_ino};
}

bool FileId::is(const struct stat& status) const {
    return known && status.st_dev == device && status.st_ino == inode;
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
    const TargetFolder folder(QFile::encodeName(path));
    SiblingTempFile file(folder);
    file.write(path, bytes);
    const int error = file.nameAsTarget();
    if (error == EEXIST)
        return false;
    if (error != 0)
        cannotCreate(path, SystemReason(error));
    return true;
}

bool CreateTextFile(const QString& path, const QString& text) {
    return CreateFileInOnePiece(path, ToAnsiBytes(text));
}
