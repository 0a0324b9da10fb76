// Splitting a tall picture into pieces within a height: cuts only between display lines, at
// a paragraph's end in a piece's last quarter, the footer together at the end, numbering;
// and each piece drawn as a picture of its own.
#include "communal/Fonts.h"
#include "communal/TovexError.h"
#include "communal/render/MemoMetrics.h"
#include "communal/render/PictureSplit.h"
#include "tests/util/TextPictureSources.h"

#include <QFontMetrics>
#include <QImage>
#include <QtTest>

namespace {
// A paragraph of one repeated glyph that wraps into exactly `lines` display lines.
QString paragraphOfLines(int lines) {
    const QString glyph = QStringLiteral("中");
    const int perLine =
        (MemoTextAreaWidth() - 8) / QFontMetrics(MemoTestFont()).horizontalAdvance(glyph);
    return glyph.repeated(perLine * (lines - 1) + perLine / 2);
}

// Pieces as "first+count" for a table.
QStringList describe(const std::vector<PicturePiece>& pieces) {
    QStringList list;
    for (const PicturePiece& p : pieces)
        list << QStringLiteral("%1+%2%3")
                    .arg(p.firstLine)
                    .arg(p.lineCount)
                    .arg(p.label.isEmpty() ? QString() : QLatin1Char(' ') + p.label);
    return list;
}

int heightFor(int lines) {
    return 17 * lines + 130;
}
} // namespace

class TestPictureSplit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(EnsureTahoma()); }

    void cuts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxHeight");
        QTest::addColumn<int>("keepFromEnd"); // the last lines kept together (a footer)
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QStringList>("pieces");
        const QString shortLines = QStringLiteral("一\n").repeated(10);
        QTest::newRow("fits whole")
            << shortLines << heightFor(10) << 0 << false << QStringList{"0+10"};
        QTest::newRow("exactly at a paragraph end")
            << shortLines << heightFor(4) << 0 << false << QStringList{"0+4", "4+4", "8+2"};
        QTest::newRow("a long paragraph, no end in the last quarter")
            << paragraphOfLines(20) << heightFor(8) << 0 << false
            << QStringList{"0+8", "8+8", "16+4"};
        // Paragraphs of 7, 5 and 6 lines in pieces of 8: the first paragraph's end falls in
        // the first piece's last quarter, the second's (after 5 of 8 lines) does not.
        QTest::newRow("a paragraph end in the last quarter wins")
            << paragraphOfLines(7) + "\n" + paragraphOfLines(5) + "\n" + paragraphOfLines(6)
            << heightFor(8) << 0 << false << QStringList{"0+7", "7+8", "15+3"};
        QTest::newRow("numbered") << shortLines << heightFor(4) << 0 << true
                                  << QStringList{"0+4 1/3", "4+4 2/3", "8+2 3/3"};
        // The last three lines (a footer) would be cut after line 8: the cut moves before
        // them, and further up by the text's last paragraph, so that no piece holds only
        // the footer.
        QTest::newRow("the footer stays together, with the text's end")
            << shortLines << heightFor(8) << 3 << false << QStringList{"0+6", "6+4"};
        QTest::newRow("a footer-only piece takes the last paragraph that fits")
            << QStringLiteral("一\n").repeated(4) + paragraphOfLines(3) + "\n" +
                   QStringLiteral("尾\n").repeated(3)
            << heightFor(7) << 3 << false << QStringList{"0+4", "4+6"};
    }
    void cuts() {
        QFETCH(QString, text);
        QFETCH(int, maxHeight);
        QFETCH(int, keepFromEnd);
        QFETCH(bool, numbered);
        QFETCH(QStringList, pieces);
        const TextPicture picture(SourceFor(text));
        const int keepFrom =
            keepFromEnd ? picture.firstLineOfLastParagraphs(keepFromEnd) : picture.displayLines();
        const std::vector<PicturePiece> cut = SplitPicture(picture, maxHeight, keepFrom, numbered);
        QCOMPARE(describe(cut), pieces);
        for (const PicturePiece& piece : cut)
            QVERIFY(picture.heightOf(piece) <= maxHeight);
    }

    void aLineTallerThanTheLimitIsRefused() {
        const TextPicture picture(SourceFor(QStringLiteral("一\n二\n")));
        try {
            SplitPicture(picture, heightFor(1) - 1, picture.displayLines(), false);
            QFAIL("a piece shorter than one line was made");
        } catch (const TovexError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("one line with the picture's margins is 147 "
                                    "pixels tall, more than the largest piece of 146"));
        }
    }

    // A piece is the picture of its lines alone: the top margin, the lines as the whole
    // picture has them, the bottom band, nothing of the lines around it.
    void aPieceIsItsLinesWithTheMargins() {
        const QString text = QStringLiteral("第一行 gjpqy\n第二行 Ágjpqy\n第三行\n第四行\n");
        const TextPicture picture(SourceFor(text));
        const QImage whole = RenderTextPicture(SourceFor(text));
        const PicturePiece piece{1, 2, {}};
        QImage band(picture.width(), picture.heightOf(piece), QImage::Format_RGB32);
        picture.paintBand(band, 0, piece);
        QCOMPARE(band.height(), heightFor(2));
        // Its slots are the whole picture's slots of lines 1 and 2 ...
        QCOMPARE(band.copy(0, 4, band.width(), 34), whole.copy(0, 4 + 17, band.width(), 34));
        // ... and above and below them only background.
        const QImage white(band.width(), 4, QImage::Format_RGB32);
        QImage blank = white;
        blank.fill(Qt::white);
        QCOMPARE(band.copy(0, 0, band.width(), 4), blank);
        QImage bottom(band.width(), band.height() - 38, QImage::Format_RGB32);
        bottom.fill(Qt::white);
        QCOMPARE(band.copy(0, 38, band.width(), band.height() - 38), bottom);
    }
};

QTEST_MAIN(TestPictureSplit)
#include "TestPictureSplit.moc"
