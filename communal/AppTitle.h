#pragma once

#include <QString>

// The application's title: the program file's name up to its first '.', every letter
// after the first in lower case ("/opt/TOVEX.bin" gives "Tovex").
QString ApplicationTitleOf(const QString& programFilePath);

// The title of the running program; caption of every message box.
QString ApplicationTitle();

// The main window's caption: "青禾长微博单机版V" and the version the program was built as
// ("青禾长微博单机版V1.10").
QString WindowCaption();
