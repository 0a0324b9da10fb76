#include "tools/render/RenderOptions.h"

#include "communal/BuildSettings.h"
#include "communal/Fonts.h"
#include "communal/render/JpegWriter.h"
#include "tools/ArgumentBytes.h"
#include "tools/render/RenderMessages.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {
// Inside the parser a usage problem is thrown; ParseRenderArguments returns it.
[[noreturn]] void refuse(const QString& message) {
    throw RenderUsageProblem{message + QLatin1Char('\n') +
                             TovexRender::tr("(tovex-render --help lists the options)")};
}

QColor parseColor(const QString& text) {
    const QColor color = QColor::fromString(text);
    if (!text.startsWith(QLatin1Char('#')) || text.size() != 7 || !color.isValid())
        refuse(TovexRender::tr("not a colour #RRGGBB: %1").arg(text));
    return color;
}

int parseInt(const QString& text, const QString& option, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        refuse(TovexRender::tr("--%1 takes a whole number from %2 to %3")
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
        refuse(TovexRender::tr("--max-bytes takes a size above 0 such as 5M, 800K or 1048576"));
    return number * factor;
}

// "3:4" as a card's width and height.
std::pair<int, int> parseCard(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([1-9]\\d{0,2}):([1-9]\\d{0,2})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        refuse(TovexRender::tr("--card takes a shape such as 3:4"));
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

QCommandLineOption option(const QString& name, const QString& description,
                          const QString& valueName = QString()) {
    return QCommandLineOption(name, description, valueName);
}

// Where the pictures go, and what the command answers without making any.
QList<QCommandLineOption> outputOptions() {
    return {
        QCommandLineOption({"h", "help"}, TovexRender::tr("Displays this help.")),
        QCommandLineOption({"v", "version"}, TovexRender::tr("Displays the version.")),
        QCommandLineOption({"o", "output"}, TovexRender::tr("Write FILE (- for standard output)."),
                           QStringLiteral("FILE")),
        option("output-dir",
               TovexRender::tr("Write each picture into DIR under its text's name (for several "
                               "inputs -o DIR does the same)."),
               QStringLiteral("DIR")),
        option("list-presets", TovexRender::tr("List the presets and exit.")),
        option("copy", TovexRender::tr("Also put the (first) picture on the desktop's clipboard.")),
    };
}

// How the text looks: the window's font and colour choices, and the screen's density.
QList<QCommandLineOption> lookOptions() {
    return {
        option("font",
               TovexRender::tr("Font family (default %1).")
                   .arg(QString::fromLatin1(DefaultTextBoxFace)),
               QStringLiteral("FAMILY")),
        option("size",
               TovexRender::tr("Font size in pixels (default %1).").arg(DefaultTextBoxPixelSize),
               QStringLiteral("PIXELS")),
        option("bold", TovexRender::tr("Bold.")),
        option("italic", TovexRender::tr("Italic.")),
        option("underline", TovexRender::tr("Underlined.")),
        option("strikeout", TovexRender::tr("Struck out.")),
        option("color", TovexRender::tr("Text colour (default the window's)."),
               QStringLiteral("#RRGGBB")),
        option("background", TovexRender::tr("Background colour."), QStringLiteral("#RRGGBB")),
        option("scale",
               TovexRender::tr("Pixel ratio, 0.5 to 4: the window's picture on a screen of that "
                               "density (default 1)."),
               QStringLiteral("RATIO")),
        option("no-footer", TovexRender::tr("Leave out the three footer lines.")),
        option("layout",
               TovexRender::tr("box (default): set as the window's text box sets it; reading: "
                               "typeset for reading on a phone, %1 pixels wide at ratio 1 (a "
                               "preset keeps its own width), %2 hanzi a line, justified, by the "
                               "rules of Chinese typography.")
                   .arg(ReadingWidth)
                   .arg(ReadingHanziPerLine),
               QStringLiteral("STYLE")),
        option("theme",
               TovexRender::tr("With --layout reading: paper (default, warm light) or night "
                               "(dark)."),
               QStringLiteral("THEME")),
        option("title", TovexRender::tr("With --layout reading: a larger, bold first line."),
               QStringLiteral("TEXT")),
        option("byline",
               TovexRender::tr("With --layout reading: a smaller line under the title (author, "
                               "date)."),
               QStringLiteral("TEXT")),
        option("encoding", TovexRender::tr("Input encoding: gbk or utf-8."),
               QStringLiteral("NAME")),
    };
}

// How the picture is cut and encoded.
QList<QCommandLineOption> pictureOptions() {
    return {
        option("max-height",
               TovexRender::tr("Several pictures of at most PIXELS each, NAME-1 ... NAME-N, cut "
                               "between lines, at a paragraph's end where one falls in a "
                               "piece's last quarter."),
               QStringLiteral("PIXELS")),
        option("card",
               TovexRender::tr("Pictures of one shape, WIDTH:HEIGHT such as 3:4: cut to that "
                               "height and filled up with the background."),
               QStringLiteral("SHAPE")),
        option("number", TovexRender::tr("Write \"i/N\" small in each picture's bottom band.")),
        option("format", TovexRender::tr("jpg or png (default from the output's name, else jpg)."),
               QStringLiteral("FORMAT")),
        option("quality",
               TovexRender::tr("JPEG quality, 1 to 100 (default %1).").arg(JpegOptions{}.quality),
               QStringLiteral("Q")),
        option("subsampling", TovexRender::tr("JPEG chroma sampling: 420 (default) or 444."),
               QStringLiteral("MODE")),
        option("max-bytes",
               TovexRender::tr("Lower the JPEG quality in steps of 5, not below 40, until every "
                               "picture is at most SIZE (5M, 800K: decimal; 5MiB: binary)."),
               QStringLiteral("SIZE")),
        option("preset",
               TovexRender::tr("A named set of the options above (see --list-presets); options "
                               "given as well win."),
               QStringLiteral("NAME")),
    };
}

void describeCommand(QCommandLineParser& parser) {
    parser.setApplicationDescription(TovexRender::tr(
        "Makes the picture that tovex's \"开始转换\" makes of a text: the same length limit, "
        "footer, layout and JPEG encoding, without a window. INPUT is a text file, or - for "
        "standard input (a byte-order mark chooses UTF-8 or UTF-16; without one UTF-8 unless "
        "it is not valid UTF-8, then GBK/GB18030). The picture goes beside the input as "
        "INPUT.jpg unless -o says otherwise; for input - to standard output."));
    parser.addOptions(outputOptions() + lookOptions() + pictureOptions());
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 TovexRender::tr("The text file, or -. Several text files are "
                                                 "converted in one run, side by side on every "
                                                 "core, each picture beside its text or in the "
                                                 "folder -o names."),
                                 QStringLiteral("INPUT..."));
}

void takeNames(const QCommandLineParser& parser, const ArgumentBytes& bytes, RenderOptions& o) {
    for (const QString& input : parser.positionalArguments())
        o.inputs.append(bytes.bytesOf(input));
    if (o.inputs.isEmpty())
        refuse(TovexRender::tr("no input"));
    o.input = o.inputs.first();
    if (parser.isSet("output-dir")) {
        if (parser.isSet("output"))
            refuse(TovexRender::tr("-o and --output-dir: give one of them"));
        o.output = bytes.bytesOf(parser.value("output-dir"));
        o.outputIsFolder = true;
    } else if (parser.isSet("output")) {
        o.output = bytes.bytesOf(parser.value("output"));
    }
    o.copy = parser.isSet("copy");
}

void takePreset(const QCommandLineParser& parser, RenderOptions& o) {
    if (!parser.isSet("preset"))
        return;
    o.preset = FindRenderPreset(parser.value("preset"));
    if (!o.preset)
        refuse(TovexRender::tr("unknown preset %1; --list-presets lists them")
                   .arg(parser.value("preset")));
    o.scale = o.preset->scale;
    o.maxHeight = o.preset->maxHeight;
    o.maxBytes = o.preset->maxBytes;
    o.number = o.preset->numbered;
    if (o.preset->cardWidth)
        o.card = std::pair{o.preset->cardWidth, o.preset->cardHeight};
}

void takeLook(const QCommandLineParser& parser, RenderOptions& o) {
    o.font = QFont(parser.isSet("font") ? parser.value("font")
                                        : QString::fromLatin1(DefaultTextBoxFace));
    o.font.setPixelSize(parser.isSet("size")
                            ? parseInt(parser.value("size"), QStringLiteral("size"), 1, 1000)
                            : DefaultTextBoxPixelSize);
    o.font.setBold(parser.isSet("bold"));
    o.font.setItalic(parser.isSet("italic"));
    o.font.setUnderline(parser.isSet("underline"));
    o.font.setStrikeOut(parser.isSet("strikeout"));
    if (parser.isSet("color"))
        o.color = parseColor(parser.value("color"));
    if (parser.isSet("background"))
        o.background = parseColor(parser.value("background"));
    if (parser.isSet("scale")) {
        bool ok = false;
        o.scale = parser.value("scale").toDouble(&ok);
        if (!ok || !std::isfinite(o.scale) || o.scale < 0.5 || o.scale > 4)
            refuse(TovexRender::tr("--scale takes a pixel ratio from 0.5 to 4"));
    }
    o.footer = !parser.isSet("no-footer");
    o.encoding = parser.value("encoding").toLower();
    if (!o.encoding.isEmpty() && o.encoding != QLatin1String("gbk") &&
        o.encoding != QLatin1String("utf-8"))
        refuse(TovexRender::tr("--encoding is gbk or utf-8"));
}

// The reading style sizes its text to the width and takes its face from --font alone.
void takeLayout(const QCommandLineParser& parser, RenderOptions& o) {
    const QString layout = parser.value("layout").toLower();
    if (!layout.isEmpty() && layout != QLatin1String("box") && layout != QLatin1String("reading"))
        refuse(TovexRender::tr("--layout is box or reading"));
    o.layout = layout == QLatin1String("reading") ? RenderLayout::Reading : RenderLayout::Box;
    o.fontGiven = parser.isSet("font");
    if (o.layout == RenderLayout::Box) {
        for (const char* reading : {"theme", "title", "byline"})
            if (parser.isSet(QLatin1String(reading)))
                refuse(
                    TovexRender::tr("--%1 goes with --layout reading").arg(QLatin1String(reading)));
        return;
    }
    for (const char* box : {"size", "bold", "italic", "underline", "strikeout"})
        if (parser.isSet(QLatin1String(box)))
            refuse(TovexRender::tr("--%1 sets the text box's font; --layout reading sizes its "
                                   "text to the width")
                       .arg(QLatin1String(box)));
    const QString theme = parser.value("theme").toLower();
    if (!theme.isEmpty() && theme != QLatin1String("paper") && theme != QLatin1String("night"))
        refuse(TovexRender::tr("--theme is paper or night"));
    o.theme = theme == QLatin1String("night") ? ReadingTheme::Night : ReadingTheme::Paper;
    o.title = parser.value("title");
    o.byline = parser.value("byline");
}

void takePieces(const QCommandLineParser& parser, RenderOptions& o) {
    if (parser.isSet("max-height"))
        o.maxHeight =
            parseInt(parser.value("max-height"), QStringLiteral("max-height"), 1, JpegMaxSide);
    if (parser.isSet("card"))
        o.card = parseCard(parser.value("card"));
    o.number = o.number || parser.isSet("number");
    if ((o.maxHeight || o.card) && o.toStandardOutput())
        refuse(TovexRender::tr("several pictures cannot go to standard output: give -o NAME"));
}

void takeEncoding(const QCommandLineParser& parser, RenderOptions& o) {
    QString format = parser.value("format").toLower();
    if (format.isEmpty())
        format = QFileInfo(Shown(o.output)).suffix().toLower() == QLatin1String("png")
                     ? QStringLiteral("png")
                     : QStringLiteral("jpg");
    if (format != QLatin1String("jpg") && format != QLatin1String("png"))
        refuse(TovexRender::tr("--format is jpg or png"));
    o.picture.format = format == QLatin1String("png") ? PictureFormat::Png : PictureFormat::Jpeg;
    if (parser.isSet("quality"))
        o.picture.jpeg.quality =
            parseInt(parser.value("quality"), QStringLiteral("quality"), 1, 100);
    const QString sampling = parser.value("subsampling");
    if (!sampling.isEmpty() && sampling != QLatin1String("420") && sampling != QLatin1String("444"))
        refuse(TovexRender::tr("--subsampling is 420 or 444"));
    o.picture.jpeg.fullChroma = sampling == QLatin1String("444");
    if (parser.isSet("max-bytes"))
        o.maxBytes = parseSize(parser.value("max-bytes"));
    if (o.maxBytes > 0 && o.picture.format == PictureFormat::Png)
        refuse(parser.isSet("max-bytes")
                   ? TovexRender::tr("--max-bytes works on JPEG quality; it does not apply to PNG")
                   : TovexRender::tr("preset %1 keeps every picture under %2 bytes by JPEG "
                                     "quality, which a PNG does not have: write a .jpg")
                         .arg(o.preset->name)
                         .arg(o.maxBytes));
}

ParsedRenderArguments parse(const QStringList& arguments, const QList<QByteArray>& raw) {
    const ArgumentBytes bytes(arguments, raw);
    QCommandLineParser parser;
    describeCommand(parser);
    if (!parser.parse(QStringList{QStringLiteral("tovex-render")} + bytes.forParser()))
        refuse(parser.errorText());
    if (parser.isSet("help"))
        return RenderAnswer{parser.helpText()};
    if (parser.isSet("version"))
        return RenderAnswer{
            QStringLiteral("tovex-render %1\n").arg(QLatin1String(BuildSettings::Version))};
    if (parser.isSet("list-presets"))
        return RenderAnswer{PresetList()};
    RenderOptions o;
    takeNames(parser, bytes, o);
    takePreset(parser, o);
    takeLook(parser, o);
    takeLayout(parser, o);
    takePieces(parser, o);
    takeEncoding(parser, o);
    return o;
}
} // namespace

ParsedRenderArguments ParseRenderArguments(const QStringList& arguments,
                                           const QList<QByteArray>& raw) {
    try {
        return parse(arguments, raw);
    } catch (const RenderUsageProblem& problem) {
        return problem;
    }
}

QString PresetList() {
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
