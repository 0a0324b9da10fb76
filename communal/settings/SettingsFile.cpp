#include "communal/settings/SettingsFile.h"

#include "communal/BuildSettings.h"
#include "communal/FileHomes.h"

QString SettingsFilePath(const QString& settingsFolder) {
    return settingsFolder + QStringLiteral("SetConfig.ini");
}

QString SettingsFileUrl(const QString& serverBase, const QString& productCode) {
    return serverBase + productCode + QStringLiteral(".rar");
}

bool FetchSettingsFile(const QString& productCode) {
    return FetchSettingsFile(productCode, QString::fromUtf8(BuildSettings::SettingsServerBase),
                             CurrentFileHomes().settingsFolder);
}

bool FetchSettingsFile(const QString& productCode, const QString& serverBase,
                       const QString& settingsFolder, const DownloadLimits& limits) {
    return DownloadUrlToFile(SettingsFileUrl(serverBase, productCode),
                             SettingsFilePath(settingsFolder), limits);
}
