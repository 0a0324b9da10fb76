#include "communal/PicFolder.h"

QString PicFolderOf(const QString& appDir) {
    return appDir + QString::fromLatin1(PicFolderName);
}
