#include "communal/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {
const char* const tahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

bool hasTahoma() {
    return QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive);
}
} // namespace

QFont WithColourEmoji(QFont font) {
    static const QString emoji = QStringLiteral("Noto Color Emoji");
    static const bool installed = QFontDatabase::hasFamily(emoji);
    if (installed && !font.families().contains(emoji))
        font.setFamilies({font.family(), emoji});
    return font;
}

bool EnsureTahoma() {
    if (hasTahoma())
        return true;
    for (const char* file : tahomaFiles)
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    return hasTahoma();
}
