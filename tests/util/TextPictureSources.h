#pragma once

#include "communal/Fonts.h"
#include "communal/render/MemoMetrics.h"
#include "communal/render/TextPicture.h"

#include <QFont>
#include <QString>

// The text box's default look, for pictures of a text drawn in tests.
inline QFont MemoTestFont() {
    return DefaultTextBoxFont();
}

// The window's picture of the text: the box's default font, these colours (black on white
// unless given), the box's width, at ratio 1.
inline TextPictureSource SourceFor(const QString& text, const QColor& color = Qt::black,
                                   const QColor& background = Qt::white) {
    EnsureTahoma();
    return BoxPictureSource(text, MemoTestFont(), color, background, 1);
}
