#pragma once

#include <QByteArray>
#include <QString>

// The clipboard of the desktop the command runs on, offered by a process of its own that
// outlives the command: on X11 a copy of this program (ServeClipboard) that owns the
// clipboard until another program takes it; on Wayland Debian's wl-copy, which does the
// same there. Returns an error message, empty once the picture is on offer.
QString OfferOnClipboard(const QString& program, const QByteArray& png, const QByteArray& jpeg);

// The serving side, run as "PROGRAM --serve-clipboard": reads the picture from standard
// input ("<png bytes> <jpeg bytes>\n" and the bytes), takes the clipboard, says "ok" or an
// error on standard output and closes it, then serves until another program owns the
// clipboard. Needs a QGuiApplication on the X11 platform.
int ServeClipboard();

// The option that makes tovex-render serve.
inline constexpr char ServeClipboardOption[] = "--serve-clipboard";
