// The window's conversion and tovex-render make byte-identical pictures of one text, with
// the window's defaults and with a chosen font and colours, at the screen's pixel ratio:
// CTest runs this program at 1 and, with QT_SCALE_FACTOR=2, at 2. At either ratio the
// picture is the text area's device pixels, the same pixels the box shows.
#include "tests/util/GuiTestMain.h"
#include "tests/util/TestFiles.h"

#include "app/MemoPicture.h"
#include "app/Unit1.h"
#include "app/platform/Memo.h"
#include "communal/Conversion.h"
#include "communal/Fonts.h"
#include "communal/TovexError.h"
#include "tests/TestConfig.h"
#include "tests/util/JpegMarkers.h"
#include "tests/util/RenderProcess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// Each test gets a freshly shown offline window from init, and cleanup drops it. The temporary
// folder lives as long as the test object, so every row and test shares it.
class TestRenderMatchesWindow : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TForm1> m_form;
    QTemporaryDir m_dir;

    // Read from the text area's viewport, so m_form must be set by init before any call;
    // QT_SCALE_FACTOR=2 makes it 2.
    qreal ratio() const { return m_form->Memo1->viewport()->devicePixelRatioF(); }
    // Converts logical pixels to device pixels at the screen's ratio, rounded. For example, 537
    // logical pixels is 537 at ratio 1 and 1074 at ratio 2.
    int devicePixels(int logical) const { return qRound(logical * ratio()); }

