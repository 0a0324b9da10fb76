// tovex-render's work: the window's picture of a text, made without a window, for
// scripts; and the choices a publisher needs beyond the window's one picture: several
// pictures within a platform's limits, cards of a fixed shape, PNG, the quality, presets,
// the clipboard. The text goes through the same length limit, footer rule, layout and
// JPEG encoding as "开始转换". The options are parsed in RenderOptions, the input read in
// RenderInput, the pictures written in RenderOutputs.
#include "tools/render/RenderCommand.h"

#include "communal/Conversion.h"
#include "communal/Fonts.h"
#include "communal/TovexError.h"
#include "communal/render/JpegWriter.h"
#include "communal/render/MemoMetrics.h"
#include "communal/render/PictureSplit.h"
#include "communal/render/PngWriter.h"
#include "communal/render/ReadingPicture.h"
#include "communal/render/TextPicture.h"
#include "tools/render/RenderInput.h"
#include "tools/render/RenderMessages.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/RenderOutputs.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QThread>
#include <QTranslator>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {
void tell(const RenderIo& io, const QString& message) {
    if (io.reportError)
        io.reportError(QStringLiteral("tovex-render: ") + message);
}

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

// What the pictures of all texts share, settled once before any is converted: Tahoma from
// Wine's files where fontconfig lacks it, the font's family, the window's colours.
void settleLook(RenderOptions& o) {
    EnsureTahoma();
    if (o.layout == RenderLayout::Reading && !o.fontGiven)
        o.font.setFamily(QString::fromLatin1(ReadingFace));
    if (!QFontDatabase::hasFamily(o.font.family()))
        UsageError(TovexRender::tr("unknown font family \"%1\"").arg(o.font.family()));
    if (o.layout == RenderLayout::Reading)
        return; // the theme's colours, unless --color or --background say otherwise
    const QPalette palette = QGuiApplication::palette();
    o.color = o.color.value_or(palette.color(QPalette::Text));
    o.background = o.background.value_or(palette.color(QPalette::Base));
}

// The input's text within the length limit, with the footer unless it is left out.
QString textOf(const RenderOptions& o, const RenderIo& io, FileId& input) {
    const QByteArray bytes = ReadInput(o.input, io.standardInput, input);
    if (bytes.size() > MaxInputBytes())
        Failure(QString::fromUtf16(TooLongMessage));
    const QString text = DecodeText(bytes, o.encoding);
    if (!FitsLengthLimit(text))
        Failure(QString::fromUtf16(TooLongMessage));
    return o.footer ? AppendFooter(text) : text;
}

TextPictureSource sourceOf(const RenderOptions& o, const QString& text) {
    // A font of this text's own: Qt loads a font's faces into the font object on first use,
    // which texts converted side by side must not share.
    TextPictureSource source =
        BoxPictureSource(text, TextBoxFont(o.font), o.color.value(), o.background.value(), o.scale);
    if (o.card) {
        // Cards: even margins of a line's pitch around the text, which wraps as in the box,
        // and a bottom band that holds the page number below it.
        const int pitch = MemoLineHeight(source.font);
        source.inset = pitch;
        source.bottomBand = 3 * pitch;
    }
    return source;
}

ReadingSource readingSourceOf(const RenderOptions& o, const QString& text) {
    ReadingSource source;
    source.text = text;
    source.footerParagraphs = o.footer ? static_cast<int>(FooterLines().size()) : 0;
    source.title = o.title;
    source.byline = o.byline;
    // A preset keeps the width its platform gets from the box style.
    source.width = qRound((o.preset ? MemoTextAreaWidth() : ReadingWidth) * o.scale);
    source.family = o.font.family();
    source.colors = ThemeColors(o.theme);
    if (o.color)
        source.colors.text = source.colors.secondary = *o.color;
    if (o.background)
        source.colors.background = *o.background;
    return source;
}

std::unique_ptr<LinedPicture> pictureOf(const RenderOptions& o, const QString& text) {
    if (o.layout == RenderLayout::Reading)
        return std::make_unique<ReadingPicture>(readingSourceOf(o, text));
    return std::make_unique<TextPicture>(sourceOf(o, text));
}

