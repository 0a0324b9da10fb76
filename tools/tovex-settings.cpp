// tovex-settings: writes, reads and checks the scrambled values of a tovex settings file.
//   tovex-settings write [--raw] FILE SECTION KEY VALUE
//   tovex-settings read [--raw] FILE SECTION KEY
//   tovex-settings check [--fetch] [--server URL] FILE
//   tovex-settings --help | --version
// Values are text in the terminal's encoding, stored as the program reads them: GBK bytes
// (GB18030 for characters GBK lacks). --raw stores and prints the bytes as they are.

#include "communal/BuildSettings.h"
#include "communal/FileErrors.h"
#include "communal/FileWriting.h"
#include "communal/TovexError.h"
#include "communal/picture/Picture.h"
#include "communal/settings/Download.h"
#include "communal/settings/IniFile.h"
#include "communal/settings/IniScrambledValue.h"
#include "communal/settings/LinkBanner.h"
#include "communal/settings/ProductCode.h"
#include "communal/settings/SettingsCheck.h"
#include "communal/settings/SettingsFile.h"
#include "tools/ArgumentBytes.h"
#include "tools/QuietStart.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int ExitUsage = 2;
constexpr int ExitFailure = 1;
constexpr char ProgramEncoding[] = "GB18030";

constexpr char Usage[] = "usage: tovex-settings write [--raw] FILE SECTION KEY VALUE\n"
                         "       tovex-settings read [--raw] FILE SECTION KEY\n"
                         "       tovex-settings check [--fetch] [--server URL] FILE\n";

// A mistake in the arguments: said with the usage, exit status 2.
struct UsageError {
    QString problem;
};

// The terminal's encoding, as the locale names it (UTF-8 on most systems).
QByteArray terminalEncoding() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && *codeset && QStringDecoder(codeset).isValid() ? QByteArray(codeset)
                                                                    : QByteArray("UTF-8");
}

QByteArray forTerminal(const QString& text) {
    return QStringEncoder(terminalEncoding().constData()).encode(text);
}

void print(const QString& line) {
    std::fputs(forTerminal(line + QLatin1Char('\n')).constData(), stdout);
}

[[noreturn]] void fail(const QString& message) {
    std::fflush(stdout);
    std::fputs(
        forTerminal(QStringLiteral("tovex-settings: ") + message + QLatin1Char('\n')).constData(),
        stderr);
    std::exit(ExitFailure);
}

// Offset of the first byte that is not text in the encoding, or -1.
qsizetype firstUndecodableByte(const char* encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The results are lazy: converting them is what runs the decoder.
        const QString piece = decoder.decode(bytes.sliced(i, 1));
        if (decoder.hasError())
            return i;
    }
    QStringDecoder whole(encoding, QStringDecoder::Flag::Stateless);
    const QString all = whole.decode(bytes);
    return whole.hasError() ? bytes.size() - 1 : -1; // a sequence cut short at the end
}

// The first character that the encoding cannot hold, or nothing.
std::optional<QString> firstUnencodable(const char* encoding, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QStringEncoder encoder(encoding);
        const QByteArray bytes = encoder.encode(character);
        if (encoder.hasError())
            return character;
        i += length - 1;
    }
    return std::nullopt;
}