private slots:
    void init() {
        m_form = MakeShownOfflineWindow();
        QVERIFY(m_form);
        QVERIFY(m_dir.isValid());
    }
    void cleanup() { m_form.reset(); }

    void sameBytes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("background");
        // Size 0 keeps the window's own font and colours and adds no look options to
        // tovex-render's arguments.
        QTest::newRow("window defaults") << 0 << QString() << QString();
        QTest::newRow("chosen look") << 18 << "#aa2200"
                                     << "#eeffdd";
    }
    void sameBytes() {
        QFETCH(int, size);
        QFETCH(QString, color);
        QFETCH(QString, background);
        // Chinese with a line break, Latin words, then 200 copies of one ideograph, so the text
        // wraps over several display lines.
        const QString text = QStringLiteral("长微博的一段文字，用来比较。\nLatin words wrap too ") +
                             QString(200, QChar(0x4E2D));
        QFile in(m_dir.filePath(QStringLiteral("in.txt")));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(text.toUtf8());
        in.close();

        TMemo* memo = m_form->Memo1;
        memo->setPlainText(AppendFooter(text));
        QStringList args{in.fileName(), QStringLiteral("-o"), m_dir.filePath("cli.jpg")};
        // --scale is passed only at a ratio other than 1, so both sides draw at the same device
        // pixel ratio.
        if (ratio() != 1)
            args << "--scale" << QString::number(ratio());
        if (size > 0) {
            QFont font(QStringLiteral("Tahoma"));
            font.setPixelSize(size);
            // The box gets the font through TextBoxFont, while tovex-render gets the same size and
            // colours as options. The bytes match only if both arrive at one look.
            memo->setFont(TextBoxFont(font));
            memo->setFontColor(QColor::fromString(color));
            memo->setBackgroundColor(QColor::fromString(background));
            args << "--size" << QString::number(size) << "--color" << color << "--background"
                 << background;
        }
        // Without this, a row whose window conversion wrote nothing would still find the earlier
        // row's picture at the check below.
        QFile::remove(m_dir.filePath(QStringLiteral("window.jpg"))); // the previous row's
        // Given the stem without an extension, txttojpg returns the paths it wrote. When the
        // picture fits, it is read back as window.jpg.
        QVERIFY(!m_form->txttojpg(m_dir.filePath(QStringLiteral("window"))).isEmpty());

        QCOMPARE(RunTovexRender(args).exitCode, 0);
        const QByteArray window = ReadFileBytes(m_dir.filePath(QStringLiteral("window.jpg")));
        // A size floor, so two empty or truncated files cannot pass the byte comparison below as
        // equal.
        QVERIFY(window.size() > 1000);
        QVERIFY(ReadFileBytes(m_dir.filePath(QStringLiteral("cli.jpg"))) == window);

        // The text area's device pixels: its width, and line height x lines + 130.
        const TextPicture picture(MemoPicture(*memo));
        QCOMPARE(JpegFrameSize(window),
                 QSize(devicePixels(537), devicePixels(picture.logicalHeight())));
        if (size == 0)
            QCOMPARE(picture.logicalHeight(), 17 * picture.displayLines() + 130);
    }

    void pictureIsWhatTheBoxShows() {
        TMemo* memo = m_form->Memo1;
        memo->setPlainText(
            QStringLiteral("第一段：中文与English混排，标点符号。😀🎉👍\n").repeated(30));
        memo->clearFocus(); // no caret
        // Lets the focus change repaint before the grab, so no caret is in the captured pixels.
        QApplication::processEvents();
        const QImage shown =
            memo->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = RenderTextPicture(MemoPicture(*memo));
        QCOMPARE(shown.size(), QSize(devicePixels(537), devicePixels(memo->viewport()->height())));
        QCOMPARE(picture.width(), shown.width());
        // The 30 lines run past the visible box, so only the picture's top part, of the viewport's
        // size, is compared.
        QCOMPARE(picture.copy(0, 0, shown.width(), shown.height()), shown);
    }

    // The 65,500-pixel limit counts device pixels: at 2 it comes at half the lines. Past it
    // the picture comes in parts, each within the limit, that hold every line once.
    void tallestPictureAtTheRatio() {
        // Finds the most lines whose picture fits. At ratio 1, 17 x 3845 + 130 = 65495 fits and
        // 3846 lines do not, so lines ends at 3845. At ratio 2 it ends at 1918.
        int lines = 1;
        while (devicePixels(17 * (lines + 1) + 130) <= 65500)
            ++lines;
        TMemo* memo = m_form->Memo1;
        memo->setPlainText(QStringLiteral("a\n").repeated(lines));
        // A picture that fits comes back as one path with the plain ".jpg" name.
        QCOMPARE(m_form->txttojpg(m_dir.filePath(QStringLiteral("fits"))),
                 QStringList{m_dir.filePath(QStringLiteral("fits.jpg"))});
        QCOMPARE(JpegFrameSize(ReadFileBytes(m_dir.filePath(QStringLiteral("fits.jpg")))).height(),
                 devicePixels(17 * lines + 130));

        // One more line passes the limit. It then gives two numbered parts, and no file under the
        // plain name.
        memo->setPlainText(QStringLiteral("a\n").repeated(lines + 1));
        const QStringList parts = m_form->txttojpg(m_dir.filePath(QStringLiteral("tall")));
        QCOMPARE(parts, (QStringList{m_dir.filePath(QStringLiteral("tall-1.jpg")),
                                     m_dir.filePath(QStringLiteral("tall-2.jpg"))}));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("tall.jpg"))));
        int partLines = 0;
        for (const QString& part : parts) {
            const QSize size = JpegFrameSize(ReadFileBytes(part));
            QVERIFY(size.height() <= 65500);
            QCOMPARE(size.width(), devicePixels(537));
            // Each part's lines are recovered by taking away the 130-pixel margin and dividing by
            // the line height. Integer division drops any remainder.
            partLines += (size.height() - devicePixels(130)) / devicePixels(17);
        }
        // The parts' lines add up to the whole, so no line is lost or repeated across parts.
        QCOMPARE(partLines, lines + 1);
    }
};

TOVEX_GUI_TEST_MAIN(TestRenderMatchesWindow)
#include "TestRenderMatchesWindow.moc"
