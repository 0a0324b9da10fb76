#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextLayout>

#include <vector>

// Some faces map a character in their character map and then draw it as nothing:
// WenQuanYi Micro Hei maps ℃, ℉, the pinyin letters ǎ ǐ ǒ ǔ ǘ ǚ ǜ, the Roman numerals Ⅴ
// and Ⅹ, ∼ and ‾ to empty outlines. Qt takes the first face of the font that maps a
// character, so without help those characters vanish from the box and the picture.
//
// For a font as the text box draws with it (TextBoxFont), this finds the characters whose
// face would leave them blank and gives them a format whose faces draw them: the font's
// own face that draws the character, if any, then BlankGlyphFallbackFace, fixed here rather than
// left to fontconfig so that the picture is the same in every locale. The text box's
// layout sets these formats on every block it lays out (QTextLayout::setFormats, which
// touches neither the text nor the undo history), and the picture is drawn by the same
// layout, so the box and the picture keep agreeing.
//
// Each character is judged once per object; characters the font's faces are known to draw
// (ASCII and the unified hanzi that every Chinese face has) are not looked at.
class BlankGlyphFallback {
public:
    explicit BlankGlyphFallback(const QFont& font);

    // Format ranges (positions in UTF-16 units of text) for the characters of text that
    // the font's faces would draw blank; empty when there are none.
    QList<QTextLayout::FormatRange> formats(const QString& text);

    // The different characters of text, in order of first appearance and at most `limit`,
    // that no installed face can draw: they show as the face's box for a missing glyph.
    QString undrawable(const QString& text, int limit = 10);

    // Whether the format is one of this class's (so that a layout's other formats, an
    // input method's, say, can be told apart).
    static bool isFallbackFormat(const QTextFormat& format);

private:
    struct Judgement {
        int format = -1; // into m_formats, or -1 when the font's own faces will do
    };
    const Judgement& judge(char32_t c);
    Judgement judgeUncached(char32_t c);
    int formatFor(const QStringList& families);
    const std::vector<QRawFont>& faces();

    QFont m_font;
    std::vector<QRawFont> m_faces; // one per family of the font, invalid where not installed
    QHash<char32_t, Judgement> m_judged;
    QList<QTextCharFormat> m_formats;
};

// True when a face has a glyph with ink for the character; whitespace and other
// characters that are drawn as nothing are never asked about.
bool FaceDrawsCharacter(const QRawFont& face, char32_t c);

// Whether the character should leave ink on the picture: not a space, a control or a
// format character, not unassigned.
bool CharacterHasInk(char32_t c);
