#include "communal/BuildSettings.h"
#include "communal/FileWriting.h"
#include "communal/TovexError.h"
#include "tests/util/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Writing files in one piece: a new name never replaces, a name in the way is replaced
// (a link, not its target), nothing partial or temporary stays behind a failure or a signal.
namespace {
QString errorOf(const QString& path, const QByteArray& bytes) {
    try {
        WriteFileInOnePiece(path, bytes);
    } catch (const TovexError& e) {
        return e.message();
    }
    return QString();
}

// Puts what a row names at path: nothing (""), a file holding `bytes`, a read-only one, a
// folder, a link to target (which holds "old"), or a dangling link to it.
bool placeInTheWay(const QString& kind, const QString& path, const QString& target,
                   const QByteArray& bytes) {
    if (kind.endsWith("file"))
        WriteFileBytes(path, bytes);
    if (kind == "read-only file")
        QFile::setPermissions(path, QFileDevice::ReadOwner);
    if (kind == "folder")
        return QDir().mkdir(path);
    if (kind == "link")
        WriteFileBytes(target, "old");
    return !kind.endsWith("link") || QFile::link(target, path);
}
} // namespace

class TestFileWriting : public QObject {
    Q_OBJECT

private slots:
    // What has the name is replaced by the new file; a link's target stays as it was.
    void existingNameIsReplaced_data() {
        QTest::addColumn<QString>("inTheWay");
        QTest::newRow("file") << "file";
        QTest::newRow("link to a file outside") << "link";
        QTest::newRow("dangling link") << "dangling link";
    }
    void existingNameIsReplaced() {
        QFETCH(QString, inTheWay);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString path = dir.filePath(QStringLiteral("a.jpg"));
        const QString target = outside.filePath(QStringLiteral("target"));
        QVERIFY(placeInTheWay(inTheWay, path, target, QByteArray(5000, 'o')));

        WriteFileInOnePiece(path, "new");
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(ReadFileBytes(path), QByteArray("new"));
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"a.jpg"});
        if (inTheWay == "link")
            QCOMPARE(ReadFileBytes(target), QByteArray("old"));
        if (inTheWay == "dangling link")
            QVERIFY(!QFile::exists(target));
    }

    // The file to keep is never replaced, by whatever name it is reached; nothing is left.
    void theFileToKeepIsNotReplaced() {
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("in.txt"));
        WriteFileBytes(input, "input");
        const int fd = ::open(QFile::encodeName(input).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        const FileId keep = FileId::of(fd);
        ::close(fd);
        QVERIFY(keep.known);
        QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("d"))));
        for (const QString& name : {input, dir.filePath(QStringLiteral("d/in.txt"))})
            QVERIFY2(!WriteFileInOnePiece(name, "picture", keep), qPrintable(name));
        QCOMPARE(ReadFileBytes(input), QByteArray("input"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"d", "in.txt"}));
        QVERIFY(WriteFileInOnePiece(dir.filePath(QStringLiteral("out.jpg")), "picture", keep));
    }

    // A file replaced keeps its permissions; a name as long as the file system takes (80
    // Chinese characters and ".jpg", 244 bytes; 255 in all) is written like any other.
    void replacingKeepsPermissionsAndLongNamesWork() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("private.jpg"));
        WriteFileBytes(path, "old");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        WriteFileInOnePiece(path, "new");
        QCOMPARE(ReadFileBytes(path), QByteArray("new"));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0600));

        for (const QString& name : {QStringLiteral("长").repeated(80) + QStringLiteral(".jpg"),
                                    QStringLiteral("a").repeated(251) + QStringLiteral(".jpg")}) {
            QVERIFY(QFile::encodeName(name).size() >= 244);
            WriteFileInOnePiece(dir.filePath(name), "picture");
            QCOMPARE(ReadFileBytes(dir.filePath(name)), QByteArray("picture"));
            QVERIFY(CreateFileInOnePiece(dir.filePath(QStringLiteral("b") + name.mid(1)), "text"));
        }
    }

    // A new file takes a free name only: whatever has the name stays as it was, a link's
    // target included, and no temporary file is left.
    void newFileNeverReplaces_data() {
        QTest::addColumn<QString>("inTheWay");
        QTest::newRow("free") << "";
        QTest::newRow("file") << "file";
        QTest::newRow("read-only file") << "read-only file";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to a file outside") << "link";
        QTest::newRow("dangling link") << "dangling link";
    }
    void newFileNeverReplaces() {
        QFETCH(QString, inTheWay);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString path = dir.filePath(QStringLiteral("2012年03月05日09时07分02秒.jpg"));
        const QString target = outside.filePath(QStringLiteral("target"));
        QVERIFY(placeInTheWay(inTheWay, path, target, "old"));

        QCOMPARE(CreateFileInOnePiece(path, "new"), inTheWay.isEmpty());
        const QFileInfo info(path);
        if (inTheWay.isEmpty()) {
            QCOMPARE(ReadFileBytes(path), QByteArray("new"));
            // The permissions of any new file, not a temporary file's 0600.
            struct stat status {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
            const mode_t mask = ::umask(0);
            ::umask(mask);
            QCOMPARE(status.st_mode & 0777u, 0666u & ~mask);
        }
        if (inTheWay.endsWith("file"))
            QCOMPARE(ReadFileBytes(path), QByteArray("old"));
        if (inTheWay == "folder")
            QVERIFY(info.isDir());
        if (inTheWay.endsWith("link")) {
            QVERIFY(info.isSymLink());
            QCOMPARE(info.symLinkTarget(), target);
            QCOMPARE(QFile::exists(target), inTheWay == "link");
            if (inTheWay == "link")
                QCOMPARE(ReadFileBytes(target), QByteArray("old"));
        }
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{info.fileName()});
    }

    void cannotCreateFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnlyFileInTheWay");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "Pic/a.jpg" << false << "No such file or directory";
        QTest::newRow("read-only file") << "a.jpg" << true << "Permission denied";
    }
    void cannotCreateFile() {
        QFETCH(QString, name);
        QFETCH(bool, readOnlyFileInTheWay);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (readOnlyFileInTheWay) {
            WriteFileBytes(path, "old");
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        }
        QCOMPARE(errorOf(path, "new"),
                 QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
        if (readOnlyFileInTheWay)
            QCOMPARE(ReadFileBytes(path), QByteArray("old"));
        else
            QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), readOnlyFileInTheWay ? 1 : 0);
    }

    void failedWriteLeavesNoPartialFile() {
        // A file size limit makes the write fail half way, as a full disk would.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.jpg"));
        WriteFileBytes(path, "old");
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString message = errorOf(path, QByteArray(100000, 'x'));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY2(message.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)),
                 qPrintable(message));
        QCOMPARE(ReadFileBytes(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.jpg"});
    }

    // SIGTERM while a file is being written: the program ends of it, as before, and the
    // temporary file goes with it. A child process writes a large file; it is ended as
    // soon as its temporary file shows.
    void aSignalDuringTheWriteLeavesNoTemporaryFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.jpg"));
        const QByteArray bytes(256 * 1024 * 1024, 'x');
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(SIGTERM, SIG_DFL); // as a program starts: QtTest handles it here
            RemoveTemporaryFilesOnSignals();
            try {
                WriteFileInOnePiece(path, bytes);
            } catch (...) {
            }
            ::_exit(0);
        }
        const auto temporaries = [&] {
            return QDir(dir.path()).entryList({".tovex-*.tmp"}, QDir::Files | QDir::Hidden);
        };
        int status = 0;
        bool seen = false;
        while (!seen && ::waitpid(child, &status, WNOHANG) == 0) {
            seen = !temporaries().isEmpty();
            if (!seen)
                QThread::msleep(1);
        }
        QVERIFY2(seen, "the write ended before it could be interrupted");
        ::kill(child, SIGTERM);
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        QCOMPARE(temporaries(), QStringList());
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestFileWriting)
#include "TestFileWriting.moc"
