#pragma once

#include <QString>

#include <vector>

// A named set of tovex-render's options for where the pictures are posted.
struct RenderPreset {
    QString name;
    double scale = 1;
    int maxHeight = 0;   // device pixels of a piece; with cardRatio the card's own height
    qint64 maxBytes = 0; // 0: no byte budget
    int picturesPerPost = 0;
    QString platform; // as the warning names it
    // Width : height of every piece, filled with the background (0 : 0 for none).
    int cardWidth = 0;
    int cardHeight = 0;
    bool numbered = false;
    QString purpose; // one line for --list-presets
};

// Every preset, in the order --list-presets shows them.
const std::vector<RenderPreset>& RenderPresets();

// The preset of that name, or nullptr.
const RenderPreset* FindRenderPreset(const QString& name);
