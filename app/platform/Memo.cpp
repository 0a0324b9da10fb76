#include "app/platform/Memo.h"

#include "communal/render/MemoDocumentLayout.h"
#include "communal/render/MemoMetrics.h"

#include <QAbstractUndoItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {
// Qt merges an insertion into the insertion just before it, also into the last one of an
// edit block; an item that does nothing, as the last of a block, ends the step there.
class UndoStepEnd : public QAbstractUndoItem {
public:
    void undo() override {}
    void redo() override {}
};
} // namespace

TMemo::TMemo(QWidget* parent)
    : QTextEdit(parent)
    , m_layout(MemoDocumentLayout::Install(*document())) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(MemoWrapMode);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(MemoBorderWidth);
}

int TMemo::lineHeight() const {
    return m_layout->pitch();
}

QColor TMemo::fontColor() const {
    return palette().color(QPalette::Text);
}

void TMemo::setFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

QColor TMemo::backgroundColor() const {
    return palette().color(QPalette::Base);
}

void TMemo::setBackgroundColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
    // Under the window's style sheet the viewport, which fills the text area, does not
    // take the palette from the box: give it the colour itself.
    QPalette v = viewport()->palette();
    v.setColor(QPalette::Base, color);
    viewport()->setPalette(v);
}

void TMemo::appendText(const QString& text, bool withPrevious) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (withPrevious)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    cursor.insertText(text);
    endUndoStep();
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void TMemo::removeAllText() {
    if (document()->isEmpty())
        return; // no empty undo step
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    endUndoStep();
    cursor.endEditBlock();
    setTextCursor(cursor);
}

QString TMemo::undrawableCharacters() const {
    return m_layout->blankGlyphFallback().undrawable(toPlainText());
}

void TMemo::withdrawLastStep() {
    undo();
    document()->clearUndoRedoStacks(QTextDocument::RedoStack);
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    QTextEdit::insertFromMimeData(source);
    endUndoStep();
    cursor.endEditBlock();
}

void TMemo::endUndoStep() {
    document()->appendUndoItem(new UndoStepEnd); // the document owns it
}

// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, whatever the platform's own key bindings
// say: Qt's generic X11 bindings know no Ctrl+Y.
bool TMemo::undoOrRedoKey(const QKeyEvent& event) const {
    if (isReadOnly())
        return false;
    const QKeyCombination key(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()));
    return key == (Qt::CTRL | Qt::Key_Z) || key == (Qt::CTRL | Qt::Key_Y) ||
           key == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

bool TMemo::event(QEvent* event) {
    // Claims the keys before any shortcut of the window can take them.
    if (event->type() == QEvent::ShortcutOverride &&
        undoOrRedoKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    if (undoOrRedoKey(*event)) {
        event->accept();
        if (event->key() == Qt::Key_Z && !(event->modifiers() & Qt::ShiftModifier))
            undo();
        else
            redo();
        ensureCursorVisible();
        return;
    }
    QTextEdit::keyPressEvent(event);
    showWholeEdgeLine();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the viewport's events arrive here; the scroll bar keeps its own.
    event->accept();
    emit doubleClicked();
}

// QTextEdit scrolls just far enough to show the cursor's own line, which leaves the
// document's margin (and the slot's blank above the glyphs) hidden when a key takes the
// cursor to the first line, as Ctrl+Home does; and likewise at the bottom. With the cursor
// in the first or last display line, a view that cuts into that line's slot goes the
// whole way. Scrolling by hand is left where it is put.
void TMemo::showWholeEdgeLine() {
    QScrollBar* bar = verticalScrollBar();
    const int scrollValue = bar->value();
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const QTextLayout* layout = block.layout();
    const int line = layout->lineForTextPosition(cursor.positionInBlock()).lineNumber();
    const qreal edge = m_layout->lineTop(1);
    if (scrollValue > 0 && scrollValue < edge && line == 0 && block == document()->firstBlock())
        bar->setValue(0);
    else if (scrollValue < bar->maximum() && scrollValue > bar->maximum() - edge &&
             line == layout->lineCount() - 1 && block == document()->lastBlock())
        bar->setValue(bar->maximum());
}
