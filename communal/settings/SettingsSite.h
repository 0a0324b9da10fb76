#pragma once

#include "communal/BuildSettings.h"
#include "communal/settings/Download.h"

#include <QString>

#include <chrono>

// Where the banners' settings come from: the folder (ending with "/") that holds
// SetConfig.ini and the picture caches (FileHomes::settingsFolder), and the maker's server folder,
// which is also the link of the fallback notice; the bounds of each download, and the time that the
// downloads of one showing of the window may take together.
struct SettingsSite {
    QString settingsFolder;
    QString serverBase;
    DownloadLimits limits;
    std::chrono::milliseconds showBudget{std::chrono::seconds(BuildSettings::ShowBudgetSeconds)};
    // How long showing the window waits for its downloads before it shows the banners as
    // the disk has them; downloads that end later, within the budget, fill them then.
    std::chrono::milliseconds showWait{300};
};

// CurrentFileHomes().settingsFolder (or the folder given) and
// BuildSettings::SettingsServerBase, with the downloads' default bounds.
SettingsSite DefaultSettingsSite();
SettingsSite DefaultSettingsSite(const QString& settingsFolder);
