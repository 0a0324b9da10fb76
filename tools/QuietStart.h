#pragma once

// How the command-line programs start Qt: without a desktop they can reach, and without
// Qt's start-up remarks on standard error.

// Qt's platform for a program that draws off screen and needs the desktop only for some
// of its work: the desktop's own (Wayland, X11) where one is named and can be reached, else
// offscreen. A stale DISPLAY (tmux, a closed ssh session) or a WAYLAND_DISPLAY that is gone
// then costs nothing instead of aborting the program. A platform the user chose with
// QT_QPA_PLATFORM is kept, with offscreen to fall back on.
void ChooseQtPlatformWithFallback();

// Drops what Qt says while it starts that is no business of a command-line user: the
// platforms it tried before one worked, missing font families, and where it keeps runtime
// files when XDG_RUNTIME_DIR is unset (cron, a root shell). Everything else still reaches
// standard error. Call before the application object is made.
void QuietQtStartUp();
