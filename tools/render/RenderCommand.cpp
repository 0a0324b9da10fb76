// tovex-render's work: the window's picture of a text, made without a window, for
// scripts; and the choices a publisher needs beyond the window's one picture: several
// pictures within a platform's limits, cards of a fixed shape, PNG, the quality, presets,
// the clipboard. The text goes through the same length limit, footer rule, layout and
// JPEG encoding as "开始转换".
#include "tools/render/RenderCommand.h"

#include "communal/AnsiText.h"
#include "communal/BuildSettings.h"
#include "communal/Conversion.h"
#include "communal/FileErrors.h"
#include "communal/FileWriting.h"
#include "communal/Fonts.h"
#include "communal/TovexError.h"
#include "communal/render/JpegWriter.h"
#include "communal/render/MemoLayout.h"
#include "communal/render/PictureSplit.h"
#include "communal/render/PngWriter.h"
#include "communal/render/TextPicture.h"
#include "tools/ArgumentBytes.h"
#include "tools/render/Presets.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMap>
#include <QPalette>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <QTranslator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {
// The context of the command's translations (translations/tovex-render_zh_CN.ts).
struct TovexRender {
    Q_DECLARE_TR_FUNCTIONS(TovexRender)
};

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// More input than this cannot fit the length limit in any encoding that is read: UTF-16
// takes at most 2 bytes per counted byte, UTF-8 at most 1.5, GB18030 1; a byte-order mark
// adds up to 3. Reading stops there, whatever the input's size.
constexpr qint64 MaxInputBytes = 2 * MaxConvertedBytes + 3;

// Every end of the command before its work is done: usage errors, failures, and --help,
// --version and --list-presets with their text for standard output.
struct CommandEnd {
    int exitCode;
    QString message; // for standard error, or for standard output when exitCode is 0
};

struct Options {
    QStringList inputs; // as given; render() works on one, `input`
    QString input;
    QByteArray inputName;        // the input's name as given, bytes that need not be UTF-8
    QByteArray outputName;       // -o's name as given, bytes; empty as output is
    bool outputIsFolder = false; // --output-dir: the pictures go into it under their names
    QString output;              // empty: beside the input, or standard output for input "-"
    QFont font;
    qreal scale = 1;
    std::optional<QColor> color;
    std::optional<QColor> background;
    bool footer = true;
    QString encoding; // empty: UTF-8 unless the bytes are not valid UTF-8
    std::optional<int> maxHeight;
    bool number = false;
    PictureEncoding picture;
    qint64 maxBytes = 0;
    std::optional<std::pair<int, int>> card; // width : height of every piece
    const RenderPreset* preset = nullptr;
    bool copy = false;
};

[[noreturn]] void usageError(const QString& message) {
    throw CommandEnd{ExitUsage, message + QLatin1Char('\n') +
                                    TovexRender::tr("(tovex-render --help lists the options)")};
}

[[noreturn]] void failure(const QString& message) {
    throw CommandEnd{ExitFailure, message};
}

QColor parseColor(const QString& text) {
    const QColor color = QColor::fromString(text);
    if (!text.startsWith(QLatin1Char('#')) || text.size() != 7 || !color.isValid())
        usageError(TovexRender::tr("not a colour #RRGGBB: %1").arg(text));
    return color;
}

int parseInt(const QString& text, const QString& option, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        usageError(TovexRender::tr("--%1 takes a whole number from %2 to %3")
                       .arg(option)
                       .arg(low)
                       .arg(high));
    return value;
}

// "5M", "800K", "5MiB", "1048576": decimal K and M as platforms count them, KiB and MiB binary.
qint64 parseSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(K|M|KiB|MiB)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    bool ok = false;
    const qint64 number = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
    const QString unit = m.captured(2).toLower();
    const qint64 factor = unit == QLatin1String("k")     ? 1000
                          : unit == QLatin1String("m")   ? 1000 * 1000
                          : unit == QLatin1String("kib") ? 1024
                          : unit == QLatin1String("mib") ? 1024 * 1024
                                                         : 1;
    if (!ok || number <= 0 || number > std::numeric_limits<qint64>::max() / factor)
        usageError(TovexRender::tr("--max-bytes takes a size above 0 such as 5M, 800K or 1048576"));
    return number * factor;
}

QString presetList() {
    QString list;
    for (const RenderPreset& p : RenderPresets()) {
        QString options =
            QStringLiteral("--scale %1 --max-height %2").arg(p.scale).arg(p.maxHeight);
        if (p.maxBytes)
            options += QStringLiteral(" --max-bytes %1").arg(p.maxBytes);
        if (p.cardWidth)
            options += QStringLiteral(" --card %1:%2").arg(p.cardWidth).arg(p.cardHeight);
        if (p.numbered)
            options += QStringLiteral(" --number");
        list += QStringLiteral("%1\t%2\t(%3)\n")
                    .arg(p.name, options, TovexRender::tr(p.purpose.toUtf8().constData()));
    }
    return list;
}

