#pragma once

#include <QString>
#include <QUrl>

// The folder of a program file: the path cut after its last '/', so that it ends with the
// separator and file names can be appended directly. A path without '/' gives "".
QString AppDirOf(const QString& programFilePath);

// The folder of the running program, with a trailing '/'. A folder whose name is no text
// in the locale's encoding (GBK bytes from a Windows archive under a UTF-8 locale) cannot
// be spelled in a QString: its name would come back as replacement characters, which
// spell another folder. Such a folder is held open for the program's life and named by
// the link that leads into it, /proc/self/fd/N/, which every file function follows.
QString GetAppDir();

// The running program's file, to start it again: its path where the locale's encoding
// spells it, else the link /proc/self/exe, which leads a child process to the same file.
QString RunningProgramFile();

// The running program file's own name (without its folder), as titles show it.
QString RunningProgramName();

// The address of a local folder for another program (the desktop's file manager, which
// cannot follow this process's /proc/self links): the folder's own bytes, percent-encoded
// where they are no text.
QUrl LocalFolderUrl(const QString& path);
