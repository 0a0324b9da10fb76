// The reading style's typesetting, read from the layout (not from pixels): over real texts
// (the Tang poems, the zh_CN bash manual, a mixed text with every punctuation pair) no
// line breaks the rules of Chinese typography; pairs of punctuation, an opening bracket at
// a line's start and the gap between hanzi and Latin take what the rules give them; and
// golden pictures of both themes at pixel ratios 1 and 2.
#include "communal/render/ReadingLayout.h"
#include "communal/render/ReadingPicture.h"
#include "tests/TestConfig.h"
#include "tests/util/ImageCompare.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {
// The fortunes-zh package's Tang poems, without their colour escapes, each poem's verses
// one paragraph.
QString tangPoems() {
    QFile file(QStringLiteral("/usr/share/games/fortunes/tang300"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*m")));
    QStringList poems;
    for (const QString& poem : text.split(QStringLiteral("\n%\n")))
        poems.append(poem.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QString()));
    return poems.join(QLatin1Char('\n'));
}

// The manpages-zh package's bash manual, its roff requests and font escapes taken out.
QString bashManual() {
    QProcess unzip;
    unzip.start(QStringLiteral("gzip"),
                {QStringLiteral("-dc"), QStringLiteral("/usr/share/man/zh_CN/man1/bash.1.gz")});
    if (!unzip.waitForFinished() || unzip.exitCode() != 0)
        return {};
    QStringList lines;
    for (QString line : QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
            continue;
        line.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
        line.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

QString fixture(const QString& name) {
    QFile file(QStringLiteral("%1/reading/%2").arg(QLatin1String(TestDataDir), name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

ReadingPicture pictureOf(const QString& text, int width = ReadingWidth) {
    ReadingSource source;
    source.text = text;
    source.width = width;
    return ReadingPicture(source);
}

// The line of the picture that holds the paragraph's character at `index`.
const ReadingPicture::Line* lineHolding(const ReadingPicture& picture, int paragraph, int index) {
    for (const ReadingPicture::Line& line : picture.lines())
        if (line.paragraph == paragraph)
            for (const SetUnit& unit : line.set.units)
                if (unit.begin <= index && index < unit.end)
                    return &line;
    return nullptr;
}

const SetUnit* unitAt(const ReadingPicture& picture, int paragraph, int index) {
    const ReadingPicture::Line* line = lineHolding(picture, paragraph, index);
    if (!line)
        return nullptr;
    for (const SetUnit& unit : line->set.units)
        if (unit.begin <= index && index < unit.end)
            return &unit;
    return nullptr;
}

// WCAG 2's contrast ratio.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

class TestReadingLayout : public QObject {
    Q_OBJECT
private slots:
    void realTextsKeepEveryRule_data();
    void realTextsKeepEveryRule();
    void punctuationPairsAreCompressed_data();
    void punctuationPairsAreCompressed();
    void openingBracketAtLineStartIsHalfWidth();
    void quarterEmBetweenHanziAndLatin();
    void dashesAndEllipsesNeverSplit();
    void latinWordsBreakOnlyWhenTooLong();
    void sequencesStayWhole();
    void longWordsAreMeasuredOnce();
    void themesKeepAaaContrast();
    void goldens_data();
    void goldens();
};

void TestReadingLayout::realTextsKeepEveryRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("Tang poems") << tangPoems() << ReadingWidth;
    QTest::newRow("bash manual (zh_CN)") << bashManual() << ReadingWidth;
    QTest::newRow("mixed text") << fixture(QStringLiteral("mixed.txt")) << ReadingWidth;
    QTest::newRow("mixed text, the presets' width") << fixture(QStringLiteral("mixed.txt")) << 1074;
    QTest::newRow("mixed text, ratio 2")
        << fixture(QStringLiteral("mixed.txt")) << 2 * ReadingWidth;
}

// Every justified line ends within a pixel of the measure; no closing mark starts a line,
// no opening one ends one, no "……" or "——" is split.
void TestReadingLayout::realTextsKeepEveryRule() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QVERIFY2(text.size() > 500, "the text is not installed (fortunes-zh, manpages-zh)");
    const ReadingPicture picture = pictureOf(text, width);
    const qreal measure = picture.geometry().lineWidth;
    ReadingViolations all;
    int justified = 0;
    for (int p = 0; p < picture.paragraphs().size(); ++p) {
        std::vector<SetLine> lines;
        for (const ReadingPicture::Line& line : picture.lines())
            if (line.paragraph == p)
                lines.push_back(line.set);
        const ReadingViolations found = CheckSetting(picture.paragraphs()[p], lines, measure, 1.0);
        all.closingAtLineStart += found.closingAtLineStart;
        all.openingAtLineEnd += found.openingAtLineEnd;
        all.splitInseparables += found.splitInseparables;
        all.unjustifiedLines += found.unjustifiedLines;
        for (const SetLine& line : lines) {
            justified += line.justified ? 1 : 0;
            QVERIFY2(line.right() <= measure + 1, "a line runs past the measure");
        }
    }
    QVERIFY(justified > 10);
    QCOMPARE(all.closingAtLineStart, 0);
    QCOMPARE(all.openingAtLineEnd, 0);
    QCOMPARE(all.splitInseparables, 0);
    QCOMPARE(all.unjustifiedLines, 0);
}

void TestReadingLayout::punctuationPairsAreCompressed_data() {
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("pair");
    QTest::newRow("。」") << QStringLiteral("他说「走吧。」我们就走了") << QStringLiteral("。」");
    QTest::newRow("，“") << QStringLiteral("我问他，“去哪里”") << QStringLiteral("，“");
    QTest::newRow("）。") << QStringLiteral("见附录（第三章）。后文") << QStringLiteral("）。");
    QTest::newRow("」「") << QStringLiteral("「甲」「乙」") << QStringLiteral("」「");
    QTest::newRow("（「") << QStringLiteral("一（「二」）三") << QStringLiteral("（「");
}

// Two full-width marks side by side take one and a half ems, measured where the second
// one's pen lands after the first one's.
void TestReadingLayout::punctuationPairsAreCompressed() {
    QFETCH(QString, paragraph);
    QFETCH(QString, pair);
    const ReadingPicture picture = pictureOf(paragraph);
    const qreal em = picture.geometry().em;
    const int at = paragraph.indexOf(pair);
    const SetUnit* first = unitAt(picture, 0, at);
    const SetUnit* second = unitAt(picture, 0, at + 1);
    QVERIFY(first && second);
    QVERIFY(qAbs(first->advance + second->advance - 1.5 * em) < 0.05);
    // The ink stays where a full-width mark has it: only a blank half went.
    QVERIFY(first->compressed != second->compressed);
}

void TestReadingLayout::openingBracketAtLineStartIsHalfWidth() {
    const QString paragraph = QString(ReadingHanziPerLine, QChar(0x6C49)) +
                              QStringLiteral("「书名」") + QString(10, QChar(0x6C49));
    const ReadingPicture picture = pictureOf(paragraph);
    const qreal em = picture.geometry().em;
    const SetUnit* bracket = unitAt(picture, 0, ReadingHanziPerLine);
    QVERIFY(bracket);
    QCOMPARE(lineHolding(picture, 0, ReadingHanziPerLine)->set.units.front().begin,
             ReadingHanziPerLine);
    QVERIFY(qAbs(bracket->advance - em / 2) < 0.05);
    QVERIFY(qAbs(bracket->drawOffset + em / 2) < 0.05);
}

// A quarter em between hanzi and a Latin word or number that touch them; the text keeps
// its characters (no space is inserted), and a space the text has stays a space.
void TestReadingLayout::quarterEmBetweenHanziAndLatin() {
    const QString paragraph = QStringLiteral("共有2026个Qt程序和 GNU 工具");
    const ReadingPicture picture = pictureOf(paragraph);
    QCOMPARE(picture.paragraphs().front(), paragraph);
    const qreal em = picture.geometry().em;
    const auto gapBefore = [&](int index) {
        const SetUnit* unit = unitAt(picture, 0, index);
        const SetUnit* before = unitAt(picture, 0, index - 1);
        return unit->x - (before->x + before->advance);
    };
    const struct {
        QString at;
    } touching[] = {{QStringLiteral("2026")},
                    {QStringLiteral("个")},
                    {QStringLiteral("Qt")},
                    {QStringLiteral("程序")}};
    for (const auto& row : touching)
        QVERIFY2(qAbs(gapBefore(int(paragraph.indexOf(row.at))) - em / 4) < 0.05,
                 qPrintable(row.at));
    // "和 GNU": the text's own space, no quarter em on top of it.
    const SetUnit* space = unitAt(picture, 0, int(paragraph.indexOf(QStringLiteral(" GNU"))));
    QCOMPARE(space->kind, ReadingClass::Space);
    QVERIFY(qAbs(gapBefore(int(paragraph.indexOf(QStringLiteral("GNU"))))) < 0.05);
}

// "……" and "——" wherever they fall near a line's end: never split, drawn as one unit.
void TestReadingLayout::dashesAndEllipsesNeverSplit() {
    for (const QString& mark : {QStringLiteral("……"), QStringLiteral("——")}) {
        for (int before = ReadingHanziPerLine - 4; before <= ReadingHanziPerLine + 1; ++before) {
            const QString paragraph = QString(before, QChar(0x5B57)) + mark +
                                      QStringLiteral("然后呢？") + QString(30, QChar(0x5B57));
            const ReadingPicture picture = pictureOf(paragraph);
            const SetUnit* unit = unitAt(picture, 0, before);
            QVERIFY(unit);
            QCOMPARE(paragraph.mid(unit->begin, unit->end - unit->begin), mark);
            std::vector<SetLine> lines;
            for (const ReadingPicture::Line& line : picture.lines())
                lines.push_back(line.set);
            const ReadingViolations found =
                CheckSetting(paragraph, lines, picture.geometry().lineWidth);
            QCOMPARE(found.splitInseparables, 0);
            QCOMPARE(found.closingAtLineStart, 0);
            QCOMPARE(found.unjustifiedLines, 0);
        }
    }
}

// A line ends inside a Latin word only when the word alone is wider than the line.
void TestReadingLayout::latinWordsBreakOnlyWhenTooLong() {
    const QString url = QStringLiteral("https://example.org/") + QString(120, QLatin1Char('a'));
    const QString paragraph = QStringLiteral("参见 documentation 与 internationalization 的说明") +
                              url + QStringLiteral("，以及 configuration 一节。") +
                              QString(40, QChar(0x5B57));
    const ReadingPicture picture = pictureOf(paragraph);
    const auto& lines = picture.lines();
    int cutsInWords = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const int cut = lines[i].set.units.front().begin;
        const bool inWord = ClassOf(paragraph.at(cut - 1).unicode()) == ReadingClass::Latin &&
                            ClassOf(paragraph.at(cut).unicode()) == ReadingClass::Latin;
        if (!inWord)
            continue;
        ++cutsInWords;
        QVERIFY2(cut > paragraph.indexOf(url) && cut < paragraph.indexOf(url) + url.size(),
                 "a word that fits a line was broken");
    }
    QVERIFY(cutsInWords >= 1); // the address is wider than a line
}

// What is drawn as one (an emoji family, a skin tone, pinyin with combining tone marks)
// stays one unit: never cut, never spread apart.
void TestReadingLayout::sequencesStayWhole() {
    const QString family = QStringLiteral("👨‍👩‍👧");
    const QString thumb = QStringLiteral("👍🏽");
    const QString pinyin = QStringLiteral("Zho\u0304ngwe\u0301n");
    const QString paragraph = QStringLiteral("一家") + family + QStringLiteral("点赞") + thumb +
                              QStringLiteral("拼音") + pinyin + QStringLiteral("。");
    const ReadingPicture picture = pictureOf(paragraph);
    for (const QString& whole : {family, thumb, pinyin}) {
        const int at = int(paragraph.indexOf(whole));
        const SetUnit* unit = unitAt(picture, 0, at);
        QVERIFY(unit);
        QCOMPARE(paragraph.mid(unit->begin, unit->end - unit->begin), whole);
    }
}

// A word of 99,000 letters (a pasted hash, a line of dashes) is cut over thousands of lines;
// the characters measured stay proportional to the text, not to the text times its lines.
void TestReadingLayout::longWordsAreMeasuredOnce() {
    const QString word(99000, QLatin1Char('a'));
    qint64 measured = 0;
    ReadingMeasure measure;
    measure.em = 40;
    measure.lineWidth = 880;
    measure.advance = [&](QStringView text) {
        measured += text.size();
        return 20.0 * qreal(text.size());
    };
    const std::vector<SetLine> lines = SetParagraph(word, measure);
    QCOMPARE(int(lines.size()), 99000 / 44);
    QCOMPARE(lines.front().units.size(), size_t(44));
    QVERIFY2(measured <= 3 * word.size(), qPrintable(QString::number(measured)));
    QCOMPARE(CheckSetting(word, lines, measure.lineWidth).unjustifiedLines, 0);
}

void TestReadingLayout::themesKeepAaaContrast() {
    for (const ReadingTheme theme : {ReadingTheme::Paper, ReadingTheme::Night}) {
        const ReadingColors colors = ThemeColors(theme);
        QVERIFY(contrast(colors.text, colors.background) >= 7);
        QVERIFY(contrast(colors.secondary, colors.background) >= 7);
    }
}

void TestReadingLayout::goldens_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("ratio");
    for (const int ratio : {1, 2}) {
        QTest::addRow("paper, ratio %d", ratio)
            << QStringLiteral("paper-%1").arg(ratio) << int(ReadingTheme::Paper) << ratio;
        QTest::addRow("night, ratio %d", ratio)
            << QStringLiteral("night-%1").arg(ratio) << int(ReadingTheme::Night) << ratio;
    }
}

// Set TOVEX_WRITE_GOLDENS=1 to write them anew (and look at them before committing).
void TestReadingLayout::goldens() {
    QFETCH(QString, name);
    QFETCH(int, theme);
    QFETCH(int, ratio);
    ReadingSource source;
    source.text = fixture(QStringLiteral("golden.txt"));
    source.title = QStringLiteral("春夜喜雨");
    source.byline = QStringLiteral("杜甫 · 2026年12月");
    source.footerParagraphs = 1;
    source.width = ReadingWidth * ratio;
    source.colors = ThemeColors(ReadingTheme(theme));
    const ReadingPicture picture(source);
    PicturePiece piece = picture.whole();
    piece.label = QStringLiteral("1/1");
    QImage image(picture.width(), picture.heightOf(piece), QImage::Format_RGB32);
    picture.paintBand(image, 0, piece);
    const QString path =
        QStringLiteral("%1/reading/golden-%2.png").arg(QLatin1String(TestDataDir), name);
    if (qEnvironmentVariableIsSet("TOVEX_WRITE_GOLDENS"))
        QVERIFY(image.save(path));
    const QImage expected(path);
    QVERIFY2(!expected.isNull(), qPrintable(path));
    const ImageMismatch mismatch = CompareNearby(image, expected, 48);
    if (mismatch.pixels > 0)
        image.save(QStringLiteral("%1/reading-%2-actual.png").arg(QLatin1String(BinaryDir), name));
    QVERIFY2(mismatch.pixels == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3")
                                                  .arg(mismatch.pixels)
                                                  .arg(mismatch.first.x())
                                                  .arg(mismatch.first.y())));
}

QTEST_MAIN(TestReadingLayout)
#include "TestReadingLayout.moc"
