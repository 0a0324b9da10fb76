#pragma once

// Tahoma is the face of the window and of the text box, but it is no Linux font: Debian's
// fonts-wine installs it outside fontconfig's folders. When the font database has no
// Tahoma, this registers those files with the application (needs a QGuiApplication).
// Returns whether a Tahoma is available afterwards.
bool EnsureTahoma();

class QFont;

// The font with the colour emoji face (Debian's fonts-noto-color-emoji) right after its own
// family, ahead of fontconfig's general fallback, which takes some emoji (😀) from DejaVu
// Sans in outline first. The font's metrics stay its own. Unchanged when the face is not
// installed.
QFont WithColourEmoji(QFont font);
