#pragma once

#include <QFont>
#include <QTextOption>

class MemoDocumentLayout;
class QTextDocument;

// The text box's measures: its widths, the pitch of its lines, its wrapping, and a document
// set up to them (whose layout, MemoDocumentLayout, places the lines). The window's text
// box and the picture renderer both use these, so that the picture shows the lines exactly
// as the box does.

// Border of the text box on every side, and width of its vertical scroll bar.
inline constexpr int MemoBorderWidth = 2;
inline constexpr int MemoScrollBarWidth = 17;
// Outer width of the window's text box.
inline constexpr int MemoOuterWidth = 558;

// Width of the text area (left of the scroll bar, inside the border) of a box this wide.
constexpr int MemoTextAreaWidth(int outerWidth = MemoOuterWidth) {
    return outerWidth - 2 * MemoBorderWidth - MemoScrollBarWidth;
}

// The one spacing at which the box sets every line: tall enough for the font itself
// and for the fallback font that supplies Chinese glyphs, so that Latin and Chinese
// lines are equally high and line height x lines covers the whole text.
int MemoLineHeight(const QFont& font);

// The box wraps at word boundaries, and inside a word only where the word is wider than
// the line.
inline constexpr QTextOption::WrapMode MemoWrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;

// Sets up a document the way the text box sets up its own: default font, wrap mode, the
// width at which lines wrap (the text area's width), QTextDocument's own margin, which the
// box keeps too, and the box's layout with its fixed line pitch. Set the text first: the
// layout then lays it out once.
MemoDocumentLayout& ConfigureMemoDocument(QTextDocument& document, const QFont& font,
                                          int textWidth);

// The box's display lines of a document that ConfigureMemoDocument set up: every wrapped
// piece counts, the empty line after a final line break does not, and an empty document
// has none.
int MemoDisplayLineCount(const QTextDocument& document);
