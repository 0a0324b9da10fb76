#include "communal/render/MemoDocumentLayout.h"

#include "communal/render/MemoMetrics.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {
bool isClosingPunctuation(QChar c) {
    switch (c.category()) {
    case QChar::Punctuation_Close:
    case QChar::Punctuation_FinalQuote:
        return true;
    default:
        return QStringView(u"，。、；：？！,.;:!?．｡､").contains(c);
    }
}

// Qt's line breaking lets a line start with closing punctuation when a space stands before
// it ("Ubuntu ，不是" broken after the space); the Unicode rules, and Pango, keep the mark
// with the word before it. Where a line would end so, it ends at the break before that word
// instead, if the line has one.
void keepClosingPunctuationWithItsWord(QTextLine& line, const QString& text, qreal width) {
    const int start = line.textStart();
    const int end = start + line.textLength();
    if (end >= text.size() || end <= start || !text.at(end - 1).isSpace() ||
        !isClosingPunctuation(text.at(end)))
        return;
    int wordEnd = end;
    while (wordEnd > start && text.at(wordEnd - 1).isSpace())
        --wordEnd;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    breaks.setPosition(wordEnd);
    const qsizetype earlier = breaks.toPreviousBoundary();
    if (earlier > start)
        line.setNumColumns(int(earlier - start), width);
}
} // namespace

MemoDocumentLayout* MemoDocumentLayout::Install(QTextDocument& document) {
    auto* layout = new MemoDocumentLayout(&document);
    document.setDocumentLayout(layout); // lays the whole text out
    return layout;
}

MemoDocumentLayout::MemoDocumentLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document) {
    followDefaultFont();
}

int MemoDocumentLayout::lineCount() const {
    return document()->lineCount();
}

qreal MemoDocumentLayout::lineTop(int line) const {
    return margin() + qreal(line) * m_pitch;
}

qreal MemoDocumentLayout::margin() const {
    return document()->documentMargin();
}

void MemoDocumentLayout::followDefaultFont() {
    const QFont font = document()->defaultFont();
    if (m_pitch > 0 && font == m_font)
        return;
    m_font = font;
    m_fallback = std::make_unique<BlankGlyphFallback>(font);
    m_pitch = MemoLineHeight(font);
    // Four fifths down the slot, where Qt's own layout puts the baseline of a line of fixed
    // height, on a whole pixel so that every line's glyphs are placed alike.
    m_baseline = std::round(m_pitch * 0.8);
}

void MemoDocumentLayout::documentChanged(int from, int, int charsAdded) {
    QTextDocument* doc = document();
    const int pitchBefore = m_pitch;
    followDefaultFont();
    const bool everything = m_pitch != pitchBefore;

    // The blocks that hold the changed text; removed text leaves the block it was cut from.
    QTextBlock first = everything ? doc->begin() : doc->findBlock(from);
    QTextBlock last = everything ? doc->lastBlock() : doc->findBlock(from + charsAdded);
    if (!first.isValid())
        first = doc->begin();
    if (!last.isValid())
        last = doc->lastBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        layoutBlock(block);
        if (block == last)
            break;
    }

    const QSizeF size = documentSize();
    const qreal heightBefore = m_reportedHeight;
    if (size.height() != m_reportedHeight) {
        m_reportedHeight = size.height();
        emit documentSizeChanged(size);
    }
    // With the same number of lines, every line after the change keeps its slot. Otherwise
    // every line below moved, and where a shorter text ends, the removed lines' slots down
    // to the former end must be painted over too. (The document's own count has already
    // dropped removed blocks and counted new ones as one line each, so it cannot tell.)
    const int linesBefore = std::exchange(m_laidOutLines, lineCount());
    const qreal top = lineTop(first.firstLineNumber());
    const qreal bottom = m_laidOutLines == linesBefore
                             ? lineTop(last.firstLineNumber() + last.lineCount())
                             : std::max(size.height(), heightBefore);
    emit update(QRectF(0, top, size.width(), bottom - top));
}

void MemoDocumentLayout::layoutBlock(const QTextBlock& block) {
    const QTextDocument* doc = document();
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(block.textDirection());
    // A right-to-left paragraph starts at the right, as in any text box.
    if (block.textDirection() == Qt::RightToLeft && !(option.alignment() & Qt::AlignAbsolute) &&
        (option.alignment() & Qt::AlignLeft))
        option.setAlignment((option.alignment() & ~Qt::AlignLeft) | Qt::AlignRight);

    const qreal width = doc->textWidth() > 0 ? doc->textWidth() - 2 * margin() : qreal(INT_MAX);
    const QString text = block.text();
    QTextLayout* layout = block.layout();
    layout->setTextOption(option);
    // While an input method composes in the block, the layout's formats are its own.
    if (layout->preeditAreaText().isEmpty()) {
        QList<QTextLayout::FormatRange> faces = m_fallback->formats(text);
        if (!faces.isEmpty() || !layout->formats().isEmpty())
            layout->setFormats(faces);
    }
    layout->beginLayout();
    int lines = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        keepClosingPunctuationWithItsWord(line, text, width);
        line.setPosition(QPointF(0, lines * m_pitch + m_baseline - line.ascent()));
        ++lines;
    }
    layout->endLayout();
    QTextBlock(block).setLineCount(lines);
}

