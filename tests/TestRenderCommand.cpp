// tovex-render's command run in-process: the platforms' presets and their pieces, the
// warning when the pieces are more than one post takes, and the picture handed to the
// clipboard. (TestTovexRender runs the real program.)
#include "communal/render/ReadingPicture.h"
#include "tests/util/LargeTexts.h"
#include "tests/util/TestFiles.h"
#include "tools/render/Presets.h"
#include "tools/render/RenderCommand.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace {
struct Result {
    int exitCode = -1;
    QStringList errors;
    QList<QByteArray> copied; // png, jpeg
};

Result run(const QStringList& arguments, bool withClipboard = true) {
    Result result;
    RenderIo io;
    io.reportError = [&](const QString& message) { result.errors << message; };
    if (withClipboard)
        io.copyToClipboard = [&](const QByteArray& png, const QByteArray& jpeg) {
            result.copied = {png, jpeg};
            return QString();
        };
    result.exitCode = RunRenderCommand(arguments, io);
    return result;
}

// The command with nothing reported: for runs whose outcome is not the point.
void RunRenderCommandQuietly(const QStringList& arguments) {
    RenderIo io;
    RunRenderCommand(arguments, io);
}

QSize sizeOf(const QString& path) {
    return QImage(path).size();
}
} // namespace

