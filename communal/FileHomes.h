#pragma once

#include <QString>

// Where the program keeps what it writes. A program folder that the user can write to
// holds everything, as a copied or freshly built tovex expects: the pictures in "Pic"
// beside the program, SetConfig.ini and the banner caches beside the program. An
// installed program (its folder is the one it was installed into, or not writable)
// never writes there: the pictures go into a folder of the user's pictures folder and
// the settings file and caches, which are downloaded again anyway, into the user's
// cache folder.
struct FileHomes {
    QString pictureFolder;     // without a trailing '/'
    QString pictureFolderName; // as the saved message names it: "Pic", or the whole path
    QString settingsFolder;    // with a trailing '/', as file names are appended to it
};

// What the choice depends on; every folder ends with '/' except the user's own ones.
struct FolderFacts {
    QString programFolder;
    bool programFolderWritable = false;
    QString installedProgramFolder; // the folder "make install" or the package puts it in
    QString userCacheFolder;        // $XDG_CACHE_HOME or ~/.cache
    QString userPicturesFolder;     // the desktop's pictures folder, e.g. ~/图片
};

// The name of the program's folder inside the user's pictures and cache folders.
inline constexpr char UserFolderName[] = "tovex";

bool IsInstalled(const FolderFacts& facts);
FileHomes FileHomesFor(const FolderFacts& facts);

// Makes the folder with any missing parents unless a folder of that name exists.
// Returns whether the folder exists afterwards; start-up ignores the answer, since a
// failure only matters when a conversion writes there.
bool EnsureFolder(const QString& path);

// The facts of the running program: its folder, the build's install folder and the
// user's folders from QStandardPaths.
FolderFacts CurrentFolderFacts();
FileHomes CurrentFileHomes();