QString codePoint(const QString& character) {
    return QStringLiteral("U+") +
           QStringLiteral("%1").arg(character.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper();
}

QString hexByte(char byte) {
    return QStringLiteral("0x%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0'));
}

// The value typed on the terminal as the program's bytes.
QByteArray storedBytes(const QByteArray& typed) {
    const QByteArray encoding = terminalEncoding();
    const qsizetype bad = firstUndecodableByte(encoding.constData(), typed);
    if (bad >= 0)
        fail(QStringLiteral("the value is not %1 text: byte %2 at offset %3 (--raw stores bytes "
                            "as they are)")
                 .arg(QString::fromLatin1(encoding), hexByte(typed[bad]))
                 .arg(bad));
    const QString text = QStringDecoder(encoding.constData()).decode(typed);
    if (const auto character = firstUnencodable(ProgramEncoding, text))
        fail(QStringLiteral("the character %1 (%2) cannot be stored as GBK/GB18030")
                 .arg(*character, codePoint(*character)));
    return QStringEncoder(ProgramEncoding).encode(text);
}

// The program's bytes as text for the terminal.
QByteArray shownBytes(const QByteArray& stored) {
    const qsizetype bad = FirstNonGb18030Byte(stored);
    if (bad >= 0)
        fail(QStringLiteral("the stored value is not GBK/GB18030 text: byte %1 at offset %2 "
                            "(--raw prints its bytes)")
                 .arg(hexByte(stored[bad]))
                 .arg(bad));
    const QString text = QStringDecoder(ProgramEncoding).decode(stored);
    const QByteArray encoding = terminalEncoding();
    if (const auto character = firstUnencodable(encoding.constData(), text))
        fail(QStringLiteral("the character %1 cannot be shown in the terminal's encoding %2 "
                            "(--raw prints the bytes)")
                 .arg(codePoint(*character), QString::fromLatin1(encoding)));
    return QStringEncoder(encoding.constData()).encode(text);
}

// A settings file is small: the program downloads at most this much of one.
constexpr qint64 MaxSettingsFileBytes = DownloadLimits::DefaultMaxBytes;

[[noreturn]] void tooLarge(const QString& path) {
    fail(QStringLiteral("%1 is larger than a settings file can be (%2 bytes): not a settings file")
             .arg(path)
             .arg(MaxSettingsFileBytes));
}

// Reads at most one byte more than a settings file can hold, so that a huge file (a disk
// image given by mistake) costs no memory.
QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open file"), path, file.errorString());
    QByteArray bytes = file.read(MaxSettingsFileBytes + 1);
    if (bytes.size() > MaxSettingsFileBytes)
        tooLarge(path);
    return bytes;
}

QString describe(const TPicture& picture) {
    static const char* const names[] = {"nothing", "BMP", "ICO", "metafile", "JPEG", "GIF"};
    QString text = QStringLiteral("%1, %2 x %3 pixels")
                       .arg(QLatin1String(names[static_cast<int>(picture.kind())]))
                       .arg(picture.size().width())
                       .arg(picture.size().height());
    if (picture.isAnimated())
        text += QStringLiteral(", %1 frames").arg(picture.frames().size());
    return text;
}

// Downloads a picture entry and loads it as the program would, and says what came; false
// when that is not a picture that shows.
bool fetchPicture(const CheckedEntry& entry, const QTemporaryDir& folder) {
    const QString cache = BannerCachePath(folder.path() + QLatin1Char('/'), entry.key, entry.text);
    if (!IsWebAddress(entry.text) || cache.isEmpty())
        return true; // already warned: the program never downloads it
    if (!DownloadUrlToFile(entry.text, cache)) {
        print(QStringLiteral("    warning: cannot be downloaded now (the program then shows the "
                             "picture of an earlier run, else the notice)"));
        return false;
    }
    if (LooksLikeHtml(readWholeFile(cache))) {
        print(QStringLiteral("    warning: the server answers with an HTML page, not a picture"));
        return false;
    }
    try {
        TPicture picture;
        picture.loadFromFile(cache);
        print(QStringLiteral("    fetched: ") + describe(picture));
        return true;
    } catch (const TovexError& error) {
        print(QStringLiteral("    warning: the users see the error box \"%1\"")
                  .arg(ErrorBoxText(error.message())));
        return false;
    }
}

bool fetchSettingsFile(const QString& server, const QString& file, const QByteArray& local,
                       const QTemporaryDir& folder) {
    const QString url = SettingsFileUrl(server, QString(ProductCode));
    const QString copy = SettingsFilePath(folder.path() + QLatin1Char('/'));
    print(QStringLiteral("settings file on the server: ") + url);
    if (!DownloadUrlToFile(url, copy)) {
        print(QStringLiteral("    warning: cannot be downloaded now (the users keep their "
                             "earlier copy)"));
        return false;
    }
    const QByteArray served = readWholeFile(copy);
    if (LooksLikeHtml(served)) {
        print(QStringLiteral("    warning: the server answers with an HTML page, which the "
                             "program would store as its settings file"));
        return false;
    }
    if (served != local) {
        print(QStringLiteral("    warning: it differs from %1").arg(file));
        return false;
    }
    print(QStringLiteral("    the same as %1 (%2 bytes)").arg(file).arg(served.size()));
    return true;
}

int check(const QString& file, bool fetch, const QString& server) {
    const QByteArray text = readWholeFile(file);
    bool clean = true;
    std::unique_ptr<QTemporaryDir> folder;
    if (fetch) {
        folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid())
            fail(QStringLiteral("cannot make a temporary folder"));
    }
    for (const CheckedEntry& entry : CheckSettings(text, QString(ProductCode))) {
        print(QStringLiteral("[%1] %2 = %3").arg(entry.section, entry.key, entry.text));
        print(QStringLiteral("    ") + entry.outcome);
        for (const QString& warning : entry.warnings)
            print(QStringLiteral("    warning: ") + warning);
        clean = clean && entry.warnings.isEmpty();
        if (fetch && entry.section.endsWith(QLatin1String("path")))
            clean = fetchPicture(entry, *folder) && clean;
    }
    if (fetch)
        clean = fetchSettingsFile(server, file, text, *folder) && clean;
    print(clean ? QStringLiteral("no problems found") : QStringLiteral("problems found"));
    return clean ? 0 : ExitFailure;
}

