#include "communal/Fonts.h"
#include "communal/TovexError.h"
#include "communal/render/JpegWriter.h"
#include "communal/render/MemoMetrics.h"
#include "communal/render/TextPicture.h"
#include "tests/util/JpegMarkers.h"
#include "tests/util/TextPictureSources.h"

#include <QFontMetrics>
#include <QImage>
#include <QtTest>

Q_DECLARE_METATYPE(BandEncoding)

// The renderer: picture size from the display lines, every line inside the picture,
// the chosen colours, and bands that leave no trace in the result.
namespace {
// A paragraph of one repeated glyph that wraps into exactly `lines` display lines:
// the last line is half full, so rounding in the glyph width cannot move a break.
QString paragraphOfLines(const QString& glyph, int lines) {
    const int usable = MemoTextAreaWidth() - 2 * 4; // the document's margin on both sides
    const int perLine = usable / QFontMetrics(MemoTestFont()).horizontalAdvance(glyph);
    return glyph.repeated(perLine * (lines - 1) + perLine / 2);
}

TextPictureSource bandEdgeSource() {
    return SourceFor(QStringLiteral("跨越条带的文字 Text across band edges.\n").repeated(40));
}

bool rowIsPlain(const QImage& image, int y, QRgb background) {
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != background)
            return false;
    return true;
}

bool rowsHaveInk(const QImage& image, int from, int to, QRgb background) {
    for (int y = from; y < to; ++y)
        if (!rowIsPlain(image, y, background))
            return true;
    return false;
}
} // namespace

