// tovex-render as scripts call it: its options, its refusals, the encodings it reads, and
// that its picture is the one EncodeTextPicture makes for the same text and look.
#include "communal/AnsiText.h"
#include "communal/Conversion.h"
#include "communal/Fonts.h"
#include "communal/render/MemoMetrics.h"
#include "communal/render/TextPicture.h"
#include "tests/TestConfig.h"
#include "tests/util/JpegMarkers.h"
#include "tests/util/LargeTexts.h"
#include "tests/util/RenderProcess.h"
#include "tests/util/TestFiles.h"
#include "tests/util/TextPictureSources.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
using Run = RenderRun;

// Runs tovex-render, in `locale` where one is given.
Run render(const QStringList& args, const QByteArray& input = {}, const char* locale = nullptr,
           QStringList variables = {}) {
    if (locale)
        variables << QStringLiteral("LANG=%1").arg(QLatin1String(locale))
                  << QStringLiteral("LC_ALL=%1").arg(QLatin1String(locale));
    return RunTovexRender(args, input, variables);
}

QByteArray expectedJpeg(const QString& text, const QColor& color, const QColor& background) {
    return EncodeTextPicture(SourceFor(text, color, background));
}

QColor windowText() {
    return QGuiApplication::palette().color(QPalette::Text);
}

QColor windowBase() {
    return QGuiApplication::palette().color(QPalette::Base);
}

// Sampling factors of the frame's components, "22 11 11" for 4:2:0.
QString sampling(const QByteArray& jpeg) {
    bool wellFormed = false;
    for (const JpegSegment& s : ReadJpegSegments(jpeg, &wellFormed))
        if (s.marker == 0xC0) {
            QStringList factors;
            for (int c = 0; c < 3; ++c) {
                const auto f = static_cast<uchar>(s.payload[7 + 3 * c]);
                factors << QStringLiteral("%1%2").arg(f >> 4).arg(f & 15);
            }
            return factors.join(QLatin1Char(' '));
        }
    return QString();
}
} // namespace

