#pragma once

#include "communal/settings/Download.h"

#include <QString>

// Where the settings file comes from and where it is kept.

// The settings file's address: the server folder, the product code and ".rar", with nothing
// put between them (the folder ends with its own slash).
QString SettingsFileUrl(const QString& serverBase, const QString& productCode);

// The local settings file in its folder (ending with "/"): SetConfig.ini.
QString SettingsFilePath(const QString& settingsFolder);

// Fetches the settings file of the product from BuildSettings::SettingsServerBase into
// SettingsFilePath(CurrentFileHomes().settingsFolder); the result of DownloadUrlToFile.
bool FetchSettingsFile(const QString& productCode);
// The same from another server folder into another folder (ending with "/").
bool FetchSettingsFile(const QString& productCode, const QString& serverBase,
                       const QString& settingsFolder, const DownloadLimits& limits = {});