class TestRenderCommand : public QObject {
    Q_OBJECT
private slots:
    // Every piece within the preset's height at the preset's width; Xiaohongshu's cards all
    // exactly 3:4, numbered; the pieces' count against one post's.
    void presetPieces_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<int>("pieces");
        QTest::newRow("x, within a post") << "x" << 200 << 3;
        QTest::newRow("x, more than a post") << "x" << 400 << 6;
        QTest::newRow("weibo") << "weibo" << 400 << 4;
        QTest::newRow("wechat") << "wechat" << 400 << 6;
        QTest::newRow("xiaohongshu") << "xiaohongshu" << 60 << 6;
        QTest::newRow("xiaohongshu, more than a note") << "xiaohongshu" << 220 << 19;
        QTest::newRow("phone") << "phone" << 60 << 2;
    }
    void presetPieces() {
        QFETCH(QString, preset);
        QFETCH(int, paragraphs);
        QFETCH(int, pieces);
        QTemporaryDir dir;
        WriteFileBytes(dir.filePath("in.txt"), LargeTexts::NumberedProse(paragraphs).toUtf8());
        const Result r =
            run({"--preset", preset, dir.filePath("in.txt"), "-o", dir.filePath("p.jpg")});
        QCOMPARE(r.exitCode, 0);

        const RenderPreset* p = FindRenderPreset(preset);
        QVERIFY(p);
        const QStringList files = QDir(dir.path()).entryList({"p-*.jpg"}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), pieces);
        for (const QString& file : files) {
            const QSize size = sizeOf(dir.filePath(file));
            // Cards have a pitch's margin (17 pixels at 1) on either side of the text area.
            const int width = p->cardWidth ? 2 * (537 + 2 * 17) : 1074;
            QCOMPARE(size.width(), width);
            if (p->cardWidth)
                QCOMPARE(size.height(), width * p->cardHeight / p->cardWidth);
            else
                QVERIFY2(size.height() <= p->maxHeight, qPrintable(file));
        }
        const bool tooMany = p->picturesPerPost > 0 && pieces > p->picturesPerPost;
        const QString warning = QStringLiteral("tovex-render: %1 pictures, more than one post on "
                                               "%2 takes (at most %3)")
                                    .arg(pieces)
                                    .arg(p->platform)
                                    .arg(p->picturesPerPost);
        QCOMPARE(r.errors.filter("pictures, more than"),
                 tooMany ? QStringList{warning} : QStringList{});
    }

    // The reading style with the platforms' presets: the preset's width and limits, its
    // cards 3:4, and the theme's background in the style's margins of every piece.
    void readingStyleWithPresets_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QColor>("background");
        QTest::newRow("phone, paper") << "phone"
                                      << "paper" << ThemeColors(ReadingTheme::Paper).background;
        QTest::newRow("xiaohongshu, night")
            << "xiaohongshu"
            << "night" << ThemeColors(ReadingTheme::Night).background;
    }
    void readingStyleWithPresets() {
        QFETCH(QString, preset);
        QFETCH(QString, theme);
        QFETCH(QColor, background);
        QTemporaryDir dir;
        WriteFileBytes(dir.filePath("in.txt"), LargeTexts::NumberedProse(120).toUtf8());
        const Result r = run({"--layout", "reading", "--theme", theme, "--title", "标题",
                              "--byline", "作者", "--preset", preset, "--format", "png",
                              dir.filePath("in.txt"), "-o", dir.filePath("r.png")});
        QCOMPARE(r.exitCode, 0);
        const RenderPreset* p = FindRenderPreset(preset);
        const QStringList files = QDir(dir.path()).entryList({"r-*.png"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() > 1);
        const ReadingGeometry geometry(1074);
        for (const QString& file : files) {
            const QImage piece(dir.filePath(file));
            QCOMPARE(piece.width(), 1074);
            if (p->cardWidth)
                QCOMPARE(piece.height(), 1074 * p->cardHeight / p->cardWidth);
            else
                QVERIFY(piece.height() <= p->maxHeight);
            // Margins: the corners and the top margin's middle hold only the background.
            for (const QPoint at : {QPoint(0, 0), QPoint(geometry.margin - 2, piece.height() / 2),
                                    QPoint(piece.width() / 2, geometry.margin / 2)})
                QCOMPARE(piece.pixelColor(at), background);
        }
    }

    // A card keeps the text's look: the filled rows below its bottom band are background,
    // and its label shows.
    void cardIsFilledWithTheBackground() {
        QTemporaryDir dir;
        WriteFileBytes(dir.filePath("in.txt"), QByteArray("一行"));
        QCOMPARE(run({"--card", "3:4", "--background", "#ffeedd", "--number", "--format", "png",
                      dir.filePath("in.txt"), "-o", dir.filePath("c.png")})
                     .exitCode,
                 0);
        const QImage card(dir.filePath("c-1.png"));
        QCOMPARE(card.size(), QSize(571, 761));
        for (int y : {500, 760})
            for (int x : {0, 285, 570})
                QCOMPARE(card.pixelColor(x, y), QColor("#ffeedd"));
    }

    // Cards have even margins around the text (left, right and top, at least a line's
    // pitch), and the page number in one place on every card.
    void cardsHaveEvenMarginsAndNumbersInOnePlace() {
        QTemporaryDir dir;
        WriteFileBytes(dir.filePath("in.txt"),
                       QStringLiteral("一行文字，长短不一\n").repeated(40).toUtf8());
        QCOMPARE(run({"--card", "3:4", "--number", "--color", "#000000", "--background", "#ffffff",
                      "--format", "png", dir.filePath("in.txt"), "-o", dir.filePath("c.png")})
                     .exitCode,
                 0);
        // The text area's 537 pixels with a pitch's margin on either side, 3:4.
        const int pitch = 17;
        const QSize size(537 + 2 * pitch, (537 + 2 * pitch) * 4 / 3);
        const int bandTop = size.height() - 3 * pitch; // the bottom band, with the number
        const auto inkIn = [](const QImage& image, const QRect& area) {
            QRect ink;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255))
                        ink |= QRect(x, y, 1, 1);
            return ink;
        };
        QList<QRect> numbers;
        for (const char* name : {"c-1.png", "c-2.png"}) {
            const QImage card(dir.filePath(name));
            QCOMPARE(card.size(), size);
            const QRect text = inkIn(card, QRect(0, 0, size.width(), bandTop));
            QVERIFY2(text.left() >= pitch && text.top() >= pitch, name);
            QVERIFY2(qAbs(text.left() - text.top()) <= 4, name);
            QVERIFY2(size.width() - 1 - text.right() >= pitch, name);
            numbers.append(inkIn(card, QRect(0, bandTop, size.width(), size.height() - bandTop)));
        }
        QVERIFY(!numbers[0].isEmpty());
        QCOMPARE(numbers[1].bottom(), numbers[0].bottom());
        QVERIFY(qAbs(numbers[1].right() - numbers[0].right()) <= 1);
        QVERIFY(numbers[0].right() <= size.width() - pitch);
    }

    // Links swapped on a thread while the command writes, 500 times: a link between
    // /dev/null and the input (-o s), a folder link between another folder and . (-o
    // d/in.txt). Whatever the timing, the input stays what it was.
    void swappedLinksNeverReachTheInput_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("targets"); // what the link "s" or "d" is swapped between
        QTest::newRow("a link between a device and the input")
            << "s" << QStringList{"/dev/null", "in.txt"};
        QTest::newRow("a folder link between another folder and .")
            << "d/in.txt" << QStringList{"other", "."};
    }
    void swappedLinksNeverReachTheInput() {
        QFETCH(QString, output);
        QFETCH(QStringList, targets);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("other"));
        const QByteArray text = QStringLiteral("输入的文字").toUtf8();
        WriteFileBytes(dir.filePath("in.txt"), text);
        const QByteArray link = QFile::encodeName(dir.filePath(output.section('/', 0, 0)));
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            for (int i = 0; !done; ++i) {
                const QByteArray fresh = link + ".new";
                ::unlink(fresh.constData());
                if (::symlink(QFile::encodeName(targets[i % 2]).constData(), fresh.constData()) ==
                    0)
                    ::rename(fresh.constData(), link.constData());
            }
        });
        for (int run = 0; run < 500; ++run)
            RunRenderCommandQuietly(
                {"--no-footer", dir.filePath("in.txt"), "-o", dir.filePath(output)});
        done = true;
        swapper.join();
        QCOMPARE(ReadFileBytes(dir.filePath("in.txt")), text);
    }

    // The first piece goes to the clipboard as PNG, and as the JPEG written when the output
    // is JPEG; without a clipboard the pictures are still written, and the command fails.
    void copyToClipboard_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<QString>("layout");
        QTest::newRow("jpg") << "jpg" << true << "box";
        QTest::newRow("png") << "png" << true << "box";
        QTest::newRow("no clipboard") << "jpg" << false << "box";
        QTest::newRow("reading style, jpg") << "jpg" << true << "reading";
    }
    void copyToClipboard() {
        QFETCH(QString, format);
        QFETCH(bool, clipboard);
        QFETCH(QString, layout);
        QTemporaryDir dir;
        WriteFileBytes(dir.filePath("in.txt"), LargeTexts::NumberedProse(30).toUtf8());
        const QString first = dir.filePath("out-1." + format);
        const Result r = run({"--copy", "--layout", layout, "--max-height", "2000", "--format",
                              format, dir.filePath("in.txt"), "-o", dir.filePath("out")},
                             clipboard);
        QVERIFY(QFile::exists(first));
        if (!clipboard) {
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.errors, QStringList{"tovex-render: the picture is written but not on the "
                                           "clipboard: there is no clipboard here"});
            return;
        }
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.copied.size(), 2);
        const QImage copied = QImage::fromData(r.copied[0], "PNG");
        QCOMPARE(copied.size(), sizeOf(first));
        if (format == "png") {
            QCOMPARE(r.copied[0], ReadFileBytes(first));
            QVERIFY(r.copied[1].isEmpty());
        } else {
            QCOMPARE(r.copied[1], ReadFileBytes(first));
        }
    }

    void cardShapeIsChecked_data() {
        QTest::addColumn<QString>("shape");
        for (const char* shape : {"3", "0:4", "3:0", "-3:4", "3:4:5", "1000:1"})
            QTest::newRow(shape) << shape;
    }
    void cardShapeIsChecked() {
        QFETCH(QString, shape);
        const Result r = run({"--card", shape, "in.txt"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.errors.value(0).contains("--card takes a shape such as 3:4"));
    }
};

QTEST_MAIN(TestRenderCommand)
#include "TestRenderCommand.moc"