class TestTextPicture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(EnsureTahoma());
        QCOMPARE(MemoLineHeight(MemoTestFont()), 17);
    }

    void heightFollowsDisplayLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("height");
        QTest::newRow("three lines ending in a break")
            << QStringLiteral("一行\n二行\nthree\n") << 3 << 181;
        QTest::newRow("no final break") << QStringLiteral("一行\n二行") << 2 << 164;
        QTest::newRow("paragraph wrapped into 20")
            << paragraphOfLines(QStringLiteral("中"), 20) << 20 << 470;
        QTest::newRow("empty") << QString() << 0 << 130;
        QTest::newRow("only breaks") << QStringLiteral("\n\n") << 2 << 164;
    }
    void heightFollowsDisplayLines() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(int, height);
        const TextPicture picture(SourceFor(text));
        QCOMPARE(picture.displayLines(), lines);
        QCOMPARE(picture.height(), height);
        QCOMPARE(picture.width(), 537);
        const QImage image = RenderTextPicture(SourceFor(text));
        QCOMPARE(image.size(), QSize(537, height));
    }

    void everyLineFitsAboveAPlainBand_data() {
        QTest::addColumn<QString>("text");
        const QString chinese = QStringLiteral("中文字体的行高，一样的间距。\n");
        const QString latin = QStringLiteral("Latin only, gjpqy descenders.\n");
        QTest::newRow("Chinese only") << chinese.repeated(30);
        QTest::newRow("Latin only") << latin.repeated(30);
        QTest::newRow("Chinese, no final break") << chinese.repeated(30).chopped(1);
    }
    void everyLineFitsAboveAPlainBand() {
        QFETCH(QString, text);
        const TextPictureSource source = SourceFor(text);
        const QImage image = RenderTextPicture(source);
        const QRgb white = qRgb(255, 255, 255);
        const int lines = 30;
        QCOMPARE(image.height(), lines * 17 + 130);
        // Each line's glyphs lie in its own 17-pixel slot below the 4-pixel margin ...
        for (int line = 0; line < lines; ++line)
            QVERIFY2(rowsHaveInk(image, 4 + 17 * line, 4 + 17 * (line + 1), white),
                     qPrintable(QStringLiteral("line %1 is blank").arg(line)));
        // ... and nothing is drawn below the last slot.
        for (int y = 4 + 17 * lines; y < image.height(); ++y)
            QVERIFY2(rowIsPlain(image, y, white), qPrintable(QStringLiteral("row %1").arg(y)));
        QVERIFY(rowIsPlain(image, 0, white));
    }

    // Emoji come from the colour face, ahead of the outline ones of the general fallback,
    // and the line pitch stays the font's own.
    void emojiAreDrawnInColour() {
        TextPictureSource source = SourceFor(QStringLiteral("😀 🎉 👍\n"));
        source.font = TextBoxFont(source.font);
        QCOMPARE(MemoLineHeight(source.font), 17);
        const QImage image = RenderTextPicture(source);
        QCOMPARE(image.height(), 17 + 130);
        int yellow = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 20; ++x) {
                const QColor c = image.pixelColor(x, y);
                yellow += c.red() > 200 && c.green() > 150 && c.blue() < 100;
            }
        QVERIFY2(yellow > 10, qPrintable(QString::number(yellow))); // the smiling face
    }

    void chosenColoursShow() {
        TextPictureSource source = SourceFor(QStringLiteral("红色的字 on navy\n"));
        source.textColor = QColor(255, 0, 0);
        source.backgroundColor = QColor(0, 0, 128);
        source.font.setPixelSize(24);
        source.font.setBold(true);
        const QImage image = RenderTextPicture(source);
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 128));
        QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), qRgb(0, 0, 128));
        int fullText = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                fullText += image.pixel(x, y) == qRgb(255, 0, 0);
        QVERIFY2(fullText > 50, qPrintable(QString::number(fullText)));
    }

    void bandSizeAndThreadDoNotChangeTheBytes_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<BandEncoding>("encoding");
        QTest::addColumn<qreal>("ratio");
        // Glyphs straddle band edges at every one of these sizes.
        for (int rows : {1, 7, 100, DefaultBandRows, 257, 100000}) {
            QTest::addRow("%d rows, second thread", rows)
                << rows << BandEncoding::SecondThread << 1.0;
            QTest::addRow("%d rows, one thread", rows) << rows << BandEncoding::CallerThread << 1.0;
        }
        // At a fractional ratio band edges fall inside logical pixels.
        for (int rows : {7, 100, DefaultBandRows})
            for (qreal ratio : {1.5, 2.0})
                QTest::addRow("%d rows at ratio %g", rows, ratio)
                    << rows << BandEncoding::SecondThread << ratio;
    }
    void bandSizeAndThreadDoNotChangeTheBytes() {
        QFETCH(int, rows);
        QFETCH(BandEncoding, encoding);
        QFETCH(qreal, ratio);
        TextPictureSource source = bandEdgeSource();
        source.pixelRatio = ratio;
        const QByteArray reference =
            EncodeTextPicture(source, DefaultBandRows, BandEncoding::CallerThread);
        QVERIFY(EncodeTextPicture(source, rows, encoding) == reference);
    }

    void aBandIsThoseRowsOfTheWholePicture() {
        for (const qreal ratio : {1.0, 1.5}) {
            TextPictureSource source = bandEdgeSource();
            source.pixelRatio = ratio;
            const TextPicture picture(source);
            const QImage whole = RenderTextPicture(source);
            QImage band(picture.width(), 13, QImage::Format_RGB32);
            picture.paintBand(band, 301);
            QCOMPARE(band, whole.copy(0, 301, picture.width(), 13));
        }
    }

    // At ratio r the picture is the text area's device pixels, the glyphs drawn at r.
    void sizeFollowsThePixelRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("size");
        // Three lines ending in a break: 3 x 17 + 130 = 181 logical rows, 537 wide.
        QTest::newRow("1") << 1.0 << QSize(537, 181);
        QTest::newRow("1.25, rounded") << 1.25 << QSize(671, 226);
        QTest::newRow("1.5, rounded") << 1.5 << QSize(806, 272);
        QTest::newRow("2") << 2.0 << QSize(1074, 362);
    }
    void sizeFollowsThePixelRatio() {
        QFETCH(qreal, ratio);
        QFETCH(QSize, size);
        TextPictureSource source = SourceFor(QStringLiteral("一行\n二行\nthree\n"));
        source.pixelRatio = ratio;
        const QImage image = RenderTextPicture(source);
        QCOMPARE(image.size(), size);
        // The glyphs are drawn at the ratio: the ink of the first line spans about ratio
        // times the rows it spans at 1.
        const auto inkRows = [](const QImage& picture) {
            int rows = 0;
            for (int y = 0; y < picture.height(); ++y)
                rows += !rowIsPlain(picture, y, qRgb(255, 255, 255));
            return rows;
        };
        const int atOne =
            inkRows(RenderTextPicture(SourceFor(QStringLiteral("一行\n二行\nthree\n"))));
        QVERIFY2(std::abs(inkRows(image) - atOne * ratio) <= 3 * ratio,
                 qPrintable(QStringLiteral("%1 ink rows at %2, %3 at 1")
                                .arg(inkRows(image))
                                .arg(ratio)
                                .arg(atOne)));
    }

    void encodedPixelsAreTheScreenBitmap() {
        // The bitmap of RenderTextPicture is the one compared with the text box on screen;
        // the encoder paints its bands in another pixel format, which must not change a
        // single pixel of what gets encoded.
        const TextPictureSource source =
            SourceFor(QStringLiteral("屏幕上的样子 Anti-aliased text, 灰色边缘。\n").repeated(12));
        const QImage screen = RenderTextPicture(source).convertToFormat(QImage::Format_RGB888);
        JpegWriter writer(screen.width(), screen.height());
        writer.writeRows(screen);
        QCOMPARE(EncodeTextPicture(source), writer.finish());
    }

    void tallerThan65500IsJpegError41() {
        // 3,846 lines at 17 pixels: 65,512 rows.
        const TextPictureSource source = SourceFor(QStringLiteral("a\n").repeated(3846));
        QCOMPARE(TextPicture(source).height(), 65512);
        try {
            EncodeTextPicture(source);
            QFAIL("a 65,512-pixel picture was encoded");
        } catch (const TovexError& e) {
            QCOMPARE(e.message(), QStringLiteral("JPEG error #41"));
        }
        // One line fewer is 65,495 rows and is encoded.
        bool wellFormed = false;
        const QList<JpegSegment> segments = ReadJpegSegments(
            EncodeTextPicture(SourceFor(QStringLiteral("a\n").repeated(3845))), &wellFormed);
        QVERIFY(wellFormed);
        const JpegSegment& sof = segments.at(4);
        QCOMPARE(sof.marker, 0xC0);
        QCOMPARE(static_cast<uchar>(sof.payload[1]) << 8 | static_cast<uchar>(sof.payload[2]),
                 65495);
    }
};

QTEST_MAIN(TestTextPicture)
#include "TestTextPicture.moc"
