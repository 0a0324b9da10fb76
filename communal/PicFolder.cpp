#include "communal/PicFolder.h"

#include <QDir>
#include <QFileInfo>

QString PicFolderOf(const QString& appDir) {
    return appDir + QString::fromLatin1(PicFolderName);
}

bool EnsureFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path);
}