void MemoDocumentLayout::ensureLaidOut(const QTextBlock& block) const {
    // Mid-edit, before documentChanged() arrives, a block may have lost its lines.
    if (block.isValid() && block.layout()->lineCount() == 0)
        const_cast<MemoDocumentLayout*>(this)->layoutBlock(block);
}

QSizeF MemoDocumentLayout::documentSize() const {
    const qreal width = std::max(document()->textWidth(), 2 * margin());
    return QSizeF(width, lineTop(lineCount()) + margin());
}

QRectF MemoDocumentLayout::frameBoundingRect(QTextFrame*) const {
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF MemoDocumentLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid())
        return QRectF();
    ensureLaidOut(block);
    return QRectF(margin(), lineTop(block.firstLineNumber()), documentSize().width() - 2 * margin(),
                  qreal(block.lineCount()) * m_pitch);
}

int MemoDocumentLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    const int lines = lineCount();
    const int slot = int(std::floor((point.y() - margin()) / m_pitch));
    if (accuracy == Qt::ExactHit && (slot < 0 || slot >= lines))
        return -1;
    const QTextBlock block = document()->findBlockByLineNumber(std::clamp(slot, 0, lines - 1));
    if (!block.isValid())
        return -1;
    ensureLaidOut(block);
    const QTextLayout* layout = block.layout();
    const QTextLine line =
        layout->lineAt(std::clamp(slot - block.firstLineNumber(), 0, layout->lineCount() - 1));
    const qreal x = point.x() - margin();
    if (accuracy == Qt::ExactHit && (x < line.x() || x > line.x() + line.naturalTextWidth()))
        return -1;
    return block.position() + line.xToCursor(x);
}

void MemoDocumentLayout::draw(QPainter* painter, const PaintContext& context) {
    const int lines = lineCount();
    if (lines == 0)
        return;
    const QRectF clip =
        context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    // One slot more on either side, for glyphs that reach beyond their own slot; the
    // painter's clip cuts them where the caller asked.
    const auto slotAt = [&](qreal y) {
        return std::clamp(int(std::floor((y - margin()) / m_pitch)), 0, lines - 1);
    };
    const int first = std::max(slotAt(clip.top()) - 1, 0);
    const int last = std::min(slotAt(clip.bottom()) + 1, lines - 1);
    const QRectF linesClip(clip.left(), lineTop(first), clip.width(),
                           lineTop(last + 1) - lineTop(first));

    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    for (QTextBlock block = document()->findBlockByLineNumber(first);
         block.isValid() && block.firstLineNumber() <= last; block = block.next())
        drawBlock(painter, context, block, linesClip);
    painter->setPen(pen);
}

// Selections and the cursor as Qt's own document layout draws them.
void MemoDocumentLayout::drawBlock(QPainter* painter, const PaintContext& context,
                                   const QTextBlock& block, const QRectF& clip) const {
    ensureLaidOut(block);
    const QTextLayout* layout = block.layout();
    const int start = block.position();
    const int length = block.length();

    QList<QTextLayout::FormatRange> selections;
    for (const Selection& range : context.selections) {
        const int from = range.cursor.selectionStart() - start;
        const int to = range.cursor.selectionEnd() - start;
        if (from < length && to > 0 && to > from) {
            selections.append({from, to - from, range.format});
        } else if (!range.cursor.hasSelection() &&
                   range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   block.contains(range.cursor.position())) {
            const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
            int lineLength = line.textLength();
            if (line.textStart() + lineLength == length - 1)
                ++lineLength; // the line break
            selections.append({line.textStart(), lineLength, range.format});
        }
    }

    const QPointF origin(margin(), lineTop(block.firstLineNumber()));
    layout->draw(painter, origin, selections, clip);

    int cursor = context.cursorPosition;
    const bool preedit = cursor < -1 && !layout->preeditAreaText().isEmpty();
    if (preedit || (cursor >= start && cursor < start + length)) {
        cursor = preedit ? layout->preeditAreaPosition() - (cursor + 2) : cursor - start;
        bool ok = false;
        int width = property("cursorWidth").toInt(&ok);
        if (!ok)
            width = 1;
        layout->drawCursor(painter, origin, cursor, width);
    }
}
