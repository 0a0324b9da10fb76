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
    return QFontDatabase::families().contains(QString::fromLatin1(DefaultTextBoxFace),
                                              Qt::CaseInsensitive);
}
} // namespace

QFont TextBoxFont(QFont font) {
    static const QStringList fallbacks = [] {
        QStringList installed;
        for (const char* face : {TextBoxChineseFace, "Noto Color Emoji"})
            if (QFontDatabase::hasFamily(QString::fromLatin1(face)))
                installed.append(QString::fromLatin1(face));
        return installed;
    }();
    QStringList families{font.family()};
    for (const QString& face : fallbacks)
        if (!families.contains(face, Qt::CaseInsensitive))
            families.append(face);
    font.setFamilies(families);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

QFont DefaultTextBoxFont() {
    QFont font(QString::fromLatin1(DefaultTextBoxFace));
    font.setPixelSize(DefaultTextBoxPixelSize);
    return TextBoxFont(font);
}

QFont WindowFont() {
    QFont font(QString::fromLatin1(DefaultTextBoxFace));
    font.setPixelSize(WindowFontPixelSize);
    return font;
}

bool EnsureTahoma() {
    if (hasTahoma())
        return true;
    for (const char* file : tahomaFiles)
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    return hasTahoma();
}
