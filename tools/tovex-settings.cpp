// tovex-settings: writes, reads and checks the scrambled values of a tovex settings file.
//   tovex-settings write [--raw] FILE SECTION KEY VALUE
//   tovex-settings read [--raw] FILE SECTION KEY
//   tovex-settings check [--fetch] [--server URL] FILE
// Values are text in the terminal's encoding, stored as the program reads them: GBK bytes
// (GB18030 for characters GBK lacks). --raw stores and prints the bytes as they are.

#include "communal/AppTitle.h"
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
#include "tools/QuietStart.h"

#include <QByteArray>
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

int usage(const char* problem) {
    std::fprintf(stderr,
                 "tovex-settings: %s\n"
                 "usage: tovex-settings write [--raw] FILE SECTION KEY VALUE\n"
                 "       tovex-settings read [--raw] FILE SECTION KEY\n"
                 "       tovex-settings check [--fetch] [--server URL] FILE\n",
                 problem);
    return ExitUsage;
}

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

// Takes the options that start the arguments after the command.
std::vector<QByteArray> takeOptions(std::vector<QByteArray>& args, bool& raw, bool& fetch,
                                    QByteArray& server, bool allowCheckOptions) {
    std::vector<QByteArray> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        if (a == "--raw" && !allowCheckOptions) {
            raw = true;
        } else if (a == "--fetch" && allowCheckOptions) {
            fetch = true;
        } else if (a == "--server" && allowCheckOptions) {
            if (i + 1 >= args.size())
                std::exit(usage("--server needs the address of the server's folder"));
            server = args[++i];
        } else if (a == "--") { // the end of the options: what follows may start with "-"
            rest.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (a.startsWith("--")) {
            std::exit(usage(QByteArray("unknown option " + a).constData()));
        } else {
            rest.assign(args.begin() + static_cast<long>(i), args.end());
            break;
        }
    }
    return rest;
}

int run(int argc, char** argv) {
    if (argc < 2)
        return usage("missing command");
    const QByteArray command(argv[1]);
    std::vector<QByteArray> args(argv + 2, argv + argc);
    bool raw = false;
    bool fetch = false;
    QByteArray server(BuildSettings::SettingsServerBase);
    const bool isCheck = command == "check";
    if (command != "write" && command != "read" && !isCheck)
        return usage("unknown command");
    args = takeOptions(args, raw, fetch, server, isCheck);
    const size_t wanted = command == "write" ? 4 : command == "read" ? 3 : 1;
    if (args.size() < wanted)
        return usage("missing argument");
    if (args.size() > wanted)
        return usage("too many arguments");

    const QString file = QString::fromLocal8Bit(args[0]);
    if (file.isEmpty())
        return usage("empty file name");
    if (isCheck) {
        std::unique_ptr<QGuiApplication> app;
        if (fetch) { // the picture readers draw with Qt, which needs an application
            // Nothing is shown: off screen, whatever desktop there is or is not.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QuietQtStartUp();
            app = std::make_unique<QGuiApplication>(argc, argv);
        }
        return check(file, fetch, QString::fromLocal8Bit(server));
    }

    const QString section = QString::fromLocal8Bit(args[1]);
    const QString key = QString::fromLocal8Bit(args[2]);
    if (!IsIniSectionName(section))
        return usage("section must be a plain name (no surrounding spaces, ']' or line break)");
    if (!IsIniKeyName(key))
        return usage("key must be a plain name (no surrounding spaces, '=' or line break)");
    if (QFileInfo(file).size() > MaxSettingsFileBytes)
        tooLarge(file);
    QByteArray result;
    if (command == "write") {
        const QByteArray value = raw ? args[3] : storedBytes(args[3]);
        IniScrambledValue(file, 1, section, key, value, result);
        return 0;
    }
    IniScrambledValue(file, 0, section, key, QByteArray(), result);
    QByteArray shown = raw ? result : shownBytes(result);
    shown.append('\n');
    std::fwrite(shown.constData(), 1, static_cast<size_t>(shown.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : ExitFailure;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    RemoveTemporaryFilesOnSignals();
    try {
        return run(argc, argv);
    } catch (const TovexError& error) {
        fail(error.message());
    }
}