// The command line, with every name and value as the bytes given.
struct Arguments {
    QByteArray command; // write, read or check; empty for --help and --version
    bool help = false;
    bool version = false;
    bool raw = false;
    bool fetch = false;
    QByteArray server = BuildSettings::SettingsServerBase;
    QList<QByteArray> operands; // FILE and what follows it
};

// Parsed as tovex-render's options are (QCommandLineParser: "--server URL" and
// "--server=URL" alike, "--" ends the options), with names and values kept as bytes. The
// options stand between the command and FILE, so that a value may start with "-".
Arguments parseArguments(int argc, char** argv) {
    const QList<QByteArray> raw = RawArguments(argc, argv);
    QStringList decoded;
    for (const QByteArray& argument : raw)
        decoded.append(QFile::decodeName(argument));
    const ArgumentBytes bytes(decoded, raw);
    QStringList words = bytes.forParser();
    Arguments parsed;
    if (words.isEmpty())
        throw UsageError{QStringLiteral("missing command")};
    const QString command = words.takeFirst();
    if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
        parsed.help = true;
        return parsed;
    }
    if (command == QLatin1String("-v") || command == QLatin1String("--version")) {
        parsed.version = true;
        return parsed;
    }
    if (command != QLatin1String("write") && command != QLatin1String("read") &&
        command != QLatin1String("check"))
        throw UsageError{QStringLiteral("unknown command %1").arg(bytes.shownOf(command))};
    parsed.command = command.toLatin1();

    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption rawOption(QStringLiteral("raw"), QString());
    const QCommandLineOption fetch(QStringLiteral("fetch"), QString());
    const QCommandLineOption server(QStringLiteral("server"), QString(), QStringLiteral("URL"));
    parser.addOptions({help, rawOption, fetch, server});
    if (!parser.parse(QStringList{QStringLiteral("tovex-settings")} + words))
        throw UsageError{parser.errorText()};
    parsed.help = parser.isSet(help);
    const bool isCheck = parsed.command == "check";
    for (const QCommandLineOption* option : {&rawOption, &fetch, &server})
        if (parser.isSet(*option) && (option == &rawOption) == isCheck)
            throw UsageError{
                QStringLiteral("%1 does not take --%2").arg(command, option->names().constFirst())};
    parsed.raw = parser.isSet(rawOption);
    parsed.fetch = parser.isSet(fetch);
    if (parser.isSet(server))
        parsed.server = bytes.bytesOf(parser.value(server));
    for (const QString& operand : parser.positionalArguments())
        parsed.operands.append(bytes.bytesOf(operand));
    const qsizetype wanted = parsed.command == "write" ? 4 : parsed.command == "read" ? 3 : 1;
    if (!parsed.help && parsed.operands.size() < wanted)
        throw UsageError{QStringLiteral("missing argument")};
    if (!parsed.help && parsed.operands.size() > wanted)
        throw UsageError{QStringLiteral("too many arguments")};
    return parsed;
}

