#pragma once

#include "communal/settings/SettingsSite.h"

#include <QString>

// Where the settings file comes from and where it is kept.

// The settings file's address: the server folder, the product code and ".rar", with nothing
// put between them (the folder ends with its own slash).
QString SettingsFileUrl(const QString& serverBase, const QString& productCode);

// The local settings file in its folder (ending with "/"): SetConfig.ini.
QString SettingsFilePath(const QString& settingsFolder);

// Fetches the settings file of the product from the site's server folder into
// SettingsFilePath(site.settingsFolder), within the site's download limits: by default
// BuildSettings::SettingsServerBase into the settings folder of CurrentFileHomes(). The
// result of DownloadUrlToFile.
bool FetchSettingsFile(const QString& productCode,
                       const SettingsSite& site = DefaultSettingsSite());
