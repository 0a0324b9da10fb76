#pragma once

#include "communal/render/JpegBandEncoder.h"
#include "communal/render/LinedPicture.h"
#include "communal/render/MemoMetrics.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

#include <memory>

class MemoDocumentLayout;
class QImage;
class QPainter;
class QTextDocument;

// What the picture is made from: the text box's text and look, nothing of the window.
struct TextPictureSource {
    QString text; // "\n" between lines
    QFont font;
    QColor textColor;
    QColor backgroundColor;
    int width = 0; // the text area's width, in the box's own (logical) pixels
    // The screen's device pixels per logical pixel: the picture has the text area's device
    // pixels, with the text drawn at that density.
    qreal pixelRatio = 1;
    // Background around the text box's area on the left, the right and the top, in logical
    // pixels: 0 for the window's picture; a card's even margins. The text still wraps at
    // width, as in the box; the picture is twice this wider.
    int inset = 0;
    // Below the last line the picture keeps this much background (the box's own top margin
    // included).
    int bottomBand = 130;
};

// The source of a picture of the text box's text, for the window and tovex-render alike:
// the text ("\n" between lines), the box's font and colours, the width of its text area
// (the window's box unless another is given) and the screen's pixel ratio.
TextPictureSource BoxPictureSource(const QString& text, const QFont& font, const QColor& textColor,
                                   const QColor& background, qreal pixelRatio,
                                   int width = MemoTextAreaWidth());

// The window's bottom band: below the last line its picture keeps this much background.
inline constexpr int PictureBottomBand = 130;

// Rows painted and encoded at a time; the result does not depend on it.
inline constexpr int DefaultBandRows = 256;

// The text laid out exactly as the text box lays it out, and painted as the box paints
// its text area: background over everything, the text from the first display line on.
// Painting is per band of rows, so that a tall picture never exists whole in memory.
// Sizes and rows are device pixels: the logical size times the pixel ratio, rounded as
// Qt rounds a widget's device pixels.
class TextPicture : public LinedPicture {
public:
    explicit TextPicture(const TextPictureSource& source);
    ~TextPicture() override;
    TextPicture(const TextPicture&) = delete;
    TextPicture& operator=(const TextPicture&) = delete;

    int displayLines() const override { return m_lines; }
    // The box's line pitch for the source's font, in logical pixels.
    int lineHeight() const;
    // (inset + line height x display lines + bottom band) logical pixels: for the window's
    // picture, line height x display lines + PictureBottomBand.
    int logicalHeight() const { return logicalHeightOf(m_lines); }
    int width() const override { return devicePixels(m_source.width + 2 * m_source.inset); }
    const TextPictureSource& source() const { return m_source; }

    // Whether the display line is the last of its paragraph: a hard line break or the
    // text's end follows it.
    bool endsParagraph(int line) const override;
    // The display line where the text's last `count` paragraphs start (an empty line after
    // a final break is no paragraph).
    int firstLineOfLastParagraphs(int count) const override;
    // Device pixels of a piece: (inset + line height x its lines + bottom band) logical ones,
    // at least its minHeight.
    int heightOf(const PicturePiece& piece) const override;

    // The characters of the text that no installed face draws (at most ten): they show as
    // boxes (BlankGlyphFallback::undrawable).
    QString undrawableCharacters() const override;
    QColor backgroundColor() const override { return m_source.backgroundColor; }

    // Paints the rows top .. top + band.height() - 1 of the piece (by default the whole
    // picture) into band (Format_RGB32, as wide as the picture, device pixels). Where the
    // piece is cut from the text, nothing of the lines beyond the cut shows. Does not
    // change the object.
    void paintBand(QImage& band, int top) const { paintBand(band, top, whole()); }
    void paintBand(QImage& band, int top, const PicturePiece& piece,
                   BandStart start = BandStart::Anything) const override;

private:
    int devicePixels(int logical) const { return qRound(logical * m_source.pixelRatio); }
    int logicalHeightOf(int lines) const {
        return m_source.inset + lineHeight() * lines + m_source.bottomBand;
    }
    void drawLabel(QPainter& painter, const PicturePiece& piece) const;

    TextPictureSource m_source;
    std::unique_ptr<QTextDocument> m_document;
    MemoDocumentLayout* m_layout; // owned by m_document
    int m_lines = 0;
};

// The whole bitmap at once (Format_RGB32, with the source's pixel ratio).
QImage RenderTextPicture(const TextPictureSource& source);

// The picture as a JPEG file's bytes: painted band by band on this thread, compressed by
// default on a second one meanwhile; the bytes are the same either way and for any band
// height. Throws TovexError("JPEG error #41") for a side over 65,500 pixels, before any
// painting.
QByteArray EncodeTextPicture(const TextPictureSource& source, int bandRows = DefaultBandRows,
                             BandEncoding encoding = BandEncoding::SecondThread);

enum class PictureFormat { Jpeg, Png };
struct PictureEncoding {
    PictureFormat format = PictureFormat::Jpeg;
    JpegOptions jpeg; // for PictureFormat::Jpeg
};

// A piece of the picture as a file's bytes: JPEG as EncodeTextPicture makes it, or PNG
// (compressed band by band on this thread). Throws TovexError for a JPEG over 65,500
// pixels ("JPEG error #41") and for an encoder's failure.
QByteArray EncodePicturePiece(const LinedPicture& picture, const PicturePiece& piece,
                              const PictureEncoding& encoding = {}, int bandRows = DefaultBandRows,
                              BandEncoding bandEncoding = BandEncoding::SecondThread);
