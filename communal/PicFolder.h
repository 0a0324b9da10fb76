#pragma once

#include <QString>

// The name of the output folder beside a portable program.
inline constexpr char PicFolderName[] = "Pic";

// The output folder beside the program: appDir (with its trailing '/') + "Pic".
QString PicFolderOf(const QString& appDir);