// "3:4" as a card's width and height.
std::pair<int, int> parseCard(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([1-9]\\d{0,2}):([1-9]\\d{0,2})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        usageError(TovexRender::tr("--card takes a shape such as 3:4"));
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

// A name as messages show it; the bytes stay what the system has.
QString shown(const QByteArray& name) {
    return QFile::decodeName(name);
}

// A file name cut as QFileInfo cuts it (path, complete base name), on the bytes: a name in
// another encoding than the locale's (GBK under UTF-8) keeps them, and two such names that
// would read alike stay two.
struct NameParts {
    QByteArray folder; // "." for a name without one
    QByteArray base;   // without the last extension
};
NameParts partsOf(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray file = name.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf('.');
    return {slash < 0    ? QByteArray(".")
            : slash == 0 ? QByteArray("/")
                         : name.left(slash),
            dot < 0 ? file : file.left(dot)};
}

QByteArray extensionOf(const Options& o) {
    return o.picture.format == PictureFormat::Png ? QByteArray("png") : QByteArray("jpg");
}

// Where the picture of one of several inputs goes: beside it (empty), or into the folder
// -o names, under the input's name with the format's extension.
QByteArray outputOfOneOf(const Options& o, const QByteArray& input) {
    if (o.outputName.isEmpty())
        return QByteArray();
    return o.outputName + '/' + partsOf(input).base + '.' + extensionOf(o);
}

// The stem of a picture's name, absolute, for telling whether two are one.
QByteArray absoluteStem(const QByteArray& folder, const QByteArray& base) {
    QByteArray path = folder + '/' + base;
    while (path.startsWith("./"))
        path = path.mid(2);
    return path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
}

// Several inputs, each converted as if it were given alone: standard input once at most
// (its picture to standard output), no single output name, no clipboard, and no two inputs
// whose pictures would have one name.
void checkSeveralInputs(const Options& o, const QList<QByteArray>& inputs) {
    if (o.inputs.count(QStringLiteral("-")) > 1)
        usageError(TovexRender::tr("standard input (-) can be given once"));
    if (o.copy)
        usageError(TovexRender::tr("--copy takes one input"));
    struct stat folder {};
    if (!o.outputName.isEmpty() &&
        (::stat(o.outputName.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode)))
        usageError(TovexRender::tr("with several inputs, -o names the folder for their pictures"));
    QMap<QByteArray, QByteArray> pictures;
    for (const QByteArray& input : inputs) {
        if (input == "-")
            continue; // its picture goes to standard output
        const QByteArray folderOfPicture =
            o.outputName.isEmpty() ? partsOf(input).folder : o.outputName;
        const QByteArray stem = absoluteStem(folderOfPicture, partsOf(input).base);
        if (pictures.contains(stem))
            usageError(TovexRender::tr("%1 and %2 would give pictures of one name")
                           .arg(shown(pictures.value(stem)), shown(input)));
        pictures.insert(stem, input);
    }
}

Options parseArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(TovexRender::tr(
        "Makes the picture that tovex's \"开始转换\" makes of a text: the same length limit, "
        "footer, layout and JPEG encoding, without a window. INPUT is a text file, or - for "
        "standard input (a byte-order mark chooses UTF-8 or UTF-16; without one UTF-8 unless "
        "it is not valid UTF-8, then GBK/GB18030). The picture goes beside the input as "
        "INPUT.jpg unless -o says otherwise; for input - to standard output."));
    const QCommandLineOption help({"h", "help"}, TovexRender::tr("Displays this help."));
    const QCommandLineOption version({"v", "version"}, TovexRender::tr("Displays the version."));
    const QCommandLineOption output({"o", "output"},
                                    TovexRender::tr("Write FILE (- for standard output)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption outputDir(
        "output-dir",
        TovexRender::tr("Write each picture into DIR under its text's name (for several inputs "
                        "-o DIR does the same)."),
        QStringLiteral("DIR"));
    const QCommandLineOption font("font", TovexRender::tr("Font family (default Tahoma)."),
                                  QStringLiteral("FAMILY"),
                                  QString::fromLatin1(DefaultTextBoxFace));
    const QCommandLineOption size("size", TovexRender::tr("Font size in pixels (default 14)."),
                                  QStringLiteral("PIXELS"),
                                  QString::number(DefaultTextBoxPixelSize));
    const QCommandLineOption bold("bold", TovexRender::tr("Bold."));
    const QCommandLineOption italic("italic", TovexRender::tr("Italic."));
    const QCommandLineOption underline("underline", TovexRender::tr("Underlined."));
    const QCommandLineOption strikeout("strikeout", TovexRender::tr("Struck out."));
    const QCommandLineOption color("color", TovexRender::tr("Text colour (default the window's)."),
                                   QStringLiteral("#RRGGBB"));
    const QCommandLineOption background("background", TovexRender::tr("Background colour."),
                                        QStringLiteral("#RRGGBB"));
    const QCommandLineOption scale("scale",
                                   TovexRender::tr("Pixel ratio, 0.5 to 4: the window's picture "
                                                   "on a screen of that density (default 1)."),
                                   QStringLiteral("RATIO"));
    const QCommandLineOption noFooter("no-footer",
                                      TovexRender::tr("Leave out the three footer lines."));
    const QCommandLineOption encoding("encoding", TovexRender::tr("Input encoding: gbk or utf-8."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption maxHeight(
        "max-height",
        TovexRender::tr("Several pictures of at most PIXELS each, NAME-1 ... NAME-N, cut between "
                        "lines, at a paragraph's end where one falls in a piece's last quarter."),
        QStringLiteral("PIXELS"));
    const QCommandLineOption card(
        "card",
        TovexRender::tr("Pictures of one shape, WIDTH:HEIGHT such as 3:4: cut to that height and "
                        "filled up with the background."),
        QStringLiteral("SHAPE"));
    const QCommandLineOption number(
        "number", TovexRender::tr("Write \"i/N\" small in each picture's bottom band."));
    const QCommandLineOption format(
        "format", TovexRender::tr("jpg or png (default from the output's name, else jpg)."),
        QStringLiteral("FORMAT"));
    const QCommandLineOption quality(
        "quality", TovexRender::tr("JPEG quality, 1 to 100 (default 75)."), QStringLiteral("Q"));
    const QCommandLineOption subsampling(
        "subsampling", TovexRender::tr("JPEG chroma sampling: 420 (default) or 444."),
        QStringLiteral("MODE"));
    const QCommandLineOption maxBytes(
        "max-bytes",
        TovexRender::tr("Lower the JPEG quality in steps of 5, not below 40, until every picture "
                        "is at most SIZE (5M, 800K: decimal; 5MiB: binary)."),
        QStringLiteral("SIZE"));
    const QCommandLineOption preset("preset",
                                    TovexRender::tr("A named set of the options above (see "
                                                    "--list-presets); options given as well win."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption listPresets("list-presets",
                                         TovexRender::tr("List the presets and exit."));
    const QCommandLineOption copy(
        "copy", TovexRender::tr("Also put the (first) picture on the desktop's clipboard."));
    parser.addOptions({help,        version,    output, outputDir,   font,
                       size,        bold,       italic, underline,   strikeout,
                       color,       background, scale,  noFooter,    encoding,
                       maxHeight,   card,       number, format,      quality,
                       subsampling, maxBytes,   preset, listPresets, copy});
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 TovexRender::tr("The text file, or -. Several text files are "
                                                 "converted in one run, side by side on every "
                                                 "core, each picture beside its text or in the "
                                                 "folder -o names."),
                                 QStringLiteral("INPUT..."));
    if (!parser.parse(arguments))
        usageError(parser.errorText());
    if (parser.isSet(help))
        throw CommandEnd{0, parser.helpText()};
    if (parser.isSet(version))
        throw CommandEnd{
            0, QStringLiteral("tovex-render %1\n").arg(QLatin1String(BuildSettings::Version))};
    if (parser.isSet(listPresets))
        throw CommandEnd{0, presetList()};
    const QStringList inputs = parser.positionalArguments();
    if (inputs.isEmpty())
        usageError(TovexRender::tr("no input"));

    Options o;
    o.inputs = inputs;
    o.input = inputs.first();
    o.inputName = QFile::encodeName(o.input);
    o.output = parser.value(output);
    if (parser.isSet(outputDir)) {
        if (parser.isSet(output))
            usageError(TovexRender::tr("-o and --output-dir: give one of them"));
        o.output = parser.value(outputDir);
        o.outputIsFolder = true;
    }
    o.outputName = QFile::encodeName(o.output);
    if (parser.isSet(preset)) {
        o.preset = FindRenderPreset(parser.value(preset));
        if (!o.preset)
            usageError(TovexRender::tr("unknown preset %1; --list-presets lists them")
                           .arg(parser.value(preset)));
        o.scale = o.preset->scale;
        o.maxHeight = o.preset->maxHeight;
        o.maxBytes = o.preset->maxBytes;
        o.number = o.preset->numbered;
        if (o.preset->cardWidth)
            o.card = std::pair{o.preset->cardWidth, o.preset->cardHeight};
    }
    o.font = QFont(parser.value(font));
    o.font.setPixelSize(parseInt(parser.value(size), QStringLiteral("size"), 1, 1000));
    o.font.setBold(parser.isSet(bold));
    o.font.setItalic(parser.isSet(italic));
    o.font.setUnderline(parser.isSet(underline));
    o.font.setStrikeOut(parser.isSet(strikeout));
    if (parser.isSet(color))
        o.color = parseColor(parser.value(color));
    if (parser.isSet(background))
        o.background = parseColor(parser.value(background));
    if (parser.isSet(scale)) {
        bool ok = false;
        o.scale = parser.value(scale).toDouble(&ok);
        if (!ok || !std::isfinite(o.scale) || o.scale < 0.5 || o.scale > 4)
            usageError(TovexRender::tr("--scale takes a pixel ratio from 0.5 to 4"));
    }
    o.footer = !parser.isSet(noFooter);
    o.encoding = parser.value(encoding).toLower();
    if (!o.encoding.isEmpty() && o.encoding != QLatin1String("gbk") &&
        o.encoding != QLatin1String("utf-8"))
        usageError(TovexRender::tr("--encoding is gbk or utf-8"));
    if (parser.isSet(maxHeight))
        o.maxHeight = parseInt(parser.value(maxHeight), QStringLiteral("max-height"), 1, 65500);
    if (parser.isSet(card))
        o.card = parseCard(parser.value(card));
    o.number = o.number || parser.isSet(number);
    QString formatName = parser.value(format).toLower();
    if (formatName.isEmpty())
        formatName = QFileInfo(o.output).suffix().toLower() == QLatin1String("png")
                         ? QStringLiteral("png")
                         : QStringLiteral("jpg");
    if (formatName != QLatin1String("jpg") && formatName != QLatin1String("png"))
        usageError(TovexRender::tr("--format is jpg or png"));
    o.picture.format =
        formatName == QLatin1String("png") ? PictureFormat::Png : PictureFormat::Jpeg;
    if (parser.isSet(quality))
        o.picture.jpeg.quality = parseInt(parser.value(quality), QStringLiteral("quality"), 1, 100);
    const QString sampling = parser.value(subsampling);
    if (!sampling.isEmpty() && sampling != QLatin1String("420") && sampling != QLatin1String("444"))
        usageError(TovexRender::tr("--subsampling is 420 or 444"));
    o.picture.jpeg.fullChroma = sampling == QLatin1String("444");
    if (parser.isSet(maxBytes))
        o.maxBytes = parseSize(parser.value(maxBytes));
    if (o.maxBytes > 0 && o.picture.format == PictureFormat::Png)
        usageError(parser.isSet(maxBytes)
                       ? TovexRender::tr("--max-bytes works on JPEG quality; it does not apply "
                                         "to PNG")
                       : TovexRender::tr("preset %1 keeps every picture under %2 bytes by JPEG "
                                         "quality, which a PNG does not have: write a .jpg")
                             .arg(o.preset->name)
                             .arg(o.maxBytes));
    if ((o.maxHeight || o.card) &&
        (o.output == QLatin1String("-") || (o.output.isEmpty() && o.input == QLatin1String("-"))))
        usageError(TovexRender::tr("several pictures cannot go to standard output: give -o NAME"));
    o.copy = parser.isSet(copy);
    return o;
}

QString withBoxLineBreaks(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The text as the box would hold it: "\n" line breaks. Unless an encoding is named, a
// byte-order mark chooses UTF-8, UTF-16LE (what Windows Notepad saves as "Unicode") or
// UTF-16BE.
QString decodeText(const QByteArray& bytes, const QString& encoding) {
    if (encoding.isEmpty()) {
        for (const auto& [mark, kind] :
             {std::pair{QByteArrayView("\xFF\xFE"), QStringDecoder::Utf16LE},
              std::pair{QByteArrayView("\xFE\xFF"), QStringDecoder::Utf16BE}}) {
            if (bytes.startsWith(mark)) {
                QStringDecoder decoder(kind);
                return withBoxLineBreaks(decoder.decode(QByteArrayView(bytes).sliced(2)));
            }
        }
    }
    if (encoding != QLatin1String("gbk")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError() || encoding == QLatin1String("utf-8")) {
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            return withBoxLineBreaks(text);
        }
    }
    return FromAnsiBytes(bytes).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Reads the input, at most MaxInputBytes + 1 bytes. The name is opened as the bytes given,
// so that a name in another encoding than the locale's (GBK from a Windows disk) opens.
QByteArray readInput(const Options& o, int standardInputFd, FileId& identity) {
    const bool standardInput = o.input == QLatin1String("-");
    const int fd =
        standardInput ? standardInputFd : ::open(o.inputName.constData(), O_RDONLY | O_CLOEXEC);
    const auto failed = [&](const char* action, int error) {
        if (standardInput)
            throw TovexError(TovexRender::tr("Cannot read standard input.") + QLatin1Char(' ') +
                             SystemReason(error));
        throw FileError(QString::fromLatin1(action), o.input, SystemReason(error));
    };
    if (fd < 0 || (standardInput && ::fcntl(fd, F_GETFD) < 0))
        failed("Cannot open file", errno);
    identity = FileId::of(fd);
    QByteArray bytes(MaxInputBytes + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    int error = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        filled += got;
    }
    if (!standardInput)
        ::close(fd);
    if (error != 0)
        failed("Cannot read file", error);
    bytes.truncate(filled);
    return bytes;
}
// Where the pictures go: one file, or NAME-1.ext ... NAME-N.ext with N's digits.
QList<QByteArray> outputNames(const Options& o, int pieces) {
    QByteArray name = o.outputName;
    if (name.isEmpty()) {
        if (o.input == QLatin1String("-")) {
            if (pieces > 1)
                usageError(
                    TovexRender::tr("several pictures cannot go to standard output: give -o NAME"));
            return {QByteArray("-")};
        }
        const NameParts input = partsOf(o.inputName);
        name = input.folder + '/' + input.base + '.' + extensionOf(o);
    }
    if (!o.maxHeight && !o.card)
        return {name};
    const NameParts parts = partsOf(name);
    const int digits = QString::number(pieces).size();
    QList<QByteArray> names;
    for (int i = 1; i <= pieces; ++i)
        names << parts.folder + '/' + parts.base + '-' +
                     QByteArray::number(i).rightJustified(digits, '0') + '.' + extensionOf(o);
    return names;
}

// Where a picture goes: a file, made in one piece in place of what had its name (a link
// is replaced, not followed); standard output; or a stream that already exists, a
// terminal, /dev/null, a FIFO, which is written to and never replaced.
enum class OutputKind { File, StandardOutput, Stream };

OutputKind outputKind(const QByteArray& path) {
    if (path == "-" || path == "/dev/stdout")
        return OutputKind::StandardOutput;
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return OutputKind::File; // a new file, or a failure that writing reports
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        return OutputKind::Stream;
    if (S_ISBLK(status.st_mode))
        usageError(
            TovexRender::tr("%1 is a disk; the picture is not written onto it").arg(shown(path)));
    return OutputKind::File;
}

// The input may be reached by another name: a symbolic link to it, a folder's link or
// "..", a hard link. Whatever name leads to the input's own file is refused.
void refuseToOverwriteInput(const Options& o, const QList<QByteArray>& names) {
    struct stat input {};
    if (o.input == QLatin1String("-") || ::stat(o.inputName.constData(), &input) != 0 ||
        !S_ISREG(input.st_mode))
        return;
    for (const QByteArray& name : names) {
        struct stat output {};
        if (outputKind(name) == OutputKind::File && ::stat(name.constData(), &output) == 0 &&
            output.st_dev == input.st_dev && output.st_ino == input.st_ino)
            usageError(TovexRender::tr("the picture %1 would overwrite its input %2")
                           .arg(shown(name), o.input));
    }
}

void writeAll(int fd, const QByteArray& bytes, const QString& name) {
    if (const int error = WriteAllToDescriptor(fd, bytes))
        throw TovexError(TovexRender::tr("Cannot write %1. %2").arg(name, SystemReason(error)));
}

// Streams are checked once open, by what they are then: standard output appended to the
// input ("-o - >> in.txt"), or a name that was a device when looked at and leads to a file
// (the input, say) by the time it is opened.
void writeOutput(const QByteArray& name, const QByteArray& bytes, int standardOutput,
                 const FileId& input, const QString& inputName) {
    const QString path = shown(name);
    switch (outputKind(name)) {
    case OutputKind::StandardOutput:
        if (FileId::of(standardOutput).is(input))
            usageError(TovexRender::tr("the picture %1 would overwrite its input %2")
                           .arg(TovexRender::tr("to standard output"), inputName));
        writeAll(standardOutput, bytes, TovexRender::tr("to standard output"));
        return;
    case OutputKind::Stream: {
        const int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            throw TovexError(
                TovexRender::tr("Cannot write \"%1\". %2").arg(path, SystemReason(errno)));
        const FileId opened = FileId::of(fd);
        if (opened.known) {
            ::close(fd);
            if (opened.is(input))
                usageError(TovexRender::tr("the picture %1 would overwrite its input %2")
                               .arg(path, inputName));
            throw TovexError(
                TovexRender::tr("%1 changed into a file while it was opened; nothing was written")
                    .arg(path));
        }
        try {
            writeAll(fd, bytes, QStringLiteral("\"%1\"").arg(path));
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        return;
    }
    case OutputKind::File:
        if (!WriteFileInOnePiece(name, bytes, input))
            usageError(TovexRender::tr("the picture %1 would overwrite its input %2")
                           .arg(path, inputName));
        return;
    }
}

void tell(const RenderIo& io, const QString& message) {
    if (io.reportError)
        io.reportError(QStringLiteral("tovex-render: ") + message);
}

// Writes every piece; when one fails, the pieces of this run written before it are taken
// away again, so that a failed run leaves no part of a set.
void writeAllOutputs(const QList<QByteArray>& names, const std::vector<QByteArray>& files,
                     const RenderIo& io, const FileId& input, const QString& inputName) {
    QList<QByteArray> written;
    try {
        for (size_t i = 0; i < files.size(); ++i) {
            const QByteArray& name = names[static_cast<qsizetype>(i)];
            writeOutput(name, files[i], io.standardOutput, input, inputName);
            if (outputKind(name) == OutputKind::File)
                written.append(name);
            if (io.progress && name != "-")
                tell(io, TovexRender::tr("wrote %1").arg(shown(name)));
        }
    } catch (...) {
        if (files.size() > 1)
            for (const QByteArray& name : written)
                ::unlink(name.constData());
        throw;
    }
}

// Numbered pictures beside this run's that an earlier run of the same name left (a longer
// text, or another count of digits): they are not this text's, and nothing says so but
// their date. In the order of their numbers.
QStringList earlierPieces(const Options& o, const QList<QByteArray>& nativeNames) {
    QStringList names;
    for (const QByteArray& name : nativeNames) {
        names.append(shown(name));
        if (QFile::encodeName(names.last()) != name)
            return {}; // a name the locale cannot spell: another would read alike
    }
    if ((!o.maxHeight && !o.card) || names.isEmpty() || names.front() == QLatin1String("-"))
        return {};
    const QFileInfo first(names.front());
    const QString stem = first.completeBaseName().section(QLatin1Char('-'), 0, -2);
    const QRegularExpression numbered(
        QStringLiteral("^%1-([0-9]+)\\.%2$")
            .arg(QRegularExpression::escape(stem), QRegularExpression::escape(first.suffix())));
    QMap<qlonglong, QString> found;
    for (const QString& entry : QDir(first.path()).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = numbered.match(entry);
        const QString path = first.path() + QLatin1Char('/') + entry;
        if (match.hasMatch() && !names.contains(path))
            found.insert(match.captured(1).toLongLong(), path);
    }
    return found.values();
}

// Every piece as a file's bytes; with a byte budget, the JPEG quality is lowered in steps
// of 5 down to 40 until every piece fits.
std::vector<QByteArray> encodePieces(const TextPicture& picture,
                                     const std::vector<PicturePiece>& pieces, Options& o) {
    constexpr int lowestQuality = 40;
    for (;;) {
        std::vector<QByteArray> files;
        bool fits = true;
        for (const PicturePiece& piece : pieces) {
            files.push_back(EncodePicturePiece(picture, piece, o.picture));
            fits = fits && (o.maxBytes == 0 || files.back().size() <= o.maxBytes);
        }
        if (fits)
            return files;
        if (o.picture.jpeg.quality <= lowestQuality)
            throw TovexError(TovexRender::tr("even at quality %1 a picture is larger than %2 "
                                             "bytes; try a smaller --max-height or --scale")
                                 .arg(o.picture.jpeg.quality)
                                 .arg(o.maxBytes));
        o.picture.jpeg.quality = std::max(lowestQuality, o.picture.jpeg.quality - 5);
    }
}

// Pieces must hold one line with the margins, and the footer's lines together.
void refuseTooShortPieces(const TextPicture& picture, const Options& o, int height) {
    const auto tooShort = [&](const QString& what, int needed) {
        const QString pieces = o.card ? TovexRender::tr("--card %1:%2 makes pictures %3 pixels "
                                                        "tall")
                                            .arg(o.card->first)
                                            .arg(o.card->second)
                                            .arg(height)
                                      : TovexRender::tr("pieces of at most %1 pixels").arg(height);
        usageError(
            TovexRender::tr("%1: too short for %2 (%3 pixels)").arg(pieces, what).arg(needed));
    };
    const int oneLine = picture.heightOf({0, 1, {}});
    if (height < oneLine)
        tooShort(TovexRender::tr("one line of text"), oneLine);
    const int footerLines = picture.displayLines() - picture.firstLineOfLastParagraphs(3);
    const int footer = picture.heightOf({0, footerLines, {}});
    if (o.footer && height < footer)
        tooShort(
            TovexRender::tr("the footer's %1 lines; --no-footer leaves them out").arg(footerLines),
            footer);
}

// The pieces of the picture: the whole, cut to a height, or cards of one shape.
std::vector<PicturePiece> piecesOf(const TextPicture& picture, const Options& o) {
    std::optional<int> maxHeight = o.maxHeight;
    int cardHeight = 0;
    if (o.card) {
        cardHeight = picture.width() * o.card->second / o.card->first;
        maxHeight = std::min(maxHeight.value_or(cardHeight), cardHeight);
    }
    std::vector<PicturePiece> pieces{picture.whole()};
    if (maxHeight)
        refuseTooShortPieces(picture, o, *maxHeight);
    if (maxHeight)
        pieces = SplitPicture(
            picture, *maxHeight,
            o.footer ? picture.firstLineOfLastParagraphs(3) : picture.displayLines(), o.number);
    else if (o.number)
        pieces.front().label = QStringLiteral("1/1");
    for (PicturePiece& piece : pieces)
        piece.minHeight = cardHeight;
    return pieces;
}

QString formatName(PictureFormat format) {
    return format == PictureFormat::Png ? QStringLiteral("PNG") : QStringLiteral("JPEG");
}

// A picture taller than its format can hold is cut into pieces at that height, as
// --max-height would cut it, so that every text within the length limit converts. Returns
// whether it had to be.
bool cutAtFormatLimit(const TextPicture& picture, Options& o) {
    const int limit = o.picture.format == PictureFormat::Png ? PngMaxSide : JpegMaxSide;
    if (o.maxHeight || o.card || picture.height() <= limit)
        return false;
    if (o.output == QLatin1String("-") || (o.output.isEmpty() && o.input == QLatin1String("-")))
        usageError(TovexRender::tr("several pictures cannot go to standard output: give -o NAME"));
    o.maxHeight = limit;
    return true;
}

// What the pictures of all texts share, settled once before any is converted: Tahoma from
// Wine's files where fontconfig lacks it, the font's family, the window's colours.
void settleLook(Options& o) {
    EnsureTahoma();
    if (!QFontDatabase::hasFamily(o.font.family()))
        usageError(TovexRender::tr("unknown font family \"%1\"").arg(o.font.family()));
    const QPalette palette = QGuiApplication::palette();
    o.color = o.color.value_or(palette.color(QPalette::Text));
    o.background = o.background.value_or(palette.color(QPalette::Base));
}

int render(Options o, RenderIo& io) {
    FileId input;
    const QByteArray bytes = readInput(o, io.standardInput, input);
    if (bytes.size() > MaxInputBytes)
        failure(QString::fromUtf16(TooLongMessage));
    QString text = decodeText(bytes, o.encoding);
    if (!FitsLengthLimit(text))
        failure(QString::fromUtf16(TooLongMessage));
    if (o.footer)
        text = AppendFooter(text);

    TextPictureSource source;
    source.text = text;
    // A font of this text's own: Qt loads a font's faces into the font object on first use,
    // which texts converted side by side must not share.
    source.font = TextBoxFont(o.font);
    source.textColor = o.color.value();
    source.backgroundColor = o.background.value();
    source.width = MemoTextAreaWidth();
    source.pixelRatio = o.scale;
    if (o.card) {
        // Cards: even margins of a line's pitch around the text, which wraps as in the box,
        // and a bottom band that holds the page number below it.
        const int pitch = MemoLineHeight(source.font);
        source.inset = pitch;
        source.bottomBand = 3 * pitch;
    }
    if (io.progress)
        tell(io, TovexRender::tr("rendering..."));

    const TextPicture picture(source);
    const bool tooTall = cutAtFormatLimit(picture, o);
    const std::vector<PicturePiece> pieces = piecesOf(picture, o);
    if (tooTall)
        tell(io, TovexRender::tr("the picture would be %1 pixels tall, more than a %2 can be: "
                                 "written as %3 pictures cut between lines")
                     .arg(picture.height())
                     .arg(formatName(o.picture.format))
                     .arg(pieces.size()));
    const QList<QByteArray> names = outputNames(o, static_cast<int>(pieces.size()));
    refuseToOverwriteInput(o, names);

    const int askedQuality = o.picture.jpeg.quality;
    const std::vector<QByteArray> files = encodePieces(picture, pieces, o);
    if (o.picture.jpeg.quality != askedQuality)
        tell(io, TovexRender::tr("quality %1, so that every picture is at most %2 bytes")
                     .arg(o.picture.jpeg.quality)
                     .arg(o.maxBytes));
    writeAllOutputs(names, files, io, input, o.input);
    if (const QStringList earlier = earlierPieces(o, names); !earlier.isEmpty())
        tell(io, TovexRender::tr("pictures of this name from an earlier run, not of this text: "
                                 "%1 (%2 in all)")
                     .arg(earlier.size() == 1
                              ? earlier.front()
                              : earlier.front() + QStringLiteral(" … ") + earlier.back())
                     .arg(earlier.size()));
    if (const QString missing = picture.undrawableCharacters(); !missing.isEmpty())
        tell(io, TovexRender::tr("no installed font draws %1: the picture shows boxes there")
                     .arg(missing));
    const int count = static_cast<int>(files.size());
    if (o.preset && o.preset->picturesPerPost > 0 && count > o.preset->picturesPerPost)
        tell(io, TovexRender::tr("%1 pictures, more than one post on %2 takes (at most %3)")
                     .arg(count)
                     .arg(o.preset->platform)
                     .arg(o.preset->picturesPerPost));
    if (o.copy) {
        PictureEncoding png;
        png.format = PictureFormat::Png;
        const QByteArray pngBytes = o.picture.format == PictureFormat::Png
                                        ? files.front()
                                        : EncodePicturePiece(picture, pieces.front(), png);
        const QByteArray jpegBytes =
            o.picture.format == PictureFormat::Jpeg ? files.front() : QByteArray();
        const QString error = io.copyToClipboard ? io.copyToClipboard(pngBytes, jpegBytes)
                                                 : TovexRender::tr("there is no clipboard here");
        if (!error.isEmpty())
            failure(
                TovexRender::tr("the picture is written but not on the clipboard: %1").arg(error));
    }
    return 0;
}

void writeText(int fd, const QString& text) {
    writeAll(fd, text.toUtf8(), QStringLiteral("to standard output"));
}
} // namespace

namespace {
// The shared layers word their errors as the window shows them; the tool says the same in
// its user's language.
QString inUsersLanguage(const QString& message) {
    static const char* const heads[] = {
        QT_TRANSLATE_NOOP("TovexRender", "Cannot create file"),
        QT_TRANSLATE_NOOP("TovexRender", "Cannot open file"),
        QT_TRANSLATE_NOOP("TovexRender", "Cannot read file"),
        QT_TRANSLATE_NOOP("TovexRender", "PNG error:"),
        QT_TRANSLATE_NOOP("TovexRender", "JPEG error"),
    };
    for (const char* head : heads)
        if (message.startsWith(QLatin1String(head)))
            return TovexRender::tr(head) + message.mid(qsizetype(qstrlen(head)));
    return message;
}
} // namespace

namespace {
// What the conversion of one text of several said, and how it ended.
struct Outcome {
    QStringList messages;
    int exitCode = 0;
};

// Converts one text of several as if it were given alone; what it says is kept for the
// report, which goes out in the inputs' order.
Outcome renderOne(const Options& options, const QString& input, const ArgumentBytes& arguments,
                  const RenderIo& io) {
    Options one = options;
    one.inputName = arguments.bytesOf(input);
    one.input = shown(one.inputName);
    // Standard input's picture goes to standard output, as when it is the one input.
    one.outputName =
        input == QLatin1String("-") ? QByteArray() : outputOfOneOf(options, one.inputName);
    one.output = shown(one.outputName);
    Outcome outcome;
    RenderIo own = io;
    own.reportError = [&](const QString& message) { outcome.messages.append(message); };
    const auto failed = [&](const QString& message, int exitCode) {
        tell(own, one.input + QStringLiteral(": ") + message);
        outcome.exitCode = exitCode;
    };
    try {
        render(one, own);
    } catch (const CommandEnd& end) {
        failed(end.message.section(QLatin1Char('\n'), 0, 0), end.exitCode);
    } catch (const TovexError& e) {
        failed(inUsersLanguage(e.message()), ExitFailure);
    } catch (const std::exception& e) {
        failed(QString::fromLocal8Bit(e.what()), ExitFailure);
    }
    return outcome;
}

// The texts of one run, taken one at a time by the threads that convert them, and what
// became of each, in the inputs' order.
class Batch {
public:
    explicit Batch(qsizetype count)
        : m_outcomes(static_cast<size_t>(count)) {}

    // The next text no thread has taken, or -1 when none is left.
    qsizetype take() {
        const qsizetype next = m_next.fetch_add(1);
        return next < static_cast<qsizetype>(m_outcomes.size()) ? next : -1;
    }
    void done(qsizetype index, Outcome outcome) {
        const std::lock_guard lock(m_mutex);
        m_outcomes[static_cast<size_t>(index)] = std::move(outcome);
        m_changed.notify_all();
    }
    Outcome waitFor(qsizetype index) {
        std::unique_lock lock(m_mutex);
        auto& outcome = m_outcomes[static_cast<size_t>(index)];
        m_changed.wait(lock, [&] { return outcome.has_value(); });
        return *outcome;
    }

private:
    std::atomic<qsizetype> m_next = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<Outcome>> m_outcomes;
};

// Several inputs in one run share its start and its fonts. They are converted on a
// thread a core, each thread a text at a time with objects of its own, keeping the glyphs
// it has drawn for its next text. One that fails is reported with its name, and the rest
// go on; the reports come in the inputs' order. The exit status is the worst of them.
int renderEach(const Options& options, const ArgumentBytes& arguments, RenderIo& io) {
    const qsizetype count = options.inputs.size();
    Batch batch(count);
    const auto convert = [&] {
        for (qsizetype i = batch.take(); i >= 0; i = batch.take())
            batch.done(i, renderOne(options, options.inputs[i], arguments, io));
    };
    const qsizetype threadCount =
        std::clamp<qsizetype>(QThread::idealThreadCount(), 1, std::min<qsizetype>(count, 8));
    std::vector<std::unique_ptr<QThread>> threads;
    for (qsizetype i = 0; i < threadCount; ++i) {
        threads.emplace_back(QThread::create(convert));
        threads.back()->start();
    }
    int status = 0;
    int failed = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const Outcome outcome = batch.waitFor(i);
        if (io.reportError)
            for (const QString& message : outcome.messages)
                io.reportError(message);
        status = std::max(status, outcome.exitCode);
        failed += outcome.exitCode != 0 ? 1 : 0;
    }
    for (const auto& thread : threads)
        thread->wait();
    if (failed > 0)
        tell(io, TovexRender::tr("%1 of %2 texts converted").arg(count - failed).arg(count));
    return status;
}
} // namespace

int RunRenderCommand(const QStringList& arguments, RenderIo& io) {
    try {
        const ArgumentBytes bytes(arguments, io.rawArguments);
        Options options =
            parseArguments(QStringList{QStringLiteral("tovex-render")} + bytes.forParser());
        options.outputName =
            options.output.isEmpty() ? QByteArray() : bytes.bytesOf(options.output);
        options.output = bytes.shownOf(options.output);
        settleLook(options);
        if (options.inputs.size() > 1) {
            QList<QByteArray> inputs;
            for (const QString& input : options.inputs)
                inputs.append(bytes.bytesOf(input));
            checkSeveralInputs(options, inputs);
            return renderEach(options, bytes, io);
        }
        options.inputName = bytes.bytesOf(options.input);
        options.input = shown(options.inputName);
        if (options.outputIsFolder && options.input != QLatin1String("-")) {
            options.outputName = outputOfOneOf(options, options.inputName);
            options.output = shown(options.outputName);
        }
        return render(options, io);
    } catch (const CommandEnd& end) {
        if (end.exitCode == 0) {
            try {
                writeText(io.standardOutput, end.message);
            } catch (const TovexError& e) {
                tell(io, e.message());
                return ExitFailure;
            }
        } else {
            tell(io, end.message);
        }
        return end.exitCode;
    } catch (const TovexError& e) {
        tell(io, inUsersLanguage(e.message()));
        return ExitFailure;
    }
}

namespace {
bool installTranslation(const QString& file, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder))
        return false;
    QCoreApplication* application = QCoreApplication::instance();
    translator->setParent(application);
    return application->installTranslator(translator.release());
}
} // namespace

bool InstallRenderTranslation() {
    if (!QLocale::system().name().startsWith(QLatin1String("zh")))
        return false;
    // Qt's own texts of the option parser ("Usage:", "Options:"), where Debian's
    // qt6-translations-l10n is installed; the command's own texts are compiled in.
    installTranslation(QStringLiteral("qtbase_zh_CN"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return installTranslation(QStringLiteral("tovex-render_zh_CN"), QStringLiteral(":/i18n"));
}
