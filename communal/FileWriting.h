#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include <sys/types.h>

struct stat;

// Which file something is (its device and inode), to know the same file by any name.
struct FileId {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;

    // The regular file open at fd; unknown for anything else (a pipe, a terminal).
    static FileId of(int fd);
    bool is(const struct stat& status) const;
    bool is(const FileId& other) const {
        return known && other.known && device == other.device && inode == other.inode;
    }
};

// Writes bytes to a file in one piece: into a temporary file beside it, then renamed over
// the target. A failure leaves neither a partial file nor a damaged existing one, and
// throws TovexError("Cannot create file \"<native path>\". <system's reason>").
// An existing file that is read-only is refused, not replaced; a file replaced keeps its
// permission bits. A symbolic link of that name is replaced by the file, never written
// through: its target stays as it was. Any name the file system takes can be written (the
// temporary name is short). Every step is taken in the folder as it was when writing began,
// so a folder link swapped meanwhile cannot move the file elsewhere. Returns false, writing
// nothing, when the name (in that folder, a link itself) is the file `keep`.
bool WriteFileInOnePiece(const QString& path, const QByteArray& bytes, const FileId& keep = {});
// The same for a name as the system has it: bytes, which need not be text in the locale's
// encoding (a GBK name from a Windows disk under a UTF-8 locale).
bool WriteFileInOnePiece(const QByteArray& nativePath, const QByteArray& bytes,
                         const FileId& keep = {});

// Writes bytes to a new file in one piece: into a temporary file beside it, then given the
// name only while nothing of that name exists, be it a file, a folder or a symbolic link
// (dangling or not). Nothing is replaced and no link is followed; two writers racing for
// one name cannot both have it. Returns false, leaving nothing behind, when the name is
// taken; throws TovexError("Cannot create file \"<native path>\". <system's reason>") for
// any other failure, again without a partial or temporary file. The file gets the
// permissions a newly created file gets (0666 less the umask).
bool CreateFileInOnePiece(const QString& path, const QByteArray& bytes);

// A file written piece by piece as its content arrives (a download), given its name only
// once whole, as WriteFileInOnePiece gives it: in the folder as it was when writing began,
// in place of whatever has the name (a link is replaced, never written through; a folder
// or a read-only file is not). Dropped without commit(), it leaves nothing behind.
class FileBeingWritten {
public:
    explicit FileBeingWritten(const QString& path);
    ~FileBeingWritten();
    FileBeingWritten(const FileBeingWritten&) = delete;
    FileBeingWritten& operator=(const FileBeingWritten&) = delete;

    // False when the file cannot be made or written; nothing more is written after that.
    bool append(const char* data, qsizetype size);
    // Puts the content on the disk and gives it the name; false on any failure.
    bool commit();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// From now on, SIGINT, SIGTERM and SIGHUP (whose default is to end the program) remove the
// temporary files being written before the program ends of them, so that no
// ".tovex-*.tmp" is left behind. A signal someone ignores or handles is left alone.
void RemoveTemporaryFilesOnSignals();

// Writes all the bytes to an open descriptor (a file, a pipe, a terminal), as many calls as
// it takes. 0, or the errno of the failure (ENOSPC for a write that writes nothing).
int WriteAllToDescriptor(int fd, const QByteArray& bytes);

// Whether anything has this name, a dangling symbolic link included. A name that cannot be
// looked up (a missing folder, a file in a folder's place) is not taken: writing it then
// fails with the system's reason.
bool NameIsTaken(const QString& path);

// The text file of a conversion as a new file (CreateFileInOnePiece): ToAnsiBytes(text),
// GB18030 with CR LF, no byte-order mark.
bool CreateTextFile(const QString& path, const QString& text);
