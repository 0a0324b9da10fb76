#include "communal/Fonts.h"
#include "communal/render/BlankGlyphFallback.h"
#include "communal/render/TextPicture.h"
#include "tests/util/TextPictureSources.h"

#include <QImage>
#include <QStringDecoder>
#include <QtTest>

#include <vector>

// Every character a Chinese user writes leaves ink in the picture: a face's glyph, or
// where no installed face has one, the visible box of a missing glyph; never blank space.
namespace {
// The characters first..last that stand on their own: combining marks (〪 〫) are drawn
// on the character before them, not in a slot of their own.
QString range(char32_t first, char32_t last) {
    QString text;
    for (char32_t c = first; c <= last; ++c)
        if (CharacterHasInk(c) && !QChar::isMark(c))
            text.append(QString::fromUcs4(&c, 1));
    return text;
}

// The characters of the GBK double-byte rows lead1..lead2 with trail bytes trail1..trail2
// (the code points GBK leaves undefined, which decode to the private use area, left out).
QString gbkRows(int lead1, int lead2, int trail1, int trail2) {
    QStringDecoder decode("GB18030");
    QString text;
    for (int lead = lead1; lead <= lead2; ++lead)
        for (int trail = trail1; trail <= trail2; ++trail) {
            if (trail == 0x7F)
                continue;
            const char bytes[] = {char(lead), char(trail)};
            const QString c = decode(QByteArrayView(bytes, 2));
            const char32_t u = c.toUcs4().value(0);
            if (c.size() >= 1 && u != 0xFFFD && !(u >= 0xE000 && u <= 0xF8FF) && CharacterHasInk(u))
                text.append(c);
        }
    return text;
}

// The text with one character on every other line, so that no glyph reaches into the
// slot of another's.
QString oneCharacterPerSlot(const QString& characters) {
    QString text;
    for (const char32_t c : characters.toUcs4())
        text += QString::fromUcs4(&c, 1) + QStringLiteral("\n\n");
    return text;
}

// For each character of `characters`, whether its slot in the picture holds ink.
QString blankCharacters(const QString& characters) {
    const std::vector<char32_t> list = [&] {
        const QList<uint> ucs4 = characters.toUcs4();
        return std::vector<char32_t>(ucs4.begin(), ucs4.end());
    }();
    const TextPicture picture(SourceFor(oneCharacterPerSlot(characters)));
    const int pitch = picture.lineHeight();
    const int margin = 4; // the document's own margin above the first slot
    const QRgb background = qRgb(255, 255, 255);

    std::vector<bool> rowInk(picture.height(), false);
    QImage band(picture.width(), DefaultBandRows, QImage::Format_RGB32);
    for (int top = 0; top < picture.height(); top += band.height()) {
        picture.paintBand(band, top);
        for (int y = 0; y < band.height() && top + y < picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            for (int x = 0; x < band.width(); ++x)
                if (row[x] != background) {
                    rowInk[top + y] = true;
                    break;
                }
        }
    }

    QString blank;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int slotTop = margin + int(2 * i) * pitch;
        bool ink = false;
        for (int y = slotTop; y < slotTop + pitch && !ink; ++y)
            ink = rowInk[y];
        if (!ink)
            blank.append(QString::fromUcs4(&list[i], 1));
    }
    return blank;
}
} // namespace

class TestGlyphCoverage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(EnsureTahoma()); }

    void everyCharacterLeavesInk_data() {
        QTest::addColumn<QString>("characters");
        QTest::newRow("GB 2312 symbol rows") << gbkRows(0xA1, 0xA9, 0xA1, 0xFE);
        QTest::newRow("GB 2312 hanzi") << gbkRows(0xB0, 0xF7, 0xA1, 0xFE);
        QTest::newRow("GBK symbol rows") << gbkRows(0xA8, 0xA9, 0x40, 0xA0);
        QTest::newRow("CJK punctuation") << range(0x3001, 0x303F);
        QTest::newRow("full-width forms") << range(0xFF01, 0xFF5E);
        QTest::newRow("pinyin with tone marks")
            << QStringLiteral("āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüêńňǹḿĀÁǍÀĒÉĚÈĪÍǏÌŌÓǑÒŪÚǓÙǕǗǙǛÜˉˊˇˋ˙");
        QTest::newRow("letterlike symbols") << range(0x2100, 0x214F);
        QTest::newRow("Roman numerals") << range(0x2160, 0x217F);
        QTest::newRow("enclosed numerals")
            << range(0x2460, 0x2473) + range(0x2474, 0x2487) + range(0x3220, 0x3229);
        QTest::newRow("arrows") << range(0x2190, 0x21FF);
        QTest::newRow("mathematical operators") << range(0x2200, 0x22FF);
        QTest::newRow("what no face draws: a box") << QStringLiteral("\U0002A6D6\U0002A6C0");
    }
    void everyCharacterLeavesInk() {
        QFETCH(QString, characters);
        QVERIFY(!characters.isEmpty());
        QCOMPARE(blankCharacters(characters), QString());
    }

    // The characters WenQuanYi Micro Hei maps and leaves blank are drawn from another face,
    // and the pitch of the lines stays the box's.
    void blankGlyphsTakeAnotherFace() {
        const QString text =
            QStringLiteral("气温 -5℃～30℃，华氏 98.6℉。nǐ hǎo，lǚ xíng。Ⅴ Ⅹ a∼b x‾");
        const TextPicture picture(SourceFor(text));
        QCOMPARE(picture.lineHeight(), 17);
        BlankGlyphFallback fallback(MemoTestFont());
        const QList<QTextLayout::FormatRange> formats = fallback.formats(text);
        QStringList given;
        for (const QTextLayout::FormatRange& range : formats)
            given.append(text.mid(range.start, range.length));
        QCOMPARE(given.join(QLatin1Char(' ')), QStringLiteral("℃ ℃ ℉ ǐ ǎ ǚ Ⅴ Ⅹ ∼ ‾"));
        for (const QTextLayout::FormatRange& range : formats)
            QVERIFY(
                !range.format.font().families().contains(QString::fromLatin1(TextBoxChineseFace)));
    }

    void undrawableCharactersAreNamed() {
        BlankGlyphFallback fallback(MemoTestFont());
        QCOMPARE(fallback.undrawable(QStringLiteral("中文 ℃ ǎ abc")), QString());
        // A rare Extension B hanzi that no Debian face has, twice: named once.
        const QString rare = QStringLiteral("\U0002A6D6");
        QCOMPARE(fallback.undrawable(QStringLiteral("甲") + rare + QStringLiteral("乙") + rare),
                 rare);
        // Twelve of them: the first ten are named.
        QString many;
        for (char32_t c = 0x2A6C0; c < 0x2A6CC; ++c)
            many += QString::fromUcs4(&c, 1);
        QCOMPARE(fallback.undrawable(many), many.left(20));
    }
};

QTEST_MAIN(TestGlyphCoverage)
#include "TestGlyphCoverage.moc"
