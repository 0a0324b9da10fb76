#include "communal/settings/SettingsFile.h"

QString SettingsFilePath(const QString& settingsFolder) {
    return settingsFolder + QStringLiteral("SetConfig.ini");
}

QString SettingsFileUrl(const QString& serverBase, const QString& productCode) {
    return serverBase + productCode + QStringLiteral(".rar");
}

bool FetchSettingsFile(const QString& productCode, const SettingsSite& site) {
    return DownloadUrlToFile(SettingsFileUrl(site.serverBase, productCode),
                             SettingsFilePath(site.settingsFolder), site.limits);
}
