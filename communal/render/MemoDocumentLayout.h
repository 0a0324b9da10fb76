#pragma once

#include "communal/render/BlankGlyphFallback.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>

#include <memory>

class QTextBlock;

// The text box's layout of plain text: every display line sits in a slot of one fixed
// height, the pitch, whatever glyphs the line holds, so that Latin and Chinese lines are
// equally spaced and pitch x display lines covers the whole text. The text box and the
// picture renderer both lay their documents out with it, so the picture shows the lines
// exactly as the box does.
//
// Characters that the font's faces would draw as nothing are given a face that draws them
// (BlankGlyphFallback), as formats of the blocks' layouts, never of the text.
//
// The pitch follows the document's default font (MemoLineHeight); nothing is stored in
// the blocks' formats, so editing, undo and redo never have to mend them. Each change
// lays out only the blocks it touched; the document's own line counts
// (QTextBlock::setLineCount) give every block's place, so finding a block by position
// and painting only the lines that meet the clip are logarithmic in the text's size.
class MemoDocumentLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    // Lays the document out from now on (the document owns the layout).
    static MemoDocumentLayout* Install(QTextDocument& document);

    int pitch() const { return m_pitch; }
    // The faces for what the default font leaves blank; also tells what nothing can draw.
    BlankGlyphFallback& blankGlyphFallback() const { return *m_fallback; }
    // Every line of the document, the empty one after a final break included.
    int lineCount() const;
    // Top of the slot of the document's line `line` (0 is the first).
    qreal lineTop(int line) const;

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    explicit MemoDocumentLayout(QTextDocument* document);

    void followDefaultFont();
    void layoutBlock(const QTextBlock& block);
    void ensureLaidOut(const QTextBlock& block) const;
    void drawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                   const QRectF& clip) const;
    qreal margin() const;

    QFont m_font;                                   // the default font the pitch was taken from
    std::unique_ptr<BlankGlyphFallback> m_fallback; // for m_font
    int m_pitch = 0;
    qreal m_baseline = 0; // from a slot's top
    qreal m_reportedHeight = -1;
    int m_laidOutLines = 0; // after the last change
};
