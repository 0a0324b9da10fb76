// "开始转换" when writing fails half way: the disk fills while the picture or the text file
// is written, or Pic is no longer a folder. A clear error, no truncated or temporary file,
// and an earlier file of the same name as it was. (The missing Pic folder and read-only
// files in the way are in TestConversionCommand.)
#include "tests/util/GuiTestMain.h"

#include "app/Unit1.h"
#include "app/platform/Memo.h"
#include "app/platform/MessageBoxes.h"
#include "communal/AppDir.h"
#include "communal/Conversion.h"
#include "communal/PicFolder.h"
#include "tests/util/TestClock.h"
#include "tests/util/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <memory>

namespace {
// A file size limit for this process while the object lives, as a full disk would set it:
// a write past it fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_ok = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_ok = false;
};
} // namespace

class TestWriteFaults : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TForm1> m_form;
    QString m_pic;

    QStringList picFiles() const {
        return QDir(m_pic).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    void clearPic() {
        QFile::remove(m_pic); // a file that a test put in the folder's place
        QDir(m_pic).removeRecursively();
        QVERIFY(QDir().mkpath(m_pic));
    }

private slots:
    void initTestCase() {
        QVERIFY2(GetAppDir().endsWith(QLatin1String("/test_write_faults/")),
                 qPrintable(GetAppDir()));
        m_pic = PicFolderOf(GetAppDir());
    }
    void init() {
        clearPic();
        m_form = MakeShownOfflineWindow();
        QVERIFY(m_form);
    }
    void cleanup() {
        m_form.reset();
        clearPic();
    }

    void writingFailsHalfWay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("sizeLimit"); // 0: none
        QTest::addColumn<bool>("picIsAFile");
        QTest::addColumn<QString>("failing"); // the extension of the file that fails
        QTest::addColumn<int>("reason");      // errno of the system's description
        // A picture of some 200 KB, a text file of 6 KB.
        QTest::newRow("disk full while the picture is written")
            << QStringLiteral("满盘 ").repeated(1200) << qint64(64 * 1024) << false << "jpg"
            << EFBIG;
        // Spaces: a text file of 99 KB, a picture of some 12 KB.
        QTest::newRow("disk full while the text file is written")
            << QString(99'000, QLatin1Char(' ')) << qint64(48 * 1024) << false << "txt" << EFBIG;
        QTest::newRow("Pic replaced by a file")
            << QStringLiteral("文字") << qint64(0) << true << "jpg" << ENOTDIR;
    }
    void writingFailsHalfWay() {
        QFETCH(QString, text);
        QFETCH(qint64, sizeLimit);
        QFETCH(bool, picIsAFile);
        QFETCH(QString, failing);
        QFETCH(int, reason);
        m_form->Memo1->setPlainText(text);

        // Earlier files under the stamp's names: the conversion goes on to "<stamp>(2)".
        const TestClock clock(QDateTime(QDate(2012, 3, 5), QTime(9, 7, 2)));
        const QString stamp = StampName();
        const QString stem = NumberedStem(stamp, 2);
        for (const char* ext : {".jpg", ".txt"})
            WriteFileBytes(m_pic + QLatin1Char('/') + stamp + QLatin1String(ext), "earlier");
        const QStringList before = picFiles();
        if (picIsAFile) {
            QVERIFY(QDir(m_pic).removeRecursively());
            QFile blocker(m_pic);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }

        MessageBoxes::Recorder boxes;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (sizeLimit > 0) {
                limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(sizeLimit));
                QVERIFY(limit->ok());
            }
            QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
        }

        QCOMPARE(boxes.shown().size(), 1); // the error, no confirmation
        const auto& shown = boxes.shown().first();
        QVERIFY(shown.isError);
        // Without Pic the earlier files are gone too, and the stamp's own names are free.
        const QString path =
            m_pic + QLatin1Char('/') + (picIsAFile ? stamp : stem) + QLatin1Char('.') + failing;
        QCOMPARE(shown.text, QStringLiteral("Cannot create file \"%1\". %2.")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(reason))));
        if (picIsAFile)
            return; // nothing can have been written

        // Nothing truncated, nothing temporary left: every earlier file as it was, and the
        // new picture whole when only the text file failed.
        QStringList expected = before;
        if (failing == QLatin1String("txt"))
            expected.append(stem + QLatin1String(".jpg"));
        QStringList after = picFiles();
        after.sort();
        expected.sort();
        QCOMPARE(after, expected);
        for (const QString& name : before)
            QCOMPARE(ReadFileBytes(m_pic + QLatin1Char('/') + name), QByteArray("earlier"));
        if (failing == QLatin1String("txt")) {
            const QByteArray picture =
                ReadFileBytes(m_pic + QLatin1Char('/') + stem + QLatin1String(".jpg"));
            QVERIFY(picture.startsWith("\xFF\xD8\xFF"));
            QVERIFY(picture.endsWith("\xFF\xD9"));
        }
    }
};

TOVEX_GUI_TEST_MAIN(TestWriteFaults)
#include "TestWriteFaults.moc"
