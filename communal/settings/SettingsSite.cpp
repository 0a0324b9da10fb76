#include "communal/settings/SettingsSite.h"

#include "communal/FileHomes.h"

SettingsSite DefaultSettingsSite() {
    return DefaultSettingsSite(CurrentFileHomes().settingsFolder);
}

SettingsSite DefaultSettingsSite(const QString& settingsFolder) {
    return {settingsFolder, QString::fromUtf8(BuildSettings::SettingsServerBase), {}};
}