class TestTovexRender : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        WriteFileBytes(path("utf8.txt"), QStringLiteral("第一行\n第二行 Latin").toUtf8());
        WriteFileBytes(path("gbk.txt"), ToAnsiBytes(QStringLiteral("第一行\n第二行 Latin")));
        WriteFileBytes(path("long.txt"), QByteArray(100001, 'a'));
        WriteFileBytes(path("limit.txt"), QByteArray(100000, 'a'));
        // 5,000 short lines: taller than a JPEG can be.
        WriteFileBytes(path("tall.txt"), QStringLiteral("短行\n").repeated(5000).toUtf8());
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString in = path("utf8.txt");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no input") << QStringList{} << "no input" << 2;
        QTest::newRow("unknown option")
            << QStringList{"--bogus", in} << "Unknown option 'bogus'" << 2;
        QTest::newRow("value missing") << QStringList{in, "-o"} << "Missing value after '-o'" << 2;
        QTest::newRow("bad colour") << QStringList{"--color", "red", in} << "#RRGGBB" << 2;
        QTest::newRow("bad size") << QStringList{"--size", "0", in} << "--size" << 2;
        for (const char* ratio : {"nan", "inf", "-inf", "1e999"})
            QTest::addRow("scale %s", ratio) << QStringList{"--scale", ratio, in} << "--scale" << 2;
        for (const char* size : {"0", "0M", "9223372036854775807M", "99999999999999999999"})
            QTest::addRow("max-bytes %s", size)
                << QStringList{"--max-bytes", size, in} << "--max-bytes takes a size above 0" << 2;
        QTest::newRow("bad encoding")
            << QStringList{"--encoding", "big5", in} << "gbk or utf-8" << 2;
        QTest::newRow("unknown font family") << QStringList{"--font", "No Such Face", in}
                                             << "unknown font family \"No Such Face\"" << 2;
        QTest::newRow("unknown preset")
            << QStringList{"--preset", "fax", in} << "unknown preset fax" << 2;
        QTest::newRow("several pictures to standard output")
            << QStringList{"--max-height", "500", in, "-o", "-"} << "give -o NAME" << 2;
        QTest::newRow("several pictures of standard input")
            << QStringList{"--max-height", "500", "-"} << "give -o NAME" << 2;
        QTest::newRow("byte budget for PNG")
            << QStringList{"--max-bytes", "5M", in, "-o", path("p.png")} << "does not apply to PNG"
            << 2;
        QTest::newRow("unknown layout")
            << QStringList{"--layout", "magazine", in} << "--layout is box or reading" << 2;
        QTest::newRow("unknown theme") << QStringList{"--layout", "reading", "--theme", "sepia", in}
                                       << "--theme is paper or night" << 2;
        for (const char* readingOnly : {"--theme", "--title", "--byline"})
            QTest::addRow("%s without the reading style", readingOnly)
                << QStringList{readingOnly, "x", in}
                << QStringLiteral("%1 goes with --layout reading").arg(readingOnly) << 2;
        QTest::newRow("the box's font size in the reading style")
            << QStringList{"--layout", "reading", "--size", "20", in}
            << "--size sets the text box's font; --layout reading sizes its text to the width" << 2;
        // Qt's own options are not taken by Qt on the way.
        for (const char* qtOption : {"--style", "-platform", "-reverse"})
            QTest::newRow(qtOption) << QStringList{qtOption, "fusion", in} << "Unknown option" << 2;
        QTest::newRow("missing file")
            << QStringList{path("none.txt")}
            << QStringLiteral("Cannot open file \"%1\". No such file or directory")
                   .arg(path("none.txt"))
            << 1;
        QTest::newRow("too long") << QStringList{path("long.txt")} << "文字太长！" << 1;
        QTest::newRow("a line taller than the largest piece")
            << QStringList{"--max-height", "140", in, "-o", path("tall.jpg")}
            << "pieces of at most 140 pixels: too short for one line of text (147 pixels)" << 2;
        QTest::newRow("cards too flat for the footer")
            << QStringList{"--card", "5:1", in, "-o", path("flat.jpg")}
            << "--card 5:1 makes pictures 114 pixels tall: too short for the footer's 3 lines; "
               "--no-footer leaves them out (119 pixels)"
            << 2;
        QTest::newRow("budget out of reach")
            << QStringList{"--max-bytes", "2000", in, "-o", path("small.jpg")}
            << "even at quality 40 a picture is larger than 2000 bytes" << 1;
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(int, exitCode);
        const Run r = render(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(path("long.jpg")));
    }

    void limitIsConvertedBesideInput() {
        const Run r = render({path("limit.txt")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(ReadFileBytes(path("limit.jpg")).startsWith("\xFF\xD8"));
    }

    // The default: footer appended, window's font and colours; -o - gives the same bytes.
    void sameBytesAsTheRenderer() {
        const QByteArray expected =
            expectedJpeg(AppendFooter(QStringLiteral("第一行\n第二行 Latin")),
                         QGuiApplication::palette().color(QPalette::Text),
                         QGuiApplication::palette().color(QPalette::Base));
        QCOMPARE(render({path("utf8.txt")}).exitCode, 0);
        QCOMPARE(ReadFileBytes(path("utf8.jpg")), expected);
        const Run piped = render({path("gbk.txt"), "-o", "-"});
        QCOMPARE(piped.exitCode, 0);
        QCOMPARE(piped.out, expected);
    }

    void helpAndVersionGoToStandardOutput() {
        for (const char* option : {"--help", "-h"}) {
            const Run r = render({QString::fromLatin1(option)});
            QCOMPARE(r.exitCode, 0);
            QVERIFY(r.out.contains("--max-height <PIXELS>"));
        }
        const Run version = render({"--version"});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QByteArray("tovex-render 1.10\n"));
        const Run presets = render({"--list-presets"});
        QVERIFY(presets.out.startsWith("x\t--scale 2 --max-height 8192 --max-bytes 5000000"));
    }

    // The user's language: Chinese under zh_CN, English otherwise; Qt's own texts of the
    // option parser too.
    void chineseWhereTheUserIsChinese_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        QTest::newRow("help") << QStringList{"--help"} << "显示本帮助"
                              << "Displays this help.";
        QTest::newRow("usage error")
            << QStringList{"--scale", "9", path("utf8.txt")} << "--scale 需要 0.5 到 4 之间的像素比"
            << "--scale takes a pixel ratio from 0.5 to 4";
        QTest::newRow("Qt's option parser") << QStringList{"--bogus"} << "未知选项"
                                            << "Unknown option";
        QTest::newRow("presets") << QStringList{"--list-presets"} << "小红书：带编号的 3:4 卡片"
                                 << "Xiaohongshu: numbered 3:4 cards";
        QTest::newRow("more pictures than a post")
            << QStringList{"--preset", "xiaohongshu", path("many.txt"), "-o", path("many.jpg")}
            << "共 19 张，超过小红书每条最多 18 张"
            << "19 pictures, more than one post on 小红书 takes (at most 18)";
        QTest::newRow("file error, with the system's reason")
            << QStringList{path("utf8.txt"), "-o", path("none/x.jpg")}
            << "无法创建文件 \"" + path("none/x.jpg") + "\". 没有那个文件或目录"
            << "Cannot create file \"" + path("none/x.jpg") + "\". No such file or directory";
        QTest::newRow("output onto the input")
            << QStringList{path("utf8.txt"), "-o", path("utf8.txt")} << "会覆盖输入文件"
            << "would overwrite its input";
        QTest::newRow("a preset's byte budget and PNG")
            << QStringList{"--preset", "x", path("utf8.txt"), "-o", path("x.png")}
            << "预设 x 靠调低 JPEG 质量"
            << "preset x keeps every picture under 5000000 bytes";
        QTest::newRow("too tall for one JPEG")
            << QStringList{path("tall.txt"), "-o", path("parts.jpg")} << "已在行间分成 2 张图片"
            << "written as 2 pictures cut between lines";
    }
    void chineseWhereTheUserIsChinese() {
        QFETCH(QStringList, args);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        WriteFileBytes(path("many.txt"), LargeTexts::NumberedProse(220).toUtf8());
        const Run zh = render(args, {}, "zh_CN.UTF-8");
        const Run en = render(args, {}, "en_US.UTF-8");
        QVERIFY2(QString::fromUtf8(zh.out + zh.err.toUtf8()).contains(chinese), qPrintable(zh.err));
        QVERIFY2(QString::fromUtf8(en.out + en.err.toUtf8()).contains(english), qPrintable(en.err));
        QCOMPARE(zh.exitCode, en.exitCode);
    }

    void standardInputAndOutput() {
        const Run r = render({"-", "-o", "-"}, QStringLiteral("第一行\n第二行 Latin").toUtf8());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, expectedJpeg(AppendFooter(QStringLiteral("第一行\n第二行 Latin")),
                                     windowText(), windowBase()));
    }

    // Today's picture name of a file called self.jpg is the file itself.
    void neverOverwritesItsInput() {
        const QByteArray text = QStringLiteral("自己").toUtf8();
        WriteFileBytes(path("self.jpg"), text);
        const Run r = render({path("self.jpg")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("would overwrite its input"), qPrintable(r.err));
        QCOMPARE(ReadFileBytes(path("self.jpg")), text);
        QCOMPARE(
            render({"--max-height", "300", path("self.jpg"), "-o", path("self-1.jpg")}).exitCode,
            0); // self-1-1.jpg and on: no name is the input's

        // Standard output appended to the input, from a file or from standard input.
        for (const char* shell : {"exec \"$0\" self.txt -o - >> self.txt",
                                  "exec \"$0\" - -o - < self.txt >> self.txt"}) {
            WriteFileBytes(path("self.txt"), text);
            QProcess p;
            p.setWorkingDirectory(m_dir.path());
            p.start("bash", {"-c", shell, QString::fromUtf8(BinaryDir) + "/tovex-render"});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 2);
            QVERIFY2(
                QString::fromUtf8(p.readAllStandardError()).contains("would overwrite its input"),
                shell);
            QCOMPARE(ReadFileBytes(path("self.txt")), text);
        }
    }

    // Outputs that are not a plain new name. A name that leads to the input is refused
    // naming both; a link elsewhere is replaced, not written through; what is a stream
    // (a character device, a FIFO with its reader, standard output) is written to and
    // stays what it was.
    void hostileOutputs_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("link to the input") << "link.jpg" << 2 << "would overwrite its input";
        QTest::newRow("input through a folder's link")
            << "d/in.txt" << 2 << "would overwrite its input";
        QTest::newRow("input through ..") << "sub/../in.txt" << 2 << "would overwrite its input";
        QTest::newRow("link elsewhere") << "other.jpg" << 0 << "";
        QTest::newRow("character device") << "null" << 0 << "";
        QTest::newRow("FIFO with a reader") << "fifo" << 0 << "";
        QTest::newRow("/dev/stdout") << "/dev/stdout" << 0 << "";
        QTest::newRow("folder") << "sub" << 1 << "Is a directory";
    }
    void hostileOutputs() {
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        const QByteArray text = QStringLiteral("输入").toUtf8();
        WriteFileBytes(in, text);
        WriteFileBytes(dir.filePath("elsewhere"), "old");
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QVERIFY(QFile::link(in, dir.filePath("link.jpg")));
        QVERIFY(QFile::link(dir.path(), dir.filePath("d")));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("other.jpg")));
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600) == 0);
        if (output == "null") {
            if (::mknod(QFile::encodeName(dir.filePath("null")).constData(), S_IFCHR | 0666,
                        makedev(1, 3)) != 0)
                QSKIP("making a device node takes root");
        }
        QProcess reader;
        if (output == "fifo") {
            reader.start("cat", {dir.filePath("fifo")});
            QVERIFY(reader.waitForStarted());
        }
        const QString target = output.startsWith('/') ? output : dir.filePath(output);

        const Run r = render({in, "-o", target});
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(ReadFileBytes(in), text);
        QCOMPARE(ReadFileBytes(dir.filePath("elsewhere")), QByteArray("old"));
        if (exitCode == 2)
            QVERIFY2(r.err.contains(target) && r.err.contains(in), qPrintable(r.err));
        const QByteArray expected =
            expectedJpeg(AppendFooter(QString::fromUtf8(text)), windowText(), windowBase());
        const QFileInfo info(target);
        if (output == "other.jpg") {
            QVERIFY(!info.isSymLink());
            QCOMPARE(ReadFileBytes(target), expected);
        }
        if (output == "null")
            QCOMPARE(QFileInfo(target).size(), 0); // still the device, not a file
        if (output == "fifo") {
            QVERIFY(reader.waitForFinished(10000));
            QCOMPARE(reader.readAllStandardOutput(), expected);
        }
        if (output == "/dev/stdout")
            QCOMPARE(r.out, expected);
        struct stat status {};
        if (output == "null" || output == "fifo") {
            QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
            QVERIFY(output == "null" ? S_ISCHR(status.st_mode) : S_ISFIFO(status.st_mode));
        }
        QVERIFY(QDir(dir.path()).entryList(QStringList{".*.tmp"}, QDir::Hidden).isEmpty());
    }

    // Inputs that are not a small UTF-8 or GBK file.
    void hostileInputs_data() {
        QTest::addColumn<QString>("shell"); // run by bash in a folder with the text files
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // The sanitizers reserve terabytes of address space: no limit on it works, and the
        // input is finite.
        QTest::newRow("huge input")
            << "head -c 300000000 /dev/urandom | \"$0\" - -o out.jpg" << 1 << "文字太长！";
#else
        QTest::newRow("endless input under a memory limit")
            << "ulimit -v 2000000; exec \"$0\" - -o out.jpg < /dev/urandom" << 1 << "文字太长！";
#endif
        QTest::newRow("UTF-16LE with a byte-order mark") << "exec \"$0\" le.txt -o -" << 0 << "";
        QTest::newRow("UTF-16BE with a byte-order mark") << "exec \"$0\" be.txt -o -" << 0 << "";
        QTest::newRow("file name in GBK bytes")
            << "exec \"$0\" \"$(printf '\\326\\320.txt')\" -o -" << 0 << "";
        QTest::newRow("standard input closed")
            << "exec \"$0\" - -o out.jpg <&-" << 1 << "Cannot read standard input";
    }
    void hostileInputs() {
        QFETCH(QString, shell);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString text = QStringLiteral("第一行\n第二行 Latin");
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        for (const QChar c : text) {
            le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        WriteFileBytes(dir.filePath("le.txt"), le);
        WriteFileBytes(dir.filePath("be.txt"), be);
        const QByteArray gbkPath = dir.path().toUtf8() + "/\xD6\xD0.txt";
        const int fd = ::open(gbkPath.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(::write(fd, utf8.constData(), size_t(utf8.size())), ssize_t(utf8.size()));
        ::close(fd);

        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start("bash", {"-c", shell, QString::fromUtf8(BinaryDir) + "/tovex-render"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(message), qPrintable(shell));
        if (exitCode == 0)
            QCOMPARE(p.readAllStandardOutput(),
                     expectedJpeg(AppendFooter(text), windowText(), windowBase()));
        QVERIFY(!QFile::exists(dir.filePath("out.jpg")));
        ::unlink(gbkPath.constData()); // QDir cannot name it to remove it
    }

    // Pieces named with as many digits as their count, PNG as lossless as the bitmap.
    void piecesAndFormats() {
        const QString lines = QStringLiteral("行\n").repeated(30);
        WriteFileBytes(path("lines.txt"), lines.toUtf8());
        const Run r = render({"--no-footer", "--max-height", QString::number(17 * 3 + 130),
                              path("lines.txt"), "-o", path("pieces/lines.jpg")});
        QCOMPARE(r.exitCode, 1); // no folder "pieces"
        QVERIFY2(r.err.contains("Cannot create file"), qPrintable(r.err));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("pieces")));
        QCOMPARE(render({"--no-footer", "--max-height", QString::number(17 * 3 + 130),
                         path("lines.txt"), "-o", path("pieces/lines.jpg")})
                     .exitCode,
                 0);
        QCOMPARE(QDir(path("pieces")).entryList(QDir::Files).size(), 10);
        QVERIFY(QFile::exists(path("pieces/lines-01.jpg")));
        QVERIFY(QFile::exists(path("pieces/lines-10.jpg")));

        QCOMPARE(render({"--no-footer", path("lines.txt"), "-o", path("lines.png")}).exitCode, 0);
        const QImage png(path("lines.png"));
        QCOMPARE(png.format(), QImage::Format_RGB32);
        QCOMPARE(png, RenderTextPicture(SourceFor(lines, windowText(), windowBase())));
    }

    // Every text within the limit converts: 5,000 short lines are taller than a JPEG can
    // be, so the picture comes in parts, and one line says so.
    void tallTextComesInParts() {
        const Run r = render({path("tall.txt"), "-o", path("tall.jpg")}, {}, "zh_CN.UTF-8");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains("分成 2 张图片"), qPrintable(r.err));
        QVERIFY(!QFile::exists(path("tall.jpg")));
        int lines = 0;
        for (const char* name : {"tall-1.jpg", "tall-2.jpg"}) {
            const int height = JpegFrameSize(ReadFileBytes(path(name))).height();
            QVERIFY(height > 130 && height <= 65500);
            lines += (height - 130) / 17;
        }
        QCOMPARE(lines, 5003);
        QCOMPARE(render({path("tall.txt"), "-o", "-"}).exitCode, 2); // several to one stream
    }

    // A character no face draws: the picture is written, a warning names it.
    void undrawableCharactersAreNamed() {
        WriteFileBytes(path("rare.txt"), QStringLiteral("甲\U0002A6D6乙 ℃").toUtf8());
        const Run r = render({path("rare.txt"), "-o", path("rare.jpg")}, {}, "zh_CN.UTF-8");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err.trimmed(), QStringLiteral("tovex-render: 没有已安装的字体能显示 "
                                                 "\U0002A6D6：图片上这些字符显示为方框"));
        QVERIFY(QFile::exists(path("rare.jpg")));
    }

    // Only --copy needs the desktop: a display that is gone changes nothing else, and says
    // nothing; --copy writes the picture and fails with a message.
    void noDisplayNeeded_data() {
        QTest::addColumn<QStringList>("variables");
        QTest::newRow("stale X display") << QStringList{"DISPLAY=:99", "WAYLAND_DISPLAY="};
        QTest::newRow("Wayland gone") << QStringList{"WAYLAND_DISPLAY=gone", "DISPLAY="};
        QTest::newRow("both gone, no runtime folder")
            << QStringList{"DISPLAY=:99", "WAYLAND_DISPLAY=gone", "XDG_RUNTIME_DIR="};
    }
    void noDisplayNeeded() {
        QFETCH(QStringList, variables);
        const QString in = path("utf8.txt");
        const Run offscreen = render({in, "-o", "-"}, {}, nullptr, {"QT_QPA_PLATFORM=offscreen"});
        const Run r =
            render({in, "-o", "-"}, {}, nullptr, variables + QStringList{"QT_QPA_PLATFORM="});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QVERIFY(r.out == offscreen.out);

        const Run copy = render({"--copy", in, "-o", path("copy.jpg")}, {}, nullptr,
                                QStringList{"DISPLAY=:99", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
        QCOMPARE(copy.exitCode, 1);
        QVERIFY2(copy.err.contains("the display :99 cannot be reached"), qPrintable(copy.err));
        QVERIFY(QFile::exists(path("copy.jpg")));
    }

    // Pieces that an earlier, longer run left under the same name are named in a warning;
    // a run that fails halfway takes back the pieces it wrote.
    void earlierPiecesAndFailedRuns() {
        QTemporaryDir dir;
        WriteFileBytes(dir.filePath("long.txt"), QStringLiteral("行\n").repeated(400).toUtf8());
        WriteFileBytes(dir.filePath("short.txt"), QStringLiteral("短\n").toUtf8());
        const auto pieces = [&](const char* input) {
            return render(
                {"--max-height", "2000", dir.filePath(input), "-o", dir.filePath("post.jpg")});
        };
        QCOMPARE(pieces("long.txt").exitCode, 0);
        QCOMPARE(QDir(dir.path()).entryList({"post-*"}).size(), 4);
        Run r = pieces("short.txt");
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(
            r.err.contains("from an earlier run, not of this text: " + dir.filePath("post-2.jpg") +
                           " … " + dir.filePath("post-4.jpg") + " (3 in all)"),
            qPrintable(r.err));

        // The second piece's name is a folder: the first piece goes again.
        QVERIFY(QDir(dir.path()).mkdir("fail-2.jpg"));
        r = render(
            {"--max-height", "2000", dir.filePath("long.txt"), "-o", dir.filePath("fail.jpg")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!QFileInfo::exists(dir.filePath("fail-1.jpg")));

        // A disk that fills up after a few pieces: a small tmpfs, mounted in a mount
        // namespace of the run's own (root only), leaves no piece behind.
        if (::geteuid() != 0)
            QSKIP("a full disk needs a mount of our own: root only");
        QVERIFY(QDir(dir.path()).mkdir("full"));
        QProcess full;
        full.start("unshare",
                   {"--mount", "bash", "-c",
                    "mount -t tmpfs -o size=64k tovex-full \"$1\" || exit 99; "
                    "\"$0\" --max-height 300 \"$2\" -o \"$1/pieces.jpg\"; echo \"exit $?\"; "
                    "ls -A \"$1\"",
                    QString::fromUtf8(BinaryDir) + "/tovex-render", dir.filePath("full"),
                    dir.filePath("long.txt")});
        QVERIFY(full.waitForFinished(60000));
        const QString said = QString::fromUtf8(full.readAllStandardError());
        QCOMPARE(QString::fromUtf8(full.readAllStandardOutput()), QStringLiteral("exit 1\n"));
        QVERIFY2(said.contains("No space left on device") || said.contains("设备上没有空间"),
                 qPrintable(said));
    }

    // Names in GBK bytes under a UTF-8 locale (from a Windows disk) all read alike once
    // decoded; each keeps its own bytes: its own picture, and the right file read.
    void namesInAnotherEncodingKeepTheirBytes() {
        QTemporaryDir dir;
        // 中文, 测试, 文章 in GBK; a\xff and a\xfe both read as "a\uFFFD".
        const QString script = QStringLiteral(
            "set -e; n=($'\\xd6\\xd0\\xce\\xc4' $'\\xb2\\xe2\\xca\\xd4' $'\\xce\\xc4\\xd5\\xc2'); "
            "for i in 0 1 2; do printf '第%s篇' $i > \"${n[$i]}.txt\"; \"$0\" \"${n[$i]}.txt\"; "
            "done; "
            "for i in 0 1 2; do cat \"${n[$i]}.jpg\" > picture$i.jpg; done; "
            "mkdir all; \"$0\" \"${n[@]/%/.txt}\" -o all; "
            "for i in 0 1 2; do cmp \"all/${n[$i]}.jpg\" picture$i.jpg; done; "
            "printf AAA > $'a\\xff.txt'; printf BBB > $'a\\xfe.txt'; "
            "\"$0\" $'a\\xff.txt' -o $'a\\xfe.txt'; cat $'a\\xfe.txt' > read.jpg; "
            // QTemporaryDir cannot name what is not UTF-8 to remove it.
            "LC_ALL=C find . -depth -name '*[! -~]*' -delete");
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start("bash", {"-c", script, QString::fromUtf8(BinaryDir) + "/tovex-render"});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        for (int i = 0; i < 3; ++i)
            QVERIFY(ReadFileBytes(dir.filePath(QStringLiteral("picture%1.jpg").arg(i))) ==
                    expectedJpeg(AppendFooter(QStringLiteral("第%1篇").arg(i)), windowText(),
                                 windowBase()));
        QVERIFY(ReadFileBytes(dir.filePath("read.jpg")) ==
                expectedJpeg(AppendFooter(QStringLiteral("AAA")), windowText(), windowBase()));
    }

    // Names a file system allows, however awkward: each text's picture beside it under its
    // own name, as bytes.
    void awkwardNames_data() {
        QTest::addColumn<QString>("name"); // as bash's $'...' writes it, without the extension
        QTest::newRow("GBK bytes") << "\\xd6\\xd0\\xce\\xc4";
        QTest::newRow("invalid UTF-8") << "a\\xff\\xfe";
        QTest::newRow("a line break") << "two\\nlines";
        QTest::newRow("a leading -") << "-dash";
        QTest::newRow("251 bytes, 255 with .txt") << QString(251, QLatin1Char('n'));
        QTest::newRow("80 Chinese characters and .txt")
            << QStringLiteral("\\xe9\\x95\\xbf").repeated(80);
    }
    void awkwardNames() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString script =
            QStringLiteral("set -e; n=$'%1'; printf '名字' > \"$n.txt\"; \"$0\" -- \"$n.txt\"; "
                           "cat -- \"$n.jpg\" > picture.jpg; rm -f -- \"$n.txt\" \"$n.jpg\"")
                .arg(name);
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start("bash", {"-c", script, QString::fromUtf8(BinaryDir) + "/tovex-render"});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QVERIFY(ReadFileBytes(dir.filePath("picture.jpg")) ==
                expectedJpeg(AppendFooter(QStringLiteral("名字")), windowText(), windowBase()));
    }

    // Many texts in one run: each picture as a run of its own would make it, beside its
    // text or in the folder -o names; one that fails is named and the rest still convert.
    void severalInputsInOneRun() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("out"));
        const QStringList texts{QStringLiteral("第一条：气温 25℃。"), QStringLiteral("第二条。"),
                                QStringLiteral("third")};
        QStringList inputs;
        for (int i = 0; i < texts.size(); ++i) {
            inputs << dir.filePath(QStringLiteral("post%1.txt").arg(i + 1));
            WriteFileBytes(inputs.last(), texts[i].toUtf8());
        }
        WriteFileBytes(dir.filePath("long.txt"), QByteArray(100001, 'a'));

        Run r = render(QStringList{inputs[0], dir.filePath("long.txt")} + inputs.mid(1) +
                           QStringList{"-o", dir.filePath("out")},
                       {}, "zh_CN.UTF-8");
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, "tovex-render: " + dir.filePath("long.txt") +
                            ": 文字太长！\ntovex-render: 共 4 段文字，转换了 3 段\n");
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY(ReadFileBytes(dir.filePath(QStringLiteral("out/post%1.jpg").arg(i + 1))) ==
                    expectedJpeg(AppendFooter(texts[i]), windowText(), windowBase()));

        QVERIFY(QDir(dir.path()).mkdir("dir"));
        r = render(inputs.mid(0, 1) + QStringList{"--output-dir", dir.filePath("dir")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(ReadFileBytes(dir.filePath("dir/post1.jpg")) ==
                ReadFileBytes(dir.filePath("out/post1.jpg")));

        // Standard input once among them: its picture to standard output.
        r = render({inputs[1], "-"}, texts[0].toUtf8());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out == expectedJpeg(AppendFooter(texts[0]), windowText(), windowBase()));

        r = render(inputs); // beside each text
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("post%1.jpg").arg(i + 1))));

        for (const QStringList& refused :
             {QStringList{inputs[0], "-", "-"}, QStringList{inputs[0], inputs[0]},
              QStringList{"--copy", inputs[0], inputs[1]},
              QStringList{inputs[0], inputs[1], "-o", dir.filePath("one.jpg")}}) {
            r = render(refused);
            QCOMPARE(r.exitCode, 2);
        }
    }

    void jpegChoices() {
        const QString in = path("utf8.txt");
        QCOMPARE(render({in, "-o", path("q.jpg")}).exitCode, 0);
        QCOMPARE(sampling(ReadFileBytes(path("q.jpg"))), QStringLiteral("22 11 11"));
        QCOMPARE(render({"--subsampling", "444", "--quality", "90", in, "-o", path("full.jpg")})
                     .exitCode,
                 0);
        QCOMPARE(sampling(ReadFileBytes(path("full.jpg"))), QStringLiteral("11 11 11"));
        QVERIFY(ReadFileBytes(path("full.jpg")).size() > ReadFileBytes(path("q.jpg")).size());

        // A budget just under the size at 75: the quality goes down in steps of 5.
        const qsizetype at75 = ReadFileBytes(path("q.jpg")).size();
        const Run r =
            render({"--max-bytes", QString::number(at75 - 1), in, "-o", path("budget.jpg")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(
            r.err.contains(QStringLiteral("quality 70, so that every picture is at most %1 bytes")
                               .arg(at75 - 1)),
            qPrintable(r.err));
        QVERIFY(ReadFileBytes(path("budget.jpg")).size() < at75);
    }

    void optionsReachThePicture() {
        const QByteArray expected =
            expectedJpeg(QStringLiteral("第一行\n第二行 Latin"), QColor(0x12, 0x34, 0x56),
                         QColor(0xFE, 0xDC, 0xBA));
        const Run r = render({"--no-footer", "--color", "#123456", "--background", "#fedcba",
                              "--encoding", "gbk", path("gbk.txt"), "-o", path("o.jpg")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(ReadFileBytes(path("o.jpg")), expected);
    }
};

QTEST_MAIN(TestTovexRender)
#include "TestTovexRender.moc"
