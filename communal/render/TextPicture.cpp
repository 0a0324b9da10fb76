#include "communal/render/TextPicture.h"

#include "communal/TovexError.h"
#include "communal/render/JpegBandEncoder.h"
#include "communal/render/MemoDocumentLayout.h"
#include "communal/render/MemoMetrics.h"
#include "communal/render/PngWriter.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

TextPicture::TextPicture(const TextPictureSource& source)
    : m_source(source)
    , m_document(std::make_unique<QTextDocument>()) {
    m_document->setPlainText(source.text);
    m_layout = &ConfigureMemoDocument(*m_document, source.font, source.width);
    m_lines = MemoDisplayLineCount(*m_document);
}

TextPicture::~TextPicture() = default;

QString TextPicture::undrawableCharacters() const {
    return m_layout->blankGlyphFallback().undrawable(m_source.text);
}

int TextPicture::lineHeight() const {
    return m_layout->pitch();
}

bool TextPicture::endsParagraph(int line) const {
    const QTextBlock block = m_document->findBlockByLineNumber(line);
    return block.isValid() && line == block.firstLineNumber() + block.lineCount() - 1;
}

int TextPicture::firstLineOfLastParagraphs(int count) const {
    QTextBlock block = m_document->lastBlock();
    if (block.length() <= 1 && block.previous().isValid())
        block = block.previous(); // the empty line after a final break
    for (int i = 1; i < count && block.previous().isValid(); ++i)
        block = block.previous();
    return std::min(block.firstLineNumber(), m_lines);
}

int TextPicture::heightOf(const PicturePiece& piece) const {
    return std::max(piece.minHeight, devicePixels(logicalHeightOf(piece.lineCount)));
}

void TextPicture::paintBand(QImage& band, int top, const PicturePiece& piece,
                            BandStart start) const {
    const qreal ratio = m_source.pixelRatio;
    band.setDevicePixelRatio(ratio);
    if (start == BandStart::Anything)
        band.fill(m_source.backgroundColor);
    QPainter painter(&band);
    // The document's coordinates from here on, with the piece's first line where the
    // document's first line is, inset from the picture's edges; the band's top row is the
    // piece's device row `top`.
    const qreal shift = qreal(piece.firstLine) * lineHeight();
    const qreal inset = m_source.inset;
    painter.translate(inset, inset - top / ratio - shift);
    const QRectF bandRect(-inset, shift + top / ratio - inset, band.width() / ratio,
                          band.height() / ratio);
    QRectF clip = bandRect;
    const int end = piece.firstLine + piece.lineCount;
    if (piece.firstLine > 0)
        clip.setTop(std::max(clip.top(), m_layout->lineTop(piece.firstLine)));
    if (end < m_lines)
        clip.setBottom(std::min(clip.bottom(), m_layout->lineTop(end)));
    if (clip.height() > 0) {
        // The text box hands its palette to the layout in the same way when it paints its
        // viewport: text in the Text role over the Base role, no cursor, no selection.
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, m_source.textColor);
        context.palette.setColor(QPalette::Base, m_source.backgroundColor);
        context.cursorPosition = -1;
        context.clip = clip;
        painter.setClipRect(clip);
        m_layout->draw(&painter, context);
    }
    if (!piece.label.isEmpty()) {
        // The piece's own coordinates.
        painter.resetTransform();
        painter.setClipping(false);
        painter.translate(0, -top / ratio);
        drawLabel(painter, piece);
    }
}

// Small, in the text colour, at the right end of the piece's bottom band: under the text's
// right edge, at the same height on every piece of one shape (a card), whatever its lines.
void TextPicture::drawLabel(QPainter& painter, const PicturePiece& piece) const {
    QFont font = m_source.font;
    font.setPixelSize(std::max(9, qRound(QFontInfo(m_source.font).pixelSize() * 0.75)));
    font.setUnderline(false);
    font.setStrikeOut(false);
    painter.setFont(font);
    painter.setPen(m_source.textColor);
    const qreal edge = m_document->documentMargin() + m_source.inset;
    const qreal height =
        std::max(qreal(logicalHeightOf(piece.lineCount)), piece.minHeight / m_source.pixelRatio);
    const qreal below = std::max(m_document->documentMargin(), m_source.inset / 2.0);
    painter.drawText(
        QRectF(edge, 0, m_source.width + 2 * m_source.inset - 2 * edge, height - below),
        Qt::AlignRight | Qt::AlignBottom, piece.label);
}

QImage RenderTextPicture(const TextPictureSource& source) {
    const TextPicture picture(source);
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    if (image.isNull())
        throw TovexError(QStringLiteral("Out of memory for a %1 x %2 picture")
                             .arg(picture.width())
                             .arg(picture.height()));
    picture.paintBand(image, 0);
    return image;
}

QByteArray EncodeTextPicture(const TextPictureSource& source, int bandRows, BandEncoding encoding) {
    const TextPicture picture(source);
    return EncodePicturePiece(picture, picture.whole(), {}, bandRows, encoding);
}

QByteArray EncodePicturePiece(const LinedPicture& picture, const PicturePiece& piece,
                              const PictureEncoding& encoding, int bandRows,
                              BandEncoding bandEncoding) {
    const int width = picture.width();
    const int height = picture.heightOf(piece);
    bandRows = std::clamp(bandRows, 1, height);
    if (encoding.format == PictureFormat::Png) {
        PngWriter writer(width, height);
        QImage band(width, bandRows, JpegBandEncoder::BandFormat);
        if (band.isNull())
            throw TovexError(
                QStringLiteral("Out of memory for a %1 x %2 band").arg(width).arg(bandRows));
        for (int top = 0; top < height; top += bandRows) {
            picture.paintBand(band, top, piece);
            writer.writeRows(band, std::min(bandRows, height - top));
        }
        return writer.finish();
    }
    // The encoder thread fills each band with the background again once it has compressed
    // it: the painting thread is the longer one.
    JpegBandEncoder encoder(width, height, bandRows, bandEncoding, encoding.jpeg,
                            picture.backgroundColor());
    for (int top = 0; top < height; top += bandRows) {
        QImage& band = encoder.nextBand();
        picture.paintBand(band, top, piece, LinedPicture::BandStart::Background);
        encoder.submit(std::min(bandRows, height - top));
    }
    return encoder.finish();
}

TextPictureSource BoxPictureSource(const QString& text, const QFont& font, const QColor& textColor,
                                   const QColor& background, qreal pixelRatio, int width) {
    TextPictureSource source;
    source.text = text;
    source.font = font;
    source.textColor = textColor;
    source.backgroundColor = background;
    source.width = width;
    source.pixelRatio = pixelRatio;
    return source;
}