// Pieces must hold one line with the margins, and the footer's lines together.
void refuseTooShortPieces(const LinedPicture& picture, const RenderOptions& o, int height) {
    const auto tooShort = [&](const QString& what, int needed) {
        const QString pieces = o.card ? TovexRender::tr("--card %1:%2 makes pictures %3 pixels "
                                                        "tall")
                                            .arg(o.card->first)
                                            .arg(o.card->second)
                                            .arg(height)
                                      : TovexRender::tr("pieces of at most %1 pixels").arg(height);
        UsageError(
            TovexRender::tr("%1: too short for %2 (%3 pixels)").arg(pieces, what).arg(needed));
    };
    const int oneLine = picture.heightOf({0, 1, {}});
    if (height < oneLine)
        tooShort(TovexRender::tr("one line of text"), oneLine);
    const int footerStart = picture.firstLineOfLastParagraphs(3);
    const int footerLines = picture.displayLines() - footerStart;
    const int footer = picture.heightOf({footerStart, footerLines, {}});
    if (o.footer && height < footer)
        tooShort(
            TovexRender::tr("the footer's %1 lines; --no-footer leaves them out").arg(footerLines),
            footer);
}

// The pieces of the picture: the whole, cut to a height, or cards of one shape.
std::vector<PicturePiece> piecesOf(const LinedPicture& picture, const RenderOptions& o) {
    std::optional<int> maxHeight = o.maxHeight;
    int cardHeight = 0;
    if (o.card) {
        cardHeight = picture.width() * o.card->second / o.card->first;
        maxHeight = std::min(maxHeight.value_or(cardHeight), cardHeight);
    }
    std::vector<PicturePiece> pieces{picture.whole()};
    if (maxHeight) {
        refuseTooShortPieces(picture, o, *maxHeight);
        pieces = SplitPicture(
            picture, *maxHeight,
            o.footer ? picture.firstLineOfLastParagraphs(3) : picture.displayLines(), o.number);
    } else if (o.number) {
        pieces.front().label = QStringLiteral("1/1");
    }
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
bool cutAtFormatLimit(const LinedPicture& picture, RenderOptions& o) {
    const int limit = o.picture.format == PictureFormat::Png ? PngMaxSide : JpegMaxSide;
    if (o.maxHeight || o.card || picture.height() <= limit)
        return false;
    if (o.toStandardOutput())
        UsageError(TovexRender::tr("several pictures cannot go to standard output: give -o NAME"));
    o.maxHeight = limit;
    return true;
}

// Every piece as a file's bytes; with a byte budget, the JPEG quality is lowered in steps
// of 5 down to 40 until every piece fits, and the quality taken is told.
std::vector<QByteArray> encodePieces(const LinedPicture& picture,
                                     const std::vector<PicturePiece>& pieces, RenderOptions& o,
                                     const RenderIo& io) {
    constexpr int lowestQuality = 40;
    const int askedQuality = o.picture.jpeg.quality;
    for (;;) {
        std::vector<QByteArray> files;
        bool fits = true;
        for (const PicturePiece& piece : pieces) {
            files.push_back(EncodePicturePiece(picture, piece, o.picture));
            fits = fits && (o.maxBytes == 0 || files.back().size() <= o.maxBytes);
        }
        if (fits) {
            if (o.picture.jpeg.quality != askedQuality)
                tell(io, TovexRender::tr("quality %1, so that every picture is at most %2 bytes")
                             .arg(o.picture.jpeg.quality)
                             .arg(o.maxBytes));
            return files;
        }
        if (o.picture.jpeg.quality <= lowestQuality)
            throw TovexError(TovexRender::tr("even at quality %1 a picture is larger than %2 "
                                             "bytes; try a smaller --max-height or --scale")
                                 .arg(o.picture.jpeg.quality)
                                 .arg(o.maxBytes));
        o.picture.jpeg.quality = std::max(lowestQuality, o.picture.jpeg.quality - 5);
    }
}

// What the user should know once the pictures are written: an earlier run's pieces that
// are not of this text, characters no face draws, more pictures than one post takes.
void tellAfterWriting(const RenderOptions& o, const LinedPicture& picture,
                      const QList<QByteArray>& names, const RenderIo& io) {
    if (const QStringList earlier = EarlierPieces(o, names); !earlier.isEmpty())
        tell(io, TovexRender::tr("pictures of this name from an earlier run, not of this text: "
                                 "%1 (%2 in all)")
                     .arg(earlier.size() == 1
                              ? earlier.front()
                              : earlier.front() + QStringLiteral(" … ") + earlier.back())
                     .arg(earlier.size()));
    if (const QString missing = picture.undrawableCharacters(); !missing.isEmpty())
        tell(io, TovexRender::tr("no installed font draws %1: the picture shows boxes there")
                     .arg(missing));
    const int count = static_cast<int>(names.size());
    if (o.preset && o.preset->picturesPerPost > 0 && count > o.preset->picturesPerPost)
        tell(io, TovexRender::tr("%1 pictures, more than one post on %2 takes (at most %3)")
                     .arg(count)
                     .arg(o.preset->platform)
                     .arg(o.preset->picturesPerPost));
}

// --copy: the first picture as PNG (and as the JPEG written, if it is one) on the clipboard.
void copyFirstPicture(const RenderOptions& o, const LinedPicture& picture,
                      const PicturePiece& piece, const QByteArray& file, const RenderIo& io) {
    PictureEncoding png;
    png.format = PictureFormat::Png;
    const bool isPng = o.picture.format == PictureFormat::Png;
    const QByteArray pngBytes = isPng ? file : EncodePicturePiece(picture, piece, png);
    const QString error = io.copyToClipboard
                              ? io.copyToClipboard(pngBytes, isPng ? QByteArray() : file)
                              : TovexRender::tr("there is no clipboard here");
    if (!error.isEmpty())
        Failure(TovexRender::tr("the picture is written but not on the clipboard: %1").arg(error));
}

// One text's pictures, as a run with this text alone makes them.
void render(RenderOptions o, const RenderIo& io) {
    FileId input;
    const QString text = textOf(o, io, input);
    if (io.progress)
        tell(io, TovexRender::tr("rendering..."));
    const std::unique_ptr<LinedPicture> made = pictureOf(o, text);
    const LinedPicture& picture = *made;
    const bool tooTall = cutAtFormatLimit(picture, o);
    const std::vector<PicturePiece> pieces = piecesOf(picture, o);
    if (tooTall)
        tell(io, TovexRender::tr("the picture would be %1 pixels tall, more than a %2 can be: "
                                 "written as %3 pictures cut between lines")
                     .arg(picture.height())
                     .arg(formatName(o.picture.format))
                     .arg(pieces.size()));
    const QList<QByteArray> names = OutputNames(o, static_cast<int>(pieces.size()));
    RefuseToOverwriteInput(o, names);
    const std::vector<QByteArray> files = encodePieces(picture, pieces, o, io);
    WriteAllOutputs(names, files, io.standardOutput, input, Shown(o.input),
                    [&](const QByteArray& name) {
                        if (io.progress && name != "-")
                            tell(io, TovexRender::tr("wrote %1").arg(Shown(name)));
                    });
    tellAfterWriting(o, picture, names, io);
    if (o.copy)
        copyFirstPicture(o, picture, pieces.front(), files.front(), io);
}

// What the conversion of one text of several said, and how it ended.
struct Outcome {
    QStringList messages;
    int exitCode = 0;
};

// Converts one text of several as if it were given alone; what it says is kept for the
// report, which goes out in the inputs' order.
Outcome renderOne(const RenderOptions& options, const QByteArray& input, const RenderIo& io) {
    RenderOptions one = options;
    one.input = input;
    // Standard input's picture goes to standard output, as when it is the one input.
    one.output = input == "-" ? QByteArray() : OutputOfOneOf(options, input);
    one.outputIsFolder = false;
    Outcome outcome;
    RenderIo own = io;
    own.reportError = [&](const QString& message) { outcome.messages.append(message); };
    const auto failed = [&](const QString& message, int exitCode) {
        tell(own, Shown(input) + QStringLiteral(": ") + message);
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
int renderEach(const RenderOptions& options, const RenderIo& io) {
    const qsizetype count = options.inputs.size();
    Batch batch(count);
    const auto convert = [&] {
        for (qsizetype i = batch.take(); i >= 0; i = batch.take())
            batch.done(i, renderOne(options, options.inputs[i], io));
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

int run(RenderOptions options, const RenderIo& io) {
    settleLook(options);
    if (options.inputs.size() > 1) {
        CheckSeveralInputs(options);
        return renderEach(options, io);
    }
    if (options.outputIsFolder && !options.inputIsStandardInput())
        options.output = OutputOfOneOf(options, options.input);
    render(options, io);
    return 0;
}

int answer(const RenderAnswer& answer, const RenderIo& io) {
    try {
        WriteAll(io.standardOutput, answer.text.toUtf8(), TovexRender::tr("to standard output"));
        return 0;
    } catch (const TovexError& e) {
        tell(io, e.message());
        return ExitFailure;
    }
}
} // namespace

int RunRenderCommand(const QStringList& arguments, RenderIo& io) {
    const ParsedRenderArguments parsed = ParseRenderArguments(arguments, io.rawArguments);
    if (const auto* problem = std::get_if<RenderUsageProblem>(&parsed)) {
        tell(io, problem->message);
        return ExitUsage;
    }
    if (const auto* text = std::get_if<RenderAnswer>(&parsed))
        return answer(*text, io);
    try {
        return run(std::get<RenderOptions>(parsed), io);
    } catch (const CommandEnd& end) {
        tell(io, end.message);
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
