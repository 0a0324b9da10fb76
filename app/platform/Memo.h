#pragma once

#include <QTextEdit>

class MemoDocumentLayout;

// The multi-line text box of the window: plain text only, word wrap at its width, Tab
// moves the focus on, a vertical scroll bar that is always there, and a sunken border.
// With an outer width of MemoOuterWidth its text area (viewport) is MemoTextAreaWidth()
// wide, so that the picture renderer lays the text out exactly as the box shows it.
//
// Every display line sits at one fixed pitch, lineHeight(), whatever glyphs it holds: the
// box lays its document out with MemoDocumentLayout, as the picture renderer does.
class TMemo : public QTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    QColor fontColor() const;
    void setFontColor(const QColor& color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);

    // The spacing of every line, derived from the current font.
    int lineHeight() const;

    // Adds text at the end as the program's own addition and leaves the insertion point
    // after it, nothing selected: one change, and an undo step that typing before or after
    // it does not merge into. withPrevious makes it part of the previous addition's step.
    void appendText(const QString& text, bool withPrevious = false);

    // Empties the box as one undo step of its own, so that Ctrl+Z brings the text back.
    void removeAllText();

    // Takes the last undo step back and forgets it: no redo brings it again.
    void withdrawLastStep();

    // The characters of the text that no installed face draws (at most ten), as the box's
    // layout judges them (BlankGlyphFallback::undrawable).
    QString undrawableCharacters() const;

signals:
    // A double-click in the text area (not on the scroll bar).
    void doubleClicked();

protected:
    // A paste or a drop is an undo step of its own, as in any text box: Qt would merge the
    // typing that follows into it.
    void insertFromMimeData(const QMimeData* source) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void endUndoStep();
    bool undoOrRedoKey(const QKeyEvent& event) const;
    void showWholeEdgeLine();

    MemoDocumentLayout* m_layout;
};