// The settings file's name: Qt opens files by names that are text, so a name whose bytes are
// none in the locale's encoding would open another file; it is refused.
QString fileName(const QByteArray& bytes) {
    const QString name = QFile::decodeName(bytes);
    if (name.isEmpty())
        throw UsageError{QStringLiteral("empty file name")};
    if (QFile::encodeName(name) != bytes)
        throw UsageError{
            QStringLiteral("%1: the file name is not text in the locale's encoding; rename the "
                           "file or run under a locale that spells it")
                .arg(name)};
    return name;
}

int runCheck(const Arguments& arguments, int argc, char** argv) {
    const QString file = fileName(arguments.operands[0]);
    std::unique_ptr<QGuiApplication> app;
    if (arguments.fetch) { // the picture readers draw with Qt, which needs an application
        // Nothing is shown: off screen, whatever desktop there is or is not.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QuietQtStartUp();
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    return check(file, arguments.fetch, QString::fromLocal8Bit(arguments.server));
}

int readOrWrite(const Arguments& arguments) {
    const QString file = fileName(arguments.operands[0]);
    const QString section = QString::fromLocal8Bit(arguments.operands[1]);
    const QString key = QString::fromLocal8Bit(arguments.operands[2]);
    if (!IsIniSectionName(section))
        throw UsageError{
            QStringLiteral("section must be a plain name (no surrounding spaces, ']' or line "
                           "break)")};
    if (!IsIniKeyName(key))
        throw UsageError{
            QStringLiteral("key must be a plain name (no surrounding spaces, '=' or line break)")};
    if (QFileInfo(file).size() > MaxSettingsFileBytes)
        tooLarge(file);
    if (arguments.command == "write") {
        const QByteArray& typed = arguments.operands[3];
        const QByteArray value = arguments.raw ? typed : storedBytes(typed);
        WriteScrambledValue(file, section, key, value);
        return 0;
    }
    const QByteArray result = ReadScrambledValue(file, section, key);
    QByteArray shown = arguments.raw ? result : shownBytes(result);
    shown.append('\n');
    std::fwrite(shown.constData(), 1, static_cast<size_t>(shown.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : ExitFailure;
}

void printHelp() {
    std::printf(
        "%s\n"
        "Writes, reads and checks the scrambled values of a tovex settings file.\n"
        "\n"
        "Options (between the command and FILE; -- ends them):\n"
        "  --raw           write: store VALUE's bytes as they are; read: print the stored bytes\n"
        "  --fetch         check: also download what the entries name, and the server's copy\n"
        "                  of the settings file, as the program would\n"
        "  --server URL    check --fetch: the server's folder that holds the settings file\n"
        "                  (default %s)\n"
        "  -h, --help      this text\n"
        "  -v, --version   the version\n"
        "\n"
        "VALUE is text in the terminal's encoding, stored as the program reads it: GBK\n"
        "(GB18030 for characters GBK lacks). FILE is read up to %lld bytes, the most a\n"
        "settings file can be.\n",
        Usage, BuildSettings::SettingsServerBase, static_cast<long long>(MaxSettingsFileBytes));
}

int run(int argc, char** argv) {
    const Arguments arguments = parseArguments(argc, argv);
    if (arguments.help) {
        printHelp();
        return 0;
    }
    if (arguments.version) {
        std::printf("tovex-settings %s\n", BuildSettings::Version);
        return 0;
    }
    return arguments.command == "check" ? runCheck(arguments, argc, argv) : readOrWrite(arguments);
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    RemoveTemporaryFilesOnSignals();
    try {
        return run(argc, argv);
    } catch (const UsageError& error) {
        std::fputs(
            forTerminal(QStringLiteral("tovex-settings: ") + error.problem + QLatin1Char('\n'))
                .constData(),
            stderr);
        std::fputs(Usage, stderr);
        return ExitUsage;
    } catch (const TovexError& error) {
        fail(error.message());
    }
}
