#include "communal/settings/LinkBanner.h"

#include "communal/AnsiText.h"
#include "communal/settings/IniScrambledValue.h"
#include "communal/settings/SettingsFile.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QUrl>

namespace {
const QString NoticeText = QStringLiteral("点击领取神秘大奖！");

QString readSetting(const QString& settingsPath, const QString& section, const QString& key) {
    return FromAnsiBytes(ReadScrambledValue(settingsPath, section, key));
}

bool isExistingFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// The canvas's default font: the desktop's font at 9 points on a 96 dpi screen.
QFont noticeFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    return font;
}

void loadPicture(LinkBannerTarget& image, const QString& cachePath, const QString& link) {
    TPicture picture;
    picture.loadFromFile(cachePath);
    image.bannerPicture() = std::move(picture);
    image.bannerPictureChanged();
    image.setBannerUrl(link);
}
} // namespace

QString PictureAddressExtension(const QString& address) {
    for (qsizetype i = address.size() - 1; i >= 0; --i) {
        const QChar c = address[i];
        if (c == QLatin1Char('.'))
            return address.mid(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(':'))
            break;
    }
    return QString();
}

bool IsSafeCacheExtension(const QString& extension) {
    return !extension.contains(QLatin1Char('/')) && !extension.contains(QLatin1Char('\\')) &&
           !extension.contains(QLatin1String(".."));
}

QString BannerCachePath(const QString& settingsFolder, const QString& key, const QString& address) {
    const QString extension = PictureAddressExtension(address);
    if (!IsSafeCacheExtension(extension))
        return QString();
    return settingsFolder + key + extension;
}

void DrawFallbackNotice(LinkBannerTarget& image, const QString& homePage) {
    QImage& bitmap =
        image.bannerPicture().bitmapForDrawing(image.bannerSize(), image.bannerPixelRatio());
    {
        QPainter canvas(&bitmap);
        canvas.setPen(QPen(QColor(255, 0, 0), 0));
        canvas.setBrush(Qt::white);
        // A GDI rectangle (0,0)-(10,10) covers pixels 0 to 9, outline included.
        canvas.drawRect(QRect(0, 0, 9, 9));

        canvas.setFont(noticeFont());
        const QRect textRect = canvas.fontMetrics().boundingRect(
            QRect(QPoint(0, 0), bitmap.deviceIndependentSize().toSize()),
            Qt::AlignLeft | Qt::AlignTop, NoticeText);
        canvas.fillRect(textRect, Qt::white);
        canvas.setPen(QGuiApplication::palette().color(QPalette::WindowText));
        canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, NoticeText);
    }
    image.bannerPictureChanged();
    image.setBannerUrl(homePage);
}

bool DownloadBannerPicture(const QString& key, const QString& code, const SettingsSite& site) {
    const QString address =
        readSetting(SettingsFilePath(site.settingsFolder), code + QStringLiteral("path"), key);
    const QString cachePath = BannerCachePath(site.settingsFolder, key, address);
    return !cachePath.isEmpty() && DownloadUrlToFile(address, cachePath, site.limits);
}

void FillLinkBanner(LinkBannerTarget& image, const QString& key, const QString& code,
                    const SettingsSite& site) {
    const QString settingsPath = SettingsFilePath(site.settingsFolder);
    const QString address = readSetting(settingsPath, code + QStringLiteral("path"), key);
    const QString link = readSetting(settingsPath, code + QStringLiteral("link"), key);
    const QString cachePath = BannerCachePath(site.settingsFolder, key, address);
    if (!cachePath.isEmpty() && isExistingFile(cachePath)) {
        loadPicture(image, cachePath, link);
        return;
    }
    DrawFallbackNotice(image, site.serverBase);
}
