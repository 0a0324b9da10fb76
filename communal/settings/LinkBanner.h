#pragma once

#include "communal/picture/Picture.h"
#include "communal/settings/SettingsSite.h"

#include <QSize>
#include <QString>

// What filling a banner needs of the banner control (TLinkImage implements it).
class LinkBannerTarget {
public:
    virtual ~LinkBannerTarget() = default;

    // The control's current size; a new notice bitmap gets it, at the control's device
    // pixel ratio, so that the notice is drawn sharp on a dense screen.
    virtual QSize bannerSize() const = 0;
    virtual qreal bannerPixelRatio() const { return 1; }
    virtual TPicture& bannerPicture() = 0;
    // Called after bannerPicture() was replaced or drawn on.
    virtual void bannerPictureChanged() = 0;
    virtual void setBannerUrl(const QString& url) = 0;
};

// The extension of a picture address: from its last "." to the end, provided that neither
// "\" nor ":" stands after that "."; otherwise empty. "/" and "?" do not end the search, so
// "http://a.b/c" gives ".b/c".
QString PictureAddressExtension(const QString& address);

// The keys of the two banners in the settings file: the left banner's and the right one's.
inline constexpr char LeftBannerKey[] = "fname1";
inline constexpr char RightBannerKey[] = "fname2";

// Whether a picture address's extension can end a cache file's name: not when it holds
// "/", "\" or "..", which could reach outside the settings folder.
bool IsSafeCacheExtension(const QString& extension);

// The banner's cache file: settingsFolder + key + the address's extension. Empty when the
// extension is not IsSafeCacheExtension, so that it is neither downloaded to nor read.
QString BannerCachePath(const QString& settingsFolder, const QString& key, const QString& address);

// The notice of a banner without a picture: drawn on the banner's bitmap (a new white one
// of the banner's size when it has no picture), a red-outlined white square (0,0)-(10,10)
// and "点击领取神秘大奖！" at (0,0) on white; the link becomes homePage. Throws TovexError
// "Can only modify an image if it contains a bitmap" when the banner holds another kind.
void DrawFallbackNotice(LinkBannerTarget& image, const QString& homePage);

// Filling a banner from the settings file comes in two steps, so that the network never
// holds the window back: the download, which touches no widget and runs on any thread, and
// the filling from what is on the disk, on the window's thread.

// Downloads the banner's picture, whose address the settings file holds under the key in
// the section code + "path", into the banner's cache file. True when the cache file now
// holds the server's picture; otherwise the cache file is as it was.
bool DownloadBannerPicture(const QString& key, const QString& code, const SettingsSite& site);

// Fills one banner from the disk: the picture of its cache file (downloaded now or by an
// earlier run) with the link address under the key in the section code + "link", else the
// notice. A picture that does not load throws its TovexError and leaves the banner as it was.
void FillLinkBanner(LinkBannerTarget& image, const QString& key, const QString& code,
                    const SettingsSite& site);
