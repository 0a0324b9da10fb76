// "开始转换" on the real window: the files it writes, the picture against what Memo1
// shows, the length limit and the error paths.
#include "tests/util/GuiTestMain.h"

#include "app/MemoPicture.h"
#include "app/Unit1.h"
#include "app/platform/Memo.h"
#include "app/platform/MessageBoxes.h"
#include "communal/AnsiText.h"
#include "communal/AppDir.h"
#include "communal/AppTitle.h"
#include "communal/Conversion.h"
#include "communal/PicFolder.h"
#include "tests/util/JpegMarkers.h"
#include "tests/util/TestClock.h"
#include "tests/util/TestFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {
// Picture height read from the file's SOF0 segment; -1 for a broken file.
int jpegHeight(const QByteArray& file) {
    bool wellFormed = false;
    for (const JpegSegment& s : ReadJpegSegments(file, &wellFormed))
        if (s.marker == 0xC0 && wellFormed)
            return static_cast<uchar>(s.payload[1]) << 8 | static_cast<uchar>(s.payload[2]);
    return -1;
}

// The moment every conversion of these tests happens, by the program's clock.
const QDateTime Moment(QDate(2012, 3, 5), QTime(9, 7, 2));
const QString Stamp = QStringLiteral("2012年03月05日09时07分02秒");

// Records the folders that "打开目录" hands to the desktop.
class OpenedFolders : public QObject {
    Q_OBJECT
public:
    OpenedFolders() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFolders() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList paths;
public slots:
    void open(const QUrl& url) { paths << url.toLocalFile(); }
};
} // namespace

