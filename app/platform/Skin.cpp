#include "app/platform/Skin.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

// The resources live in a static library: they must be registered explicitly.
static void initTovexResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(tovex);
        return true;
    }();
    (void)done;
}

QString SkinStyleSheet() {
    initTovexResources();
    QFile file(QStringLiteral(":/skin/skin.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QPixmap SkinPixmap(const QString& path) {
    initTovexResources();
    // Told the format, Qt's own PNG reader reads it. Left to find the format, QImageReader
    // would first load every image plugin installed to ask each whether it reads PNG: a
    // few milliseconds of the window's start, for pictures that are always PNG.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon ProgramIcon() {
    QIcon icon;
    icon.addPixmap(SkinPixmap(QStringLiteral(":/icons/tovex16.png")));
    icon.addPixmap(SkinPixmap(QStringLiteral(":/icons/tovex32.png")));
    return icon;
}
