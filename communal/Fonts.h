#pragma once

// Tahoma is the face of the window and of the text box, but it is no Linux font: Debian's
// fonts-wine installs it outside fontconfig's folders. When the font database has no
// Tahoma, this registers those files with the application (needs a QGuiApplication).
// Returns whether a Tahoma is available afterwards.
bool EnsureTahoma();

class QFont;

// The Chinese face of the text box and the picture: WenQuanYi Micro Hei (Debian's
// fonts-wqy-microhei), which covers every GBK character.
inline constexpr char TextBoxChineseFace[] = "WenQuanYi Micro Hei";

// The face that draws what the text box's faces map but leave blank (BlankGlyphFallback):
// Debian's default Chinese face (fonts-noto-cjk), which has ink for every such character.
inline constexpr char BlankGlyphFallbackFace[] = "Noto Sans CJK SC";

// The font as the text box and the picture draw with it, the same on every desktop: the
// chosen face, then TextBoxChineseFace for the glyphs it lacks, then the colour emoji face
// (Debian's fonts-noto-color-emoji) ahead of fontconfig's general fallback, which takes
// some emoji (😀) from DejaVu Sans in outline. Full hinting and greyscale antialiasing are
// set here, not taken from fontconfig or the desktop, so that neither the locale (whose
// fallback order would put another CJK face first) nor a user's hint style or subpixel
// setting changes the picture. Faces that are not installed are left out.
QFont TextBoxFont(QFont font);

// The text box's font at start, and tovex-render's default: Tahoma with a 14-pixel
// character height, as TextBoxFont sets it up.
inline constexpr char DefaultTextBoxFace[] = "Tahoma";
inline constexpr int DefaultTextBoxPixelSize = 14;
QFont DefaultTextBoxFont();

// The window's own font, for every control but the text box: Tahoma with an 11-pixel
// character height.
inline constexpr int WindowFontPixelSize = 11;
QFont WindowFont();

// What the font dialog offers before a font is chosen: Tahoma at 8 points.
inline constexpr int FontDialogStartPointSize = 8;
