#include "communal/settings/SettingsCheck.h"

#include "communal/AnsiText.h"
#include "communal/TovexError.h"
#include "communal/picture/Picture.h"
#include "communal/settings/Cipher.h"
#include "communal/settings/Download.h"
#include "communal/settings/IniFile.h"
#include "communal/settings/LinkBanner.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {
QString bannerName(const QString& key) {
    return key == QLatin1String(LeftBannerKey) ? QStringLiteral("the left banner")
                                               : QStringLiteral("the right banner");
}

// The value as UTF-8 text when it holds characters beyond ASCII and is valid UTF-8 (text
// written by a tool that did not convert it); GBK text with Chinese is almost never that.
std::optional<QString> asUtf8Text(const QByteArray& value) {
    const bool ascii = std::all_of(value.begin(), value.end(),
                                   [](char c) { return static_cast<uchar>(c) < 0x80; });
    if (ascii)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(value);
    return decoder.hasError() ? std::nullopt : std::optional<QString>(text);
}

QString hexByte(char byte) {
    return QStringLiteral("0x%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0'));
}

// Where a picture address ends up and how, or why it never shows.
void judgePicture(CheckedEntry& entry) {
    const QString banner = bannerName(entry.key);
    if (entry.text.isEmpty()) {
        entry.outcome = banner + QStringLiteral(" shows the notice and links to the home page");
        entry.warnings << QStringLiteral("no picture address");
        return;
    }
    const QString extension = PictureAddressExtension(entry.text);
    const QString cacheName = entry.key + extension;
    if (!IsWebAddress(entry.text)) {
        entry.outcome = banner + QStringLiteral(" never downloads it: it shows the picture of an "
                                                "earlier run, else the notice");
        entry.warnings << QStringLiteral("not an http or https address");
        return;
    }
    if (!IsSafeCacheExtension(extension)) {
        entry.outcome = banner + QStringLiteral(" shows the notice: the address's extension "
                                                "would name a file outside the program folder");
        entry.warnings << QStringLiteral("the extension \"%1\" holds \"/\", \"\\\" or \"..\"; "
                                         "end the address with a file name such as left.gif")
                              .arg(extension);
        return;
    }
    if (extension.contains(QLatin1Char('?')) || extension.contains(QLatin1Char('#'))) {
        entry.outcome = banner + QStringLiteral(" downloads it into %1, which no picture kind "
                                                "reads: an error box at every start")
                                     .arg(cacheName);
        entry.warnings << QStringLiteral("the extension \"%1\" holds a query or fragment "
                                         "(\"?\" or \"#\"): leave them out of the address")
                              .arg(extension);
        return;
    }
    const QString kind = extension.mid(1);
    if (!IsPictureExtension(kind)) {
        entry.outcome =
            banner +
            QStringLiteral(" downloads it into %1 and then shows the error box \"%2\" "
                           "at every start")
                .arg(
                    cacheName,
                    ErrorBoxText(QStringLiteral("Unknown picture file extension (.%1)").arg(kind)));
        entry.warnings << QStringLiteral("\"%1\" is not a picture kind the program reads (%2)")
                              .arg(extension.isEmpty() ? QStringLiteral("no extension") : extension,
                                   PictureExtensionList());
        return;
    }
    entry.outcome =
        banner +
        QStringLiteral(" downloads it into %1 beside the program and shows it").arg(cacheName);
}

void judgeLink(CheckedEntry& entry) {
    const QString banner = bannerName(entry.key);
    if (entry.text.isEmpty()) {
        entry.outcome = QStringLiteral("a click on %1 does nothing").arg(banner);
        entry.warnings << QStringLiteral("no link");
    } else if (!IsWebAddress(entry.text)) {
        entry.outcome = QStringLiteral("a click on %1 does nothing: the program opens only http "
                                       "and https addresses")
                            .arg(banner);
        entry.warnings << QStringLiteral("not an http or https address with a host");
    } else {
        entry.outcome = QStringLiteral("a click on %1 opens it in the browser").arg(banner);
    }
}
} // namespace

std::vector<CheckedEntry> CheckSettings(QByteArrayView iniText, const QString& productCode) {
    std::vector<CheckedEntry> entries;
    for (const char* key : {LeftBannerKey, RightBannerKey}) {
        for (const char* kind : {"path", "link"}) {
            CheckedEntry entry;
            entry.section = productCode + QLatin1String(kind);
            entry.key = QLatin1String(key);
            const QByteArray stored = IniTextValue(iniText, entry.section, entry.key, -1);
            entry.value = UnscrambleText(QString::fromLatin1(stored), SettingsStartKey);
            if (entry.value.size() > PlainValueReadLimit)
                entry.warnings << QStringLiteral("%1 bytes long: the program reads only the "
                                                 "first %2")
                                      .arg(entry.value.size())
                                      .arg(PlainValueReadLimit);
            const qsizetype bad = FirstNonGb18030Byte(entry.value);
            if (bad >= 0)
                entry.warnings << QStringLiteral("not GBK/GB18030 text: byte %1 at offset %2")
                                      .arg(hexByte(entry.value[bad]))
                                      .arg(bad);
            // What the program reads: the first 1,023 bytes, as text.
            entry.text =
                FromAnsiBytes(entry.value.first(qMin(entry.value.size(), PlainValueReadLimit)));
            if (const auto utf8 = asUtf8Text(entry.value); bad < 0 && utf8)
                entry.warnings << QStringLiteral("the bytes are UTF-8 text \"%1\", but the program "
                                                 "reads GBK: \"%2\"")
                                      .arg(*utf8, entry.text);
            if (QLatin1String(kind) == QLatin1String("path"))
                judgePicture(entry);
            else
                judgeLink(entry);
            entries.push_back(entry);
        }
    }
    return entries;
}

qsizetype FirstNonGb18030Byte(QByteArrayView bytes) {
    const auto in = [&](qsizetype i, int low, int high) {
        return i < bytes.size() && static_cast<uchar>(bytes[i]) >= low &&
               static_cast<uchar>(bytes[i]) <= high;
    };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uchar>(bytes[i]);
        if (lead < 0x80) {
            ++i;
        } else if (lead < 0x81 || lead > 0xFE) {
            return i;
        } else if (in(i + 1, 0x40, 0x7E) || in(i + 1, 0x80, 0xFE)) {
            i += 2;
        } else if (in(i + 1, 0x30, 0x39) && in(i + 2, 0x81, 0xFE) && in(i + 3, 0x30, 0x39)) {
            i += 4;
        } else {
            return i;
        }
    }
    return -1;
}

bool LooksLikeHtml(QByteArrayView body) {
    const QString head =
        QString::fromLatin1(body.first(qMin(body.size(), qsizetype(1024)))).trimmed().toLower();
    static const QRegularExpression page(
        QStringLiteral("^(\\xef\\xbb\\xbf)?\\s*(<!doctype\\s+html|<html|<head|<body|<!--)"));
    return page.match(head).hasMatch();
}