class TestConversionCommand : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TestClock> m_clock;
    QString m_pic;

    QStringList picFiles() const { return QDir(m_pic).entryList(QDir::Files, QDir::Name); }

    // Presses "开始转换" with every message box recorded; returns what was shown.
    QList<MessageBoxes::Shown> convert() {
        MessageBoxes::Recorder recorder;
        QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
        return recorder.shown();
    }

    void removePicFiles() {
        for (const QString& name : picFiles()) {
            QFile::setPermissions(m_pic + "/" + name,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::remove(m_pic + "/" + name);
        }
    }

    QImage memoScreen() const { return m_form->Memo1->viewport()->grab().toImage(); }

private slots:
    void initTestCase() {
        // Other tests that build the window run at the same time; their Pic is not ours.
        QVERIFY2(GetAppDir().endsWith(QLatin1String("/test_conversion_command/")),
                 qPrintable(GetAppDir()));
    }
    void init() {
        m_pic = PicFolderOf(GetAppDir());
        QDir().mkpath(m_pic);
        removePicFiles();
        m_clock = std::make_unique<TestClock>(Moment);
        m_form = MakeShownOfflineWindow();
        QVERIFY(m_form);
    }
    void cleanup() {
        m_form.reset();
        m_clock.reset();
        QDir().mkpath(m_pic);
        removePicFiles();
    }

    void writesPictureAndTextAndNamesThem() {
        TMemo* memo = m_form->Memo1;
        const int height = memo->height();
        const QString text = QStringLiteral("第一行中文\nsecond line");
        memo->setPlainText(text);
        QSignalSpy changes(memo, &QTextEdit::textChanged); // each one runs Memo1Change
        const QList<MessageBoxes::Shown> shown = convert();

        const QString stamp = Stamp;
        QCOMPARE(picFiles(), (QStringList{stamp + ".jpg", stamp + ".txt"}));
        QCOMPARE(shown.size(), 1);
        QVERIFY(!shown[0].isError);
        QCOMPARE(shown[0].text, QStringLiteral("图片已经保存到Pic 名称:") + stamp + ".jpg");

        // The footer is in the box, the insertion point at its end, nothing selected.
        QCOMPARE(memo->toPlainText(), AppendFooter(text));
        QCOMPARE(memo->textCursor().position(), memo->document()->characterCount() - 1);
        QVERIFY(!memo->textCursor().hasSelection());
        QCOMPARE(m_form->lbl1->text(),
                 QStringLiteral("当前长度:%1").arg(AnsiByteLength(AppendFooter(text))));
        QCOMPARE(memo->height(), height);
        QCOMPARE(changes.count(), 3); // one per footer line

        QCOMPARE(ReadFileBytes(m_pic + "/" + stamp + ".txt"), ToAnsiBytes(AppendFooter(text)));
        const QByteArray jpeg = ReadFileBytes(m_pic + "/" + stamp + ".jpg");
        QCOMPARE(jpegHeight(jpeg), 5 * 17 + 130);
        QCOMPARE(jpeg, EncodeTextPicture(MemoPicture(*memo)));

        // A second conversion a second later appends a second footer; both are in its files.
        m_clock->advance(1);
        convert();
        QCOMPARE(memo->toPlainText(), AppendFooter(AppendFooter(text)));
        const QString last = picFiles().constLast().chopped(4);
        QCOMPARE(last, QStringLiteral("2012年03月05日09时07分03秒"));
        QCOMPARE(ReadFileBytes(m_pic + "/" + last + ".txt"),
                 ToAnsiBytes(AppendFooter(AppendFooter(text))));
        QCOMPARE(jpegHeight(ReadFileBytes(m_pic + "/" + last + ".jpg")), 8 * 17 + 130);

        // Each footer is one undo step, apart from the typing before it.
        memo->undo();
        QCOMPARE(memo->toPlainText(), AppendFooter(text));
        memo->undo();
        QCOMPARE(memo->toPlainText(), text);
    }

    void pictureIsWhatTheBoxShows_data() {
        QTest::addColumn<QColor>("textColor");
        QTest::addColumn<QColor>("background");
        QTest::newRow("default colours") << QColor() << QColor();
        QTest::newRow("chosen colours") << QColor(200, 0, 0) << QColor(255, 255, 160);
    }
    void pictureIsWhatTheBoxShows() {
        QFETCH(QColor, textColor);
        QFETCH(QColor, background);
        TMemo* memo = m_form->Memo1;
        if (textColor.isValid()) {
            memo->setFontColor(textColor);
            memo->setBackgroundColor(background);
        }
        QString text;
        for (int i = 0; i < 24; ++i)
            text += QStringLiteral("第%1段：中文与English混排，标点符号。Tab\tstop, "
                                   "non\u00a0breaking\u00a0spaces and a long paragraph that "
                                   "wraps at the width of the text area, 一二三四五六七八九十。\n")
                        .arg(i);
        memo->setPlainText(text);
        memo->clearFocus(); // no caret
        QApplication::processEvents();

        const QImage picture = RenderTextPicture(MemoPicture(*memo));
        const QImage top = memoScreen().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(top.width(), picture.width());
        QVERIFY(picture.height() > 2 * top.height());
        QCOMPARE(top, picture.copy(0, 0, top.width(), top.height()));

        // Scrolled to its end, the box shows the later lines exactly as the picture has
        // them, and the picture still starts at the first line.
        QScrollBar* bar = memo->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        const QImage bottom = memoScreen().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(bottom, picture.copy(0, bar->value(), top.width(), top.height()));
        QCOMPARE(RenderTextPicture(MemoPicture(*memo)), picture);
        if (textColor.isValid())
            QCOMPARE(picture.pixelColor(picture.width() - 1, picture.height() - 1), background);
    }

    void lengthLimit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converted");
        QTest::newRow("100,000 bytes") << QString(100000, QLatin1Char('a')) << true;
        QTest::newRow("100,001 bytes") << QString(100001, QLatin1Char('a')) << false;
        QTest::newRow("50,000 Chinese and a break")
            << QStringLiteral("汉").repeated(50000) + QLatin1Char('\n') << false;
    }
    void lengthLimit() {
        QFETCH(QString, text);
        QFETCH(bool, converted);
        m_form->Memo1->setPlainText(text);
        const QList<MessageBoxes::Shown> shown = convert();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!shown[0].isError);
        if (converted) {
            QVERIFY(shown[0].text.startsWith(QStringLiteral("图片已经保存到Pic 名称:")));
            QCOMPARE(picFiles().size(), 2);
            QCOMPARE(m_form->Memo1->toPlainText(), AppendFooter(text));
        } else {
            QCOMPARE(shown[0].text, QStringLiteral("文字太长！"));
            QCOMPARE(picFiles(), QStringList());
            QCOMPARE(m_form->Memo1->toPlainText(), text);
        }
    }

    // Names in the same second (another instance, a clock put back) are taken: nothing
    // is replaced or written through, the first free pair "<stamp>(N)" takes both files,
    // and the message names it.
    void takenNamesAreKept_data() {
        QTest::addColumn<QStringList>("taken"); // "NAME" a file, "NAME/" a folder, "NAME@" a link
        QTest::addColumn<QString>("stem");
        const QString s = Stamp;
        QTest::newRow("picture") << QStringList{s + ".jpg"} << s + "(2)";
        QTest::newRow("text file") << QStringList{s + ".txt"} << s + "(2)";
        QTest::newRow("both, and the second pair's picture")
            << QStringList{s + ".jpg", s + ".txt", s + "(2).jpg"} << s + "(3)";
        QTest::newRow("text file a link out of Pic") << QStringList{s + ".txt@"} << s + "(2)";
        QTest::newRow("picture a folder") << QStringList{s + ".jpg/"} << s + "(2)";
    }
    void takenNamesAreKept() {
        QFETCH(QStringList, taken);
        QFETCH(QString, stem);
        QTemporaryDir outside;
        const QString target = outside.filePath("elsewhere.txt");
        WriteFileBytes(target, "elsewhere");
        for (const QString& entry : taken) {
            const QString path = m_pic + "/" + entry;
            if (entry.endsWith('/'))
                QVERIFY(QDir().mkdir(path));
            else if (entry.endsWith('@'))
                QVERIFY(QFile::link(target, path.chopped(1)));
            else
                WriteFileBytes(path, "earlier");
        }
        m_form->Memo1->setPlainText(QStringLiteral("第二个"));
        const QList<MessageBoxes::Shown> shown = convert();

        QCOMPARE(shown.size(), 1);
        QVERIFY(!shown[0].isError);
        QCOMPARE(shown[0].text, QStringLiteral("图片已经保存到Pic 名称:") + stem + ".jpg");
        const QString text = AppendFooter(QStringLiteral("第二个"));
        QCOMPARE(ReadFileBytes(m_pic + "/" + stem + ".txt"), ToAnsiBytes(text));
        QCOMPARE(ReadFileBytes(m_pic + "/" + stem + ".jpg"),
                 EncodeTextPicture(MemoPicture(*m_form->Memo1)));
        for (const QString& entry : taken) {
            const QFileInfo info(m_pic + "/" + entry.chopped(entry.endsWith('@') ? 1 : 0));
            if (entry.endsWith('/'))
                QVERIFY(info.isDir());
            else if (entry.endsWith('@'))
                QVERIFY(info.isSymLink());
            else
                QCOMPARE(ReadFileBytes(info.filePath()), QByteArray("earlier"));
        }
        QCOMPARE(ReadFileBytes(target), QByteArray("elsewhere"));
        QDir(m_pic).removeRecursively(); // the folder in the way
        QDir().mkpath(m_pic);
    }

    // An installed program: the pictures' folder in the user's pictures folder and the
    // settings folder in the cache are made at start-up; the conversion writes there, the
    // message names the folder by its path, "打开目录" opens it; nothing beside the program.
    void installedProgramUsesTheUsersFolders() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString pictures = home.filePath("图片/tovex");
        m_form->setFileHomes({pictures, pictures, home.filePath(".cache/tovex/")});
        QVERIFY(QDir(m_pic).removeRecursively());
        m_form->FormCreate(m_form.get());
        QVERIFY(QFileInfo(pictures).isDir());
        QVERIFY(QFileInfo(home.filePath(".cache/tovex")).isDir());

        m_form->Memo1->setPlainText(QStringLiteral("装好的程序"));
        const QList<MessageBoxes::Shown> shown = convert();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("图片已经保存到") + pictures +
                                    QStringLiteral(" 名称:") + Stamp + ".jpg");
        QCOMPARE(QDir(pictures).entryList(QDir::Files, QDir::Name),
                 (QStringList{Stamp + ".jpg", Stamp + ".txt"}));
        QVERIFY(!QFileInfo::exists(m_pic));

        OpenedFolders opened;
        QTest::mouseClick(m_form->btn1, Qt::LeftButton);
        QCOMPARE(opened.paths, QStringList{pictures});
    }

    // A text within the length limit always converts: 5,000 short lines are taller than a
    // JPEG can be, so the picture comes in parts cut between lines, the footer in the last.
    void tallTextIsWrittenInParts() {
        TMemo* memo = m_form->Memo1;
        const QString text = QStringLiteral("短行\n").repeated(5000); // 30,000 bytes
        memo->setPlainText(text);
        const QList<MessageBoxes::Shown> shown = convert();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!shown[0].isError);
        const QString first = Stamp + "-1.jpg";
        const QString second = Stamp + "-2.jpg";
        QCOMPARE(picFiles(), (QStringList{first, second, Stamp + ".txt"}));
        QCOMPARE(shown[0].text, QStringLiteral("图片已经保存到Pic 名称:") + first +
                                    QStringLiteral("\n文字太长，一张图片放不下，已分为2张：") +
                                    first + QStringLiteral(" 至 ") + second);
        int lines = 0;
        for (const QString& name : {first, second}) {
            const int height = jpegHeight(ReadFileBytes(m_pic + "/" + name));
            QVERIFY(height > 130 && height <= 65500);
            QCOMPARE((height - 130) % 17, 0);
            lines += (height - 130) / 17;
        }
        QCOMPARE(lines, 5003);
        QCOMPARE(ReadFileBytes(m_pic + "/" + Stamp + ".txt"), ToAnsiBytes(AppendFooter(text)));
    }

    // A character no installed face draws shows as a box, and the message names it.
    void undrawableCharactersAreNamed() {
        m_form->Memo1->setPlainText(QStringLiteral("甲\U0002A6D6乙"));
        const QList<MessageBoxes::Shown> shown = convert();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("图片已经保存到Pic 名称:") + Stamp +
                                    QStringLiteral(".jpg\n以下字符没有字体可以显示，图片上是方框："
                                                   "\U0002A6D6"));
    }

    void failuresShowTheErrorAndLeaveNoPartialFile_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message"); // %1: the picture's path without extension
        QTest::newRow("missing Pic") << "remove Pic"
                                     << "Cannot create file \"%1.jpg\". No such file or directory.";
        QTest::newRow("Pic a file") << "Pic a file"
                                    << "Cannot create file \"%1.jpg\". Not a directory.";
    }
    void failuresShowTheErrorAndLeaveNoPartialFile() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        TMemo* memo = m_form->Memo1;
        const int height = memo->height();
        const QString text = QStringLiteral("文字");
        memo->setPlainText(text);
        const QString length = m_form->lbl1->text();
        QVERIFY(QDir(m_pic).removeRecursively());
        if (setup == "Pic a file")
            WriteFileBytes(m_pic, "not a folder");

        const QList<MessageBoxes::Shown> shown = convert();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].isError);
        QCOMPARE(memo->height(), height);
        // The box as the press found it: no footer, the same length, no redo that adds one.
        QCOMPARE(memo->toPlainText(), text);
        QCOMPARE(m_form->lbl1->text(), length);
        memo->redo();
        QCOMPARE(memo->toPlainText(), text);
        const QString path = m_pic + "/" + Stamp;
        QCOMPARE(shown[0].text, message.arg(path));
        QCOMPARE(QFileInfo(m_pic).isFile(), setup == "Pic a file");
        QVERIFY(!QFileInfo::exists(m_pic + "/" + Stamp + ".jpg"));

        // Once the cause is mended, the next press adds one footer.
        QFile::remove(m_pic);
        QVERIFY(QDir().mkpath(m_pic));
        QVERIFY(!convert().front().isError);
        QCOMPARE(memo->toPlainText(), AppendFooter(text));
    }
};

TOVEX_GUI_TEST_MAIN(TestConversionCommand)
#include "TestConversionCommand.moc"
