#include "communal/FileHomes.h"

#include "communal/AppDir.h"
#include "communal/BuildSettings.h"
#include "communal/PicFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The same folder by two paths (a link, "..") counts as the same.
bool sameFolder(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

bool IsInstalled(const FolderFacts& facts) {
    // Root can write into /usr/bin, yet nothing may ever be written there.
    return !facts.programFolderWritable ||
           sameFolder(facts.programFolder, facts.installedProgramFolder);
}

FileHomes FileHomesFor(const FolderFacts& facts) {
    if (!IsInstalled(facts)) {
        return {PicFolderOf(facts.programFolder), QString::fromLatin1(PicFolderName),
                facts.programFolder};
    }
    const QString pictures = withSlash(facts.userPicturesFolder) + QLatin1String(UserFolderName);
    return {pictures, QDir::toNativeSeparators(pictures),
            withSlash(withSlash(facts.userCacheFolder) + QLatin1String(UserFolderName))};
}

FolderFacts CurrentFolderFacts() {
    const QString programFolder = GetAppDir();
    FolderFacts facts;
    facts.programFolder = programFolder;
    facts.programFolderWritable = QFileInfo(programFolder).isWritable();
    facts.installedProgramFolder = QString::fromUtf8(BuildSettings::InstalledProgramFolder);
    facts.userCacheFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    facts.userPicturesFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return facts;
}

FileHomes CurrentFileHomes() {
    return FileHomesFor(CurrentFolderFacts());
}

bool EnsureFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path);
}
