#include "communal/render/MemoMetrics.h"

#include "communal/render/MemoDocumentLayout.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace {
// Height of one laid-out line of the sample, fallback fonts included.
int laidOutLineHeight(const QFont& font, const QString& sample) {
    QTextLayout layout(sample, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return static_cast<int>(std::ceil(line.height()));
}
} // namespace

int MemoLineHeight(const QFont& font) {
    const int own = QFontMetrics(font).boundingRect(QStringLiteral("|")).height();
    const int cell = QFontMetrics(font).height();
    const int chinese = laidOutLineHeight(font, QStringLiteral("|中文，"));
    return std::max({own, cell, chinese});
}

MemoDocumentLayout& ConfigureMemoDocument(QTextDocument& document, const QFont& font,
                                          int textWidth) {
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(MemoWrapMode);
    document.setDefaultTextOption(option);
    document.setTextWidth(textWidth);
    return *MemoDocumentLayout::Install(document);
}

int MemoDisplayLineCount(const QTextDocument& document) {
    // The layout keeps every block's line count; an empty last block, after a final break
    // or in an empty document, holds the one line that does not count.
    return document.lineCount() - (document.lastBlock().length() <= 1 ? 1 : 0);
}
