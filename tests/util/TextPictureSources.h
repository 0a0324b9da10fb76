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

inline TextPictureSource SourceFor(const QString& text) {
    TextPictureSource source;
    source.text = text;
    source.font = MemoTestFont();
    source.textColor = Qt::black;
    source.backgroundColor = Qt::white;
    source.width = MemoTextAreaWidth();
    return source;
}
