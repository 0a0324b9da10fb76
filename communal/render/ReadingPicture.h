#pragma once

#include "communal/render/LinedPicture.h"
#include "communal/render/ReadingLayout.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QPainter;
class ReadingAdvanceCache;

// The reading style's two themes; each keeps a contrast of at least 7:1 (WCAG AAA) between
// every text colour and the background.
enum class ReadingTheme { Paper, Night };
struct ReadingColors {
    QColor text;
    QColor secondary; // the byline, the footer, the page number
    QColor background;
};
ReadingColors ThemeColors(ReadingTheme theme);

// The face the reading style sets Chinese in: Debian's default CJK sans, full-width
// punctuation with its ink where the rules expect it, "……" at mid-height.
inline constexpr char ReadingFace[] = "Noto Sans CJK SC";
// Width of the reading style's picture at pixel ratio 1: a phone's screen.
inline constexpr int ReadingWidth = 1080;
// A full line holds this many hanzi.
inline constexpr int ReadingHanziPerLine = 22;

struct ReadingSource {
    QString text;             // "\n" between paragraphs; empty ones only part paragraphs
    int footerParagraphs = 0; // the text's last paragraphs set small, as the footer
    QString title;            // a larger, bold first paragraph, if any
    QString byline;           // smaller, under the title, if any
    int width = ReadingWidth; // device pixels
    QString family = QString::fromLatin1(ReadingFace);
    ReadingColors colors = ThemeColors(ReadingTheme::Paper);
};

// The measures of the style for a picture this wide, in device pixels: the body's size so
// that a full line holds ReadingHanziPerLine hanzi, lines 1.7 times that apart, and even
// margins around the text.
struct ReadingGeometry {
    int em = 0;
    int margin = 0;
    int lineWidth = 0;
    explicit ReadingGeometry(int width);
};

// A text set in the reading style (ReadingLayout's rules), painted band by band.
class ReadingPicture : public LinedPicture {
public:
    explicit ReadingPicture(const ReadingSource& source);
    ~ReadingPicture() override;
    ReadingPicture(const ReadingPicture&) = delete;
    ReadingPicture& operator=(const ReadingPicture&) = delete;

    // What a line is, and where it sits: its role's font, its setting, its top (from the
    // first line's top) and height.
    enum class Role { Title, Byline, Body, Footer };
    struct Line {
        Role role = Role::Body;
        int paragraph = 0; // into paragraphs()
        SetLine set;
        int top = 0;
        int height = 0;
        int baseline = 0; // from top
    };

    int displayLines() const override { return static_cast<int>(m_lines.size()); }
    int width() const override { return m_source.width; }
    int heightOf(const PicturePiece& piece) const override;
    bool endsParagraph(int line) const override;
    int firstLineOfLastParagraphs(int count) const override;
    QString undrawableCharacters() const override;
    QColor backgroundColor() const override { return m_source.colors.background; }
    void paintBand(QImage& band, int top, const PicturePiece& piece,
                   BandStart start = BandStart::Anything) const override;

    const ReadingGeometry& geometry() const { return m_geometry; }
    const std::vector<Line>& lines() const { return m_lines; }
    const QStringList& paragraphs() const { return m_paragraphs; }
    const QFont& fontOf(Role role) const { return m_fonts[static_cast<size_t>(role)]; }
    // The measure a role's lines are set to.
    ReadingMeasure measureOf(Role role) const;

private:
    void setParagraphs();
    void addParagraph(const QString& text, Role role, int spaceBefore);
    void drawLine(QPainter& painter, const Line& line, int y) const;
    void drawLabel(QPainter& painter, const PicturePiece& piece) const;

    ReadingSource m_source;
    ReadingGeometry m_geometry;
    std::array<QFont, 4> m_fonts;
    std::array<std::shared_ptr<ReadingAdvanceCache>, 4> m_advances; // per role, all paragraphs
    QStringList m_paragraphs;
    std::vector<Line> m_lines;
    int m_nextTop = 0;
};
