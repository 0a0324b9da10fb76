// The developer's reference check of the metafile player (tests/reference/metafile-reference.sh):
//   metafile_reference draw FILE OUT.png        draws FILE with our player
//   metafile_reference compare OURS.png THEIRS.png
//       prints the share of pixels, in per cent, that differ beyond antialiasing
// Both pictures are laid on white first, and theirs on a picture of our size from the
// top left: the converters round a picture's size their own way.
#include "communal/TovexError.h"
#include "communal/picture/MetafileReader.h"
#include "tests/util/ImageCompare.h"
#include "tests/util/TestFiles.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

namespace {
constexpr int Tolerance = 48;

QImage onWhite(const QImage& picture, QSize size) {
    QImage white(size, QImage::Format_ARGB32);
    white.fill(Qt::white);
    QPainter painter(&white);
    painter.drawImage(0, 0, picture);
    return white;
}

int draw(const QString& file, const QString& out) {
    try {
        const QImage picture = ReadMetafile(ReadFileBytes(file));
        if (!picture.save(out)) {
            QTextStream(stderr) << "cannot write " << out << '\n';
            return 1;
        }
        QTextStream(stdout) << picture.width() << ' ' << picture.height() << '\n';
        return 0;
    } catch (const TovexError& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
}

int compare(const QString& ours, const QString& theirs) {
    const QImage a(ours);
    const QImage b(theirs);
    if (a.isNull() || b.isNull()) {
        QTextStream(stderr) << "cannot read " << (a.isNull() ? ours : theirs) << '\n';
        return 1;
    }
    const ImageMismatch mismatch =
        CompareNearby(onWhite(a, a.size()), onWhite(b, a.size()), Tolerance);
    // Both directions count, so the share can reach 200 %.
    QTextStream(stdout) << QString::number(100.0 * mismatch.pixels / (a.width() * a.height()), 'f',
                                           1)
                        << '\n';
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("draw"))
        return draw(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("compare"))
        return compare(args[2], args[3]);
    QTextStream(stderr) << "usage: metafile_reference draw FILE OUT.png\n"
                           "       metafile_reference compare OURS.png THEIRS.png\n";
    return 2;
}
