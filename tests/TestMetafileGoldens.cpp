// The metafile player against its golden pictures (tests/data/metafile): each metafile
// there must draw its picture, drawn from the record documentation by
// tests/goldens/MakeMetafileGoldens.cpp. A picture that differs is written beside the
// test program as NAME.actual.png, to be looked at.
#include "communal/picture/MetafileReader.h"
#include "tests/TestConfig.h"
#include "tests/util/ImageCompare.h"
#include "tests/util/TestFiles.h"

#include <QDir>
#include <QtTest>

namespace {
// Antialiasing and colour rounding; a wrong colour is further off than this.
constexpr int Tolerance = 48;

QDir goldenFolder() {
    return QDir(QString::fromUtf8(TestDataDir) + QStringLiteral("/metafile"));
}
} // namespace

class TestMetafileGoldens : public QObject {
    Q_OBJECT

private slots:
    void metafileDrawsItsGoldenPicture_data() {
        QTest::addColumn<QString>("name");
        const QStringList names =
            goldenFolder().entryList({QStringLiteral("*.wmf"), QStringLiteral("*.emf")});
        QVERIFY2(!names.isEmpty(), "no golden metafiles in tests/data/metafile");
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void metafileDrawsItsGoldenPicture() {
        QFETCH(QString, name);
        const QDir folder = goldenFolder();
        const QImage expected(folder.filePath(name + QStringLiteral(".png")));
        QVERIFY2(!expected.isNull(), qPrintable(name + QStringLiteral(" has no golden picture")));
        const QImage actual = ReadMetafile(ReadFileBytes(folder.filePath(name)));

        const ImageMismatch mismatch = CompareNearby(actual, expected, Tolerance);
        if (mismatch.pixels > 0) {
            const QString saved = QString::fromUtf8(BinaryDir) + QLatin1Char('/') + name +
                                  QStringLiteral(".actual.png");
            actual.save(saved);
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ, the first at (%2, %3); drawn: %4")
                                 .arg(mismatch.pixels)
                                 .arg(mismatch.first.x())
                                 .arg(mismatch.first.y())
                                 .arg(saved)));
        }
    }
};

QTEST_MAIN(TestMetafileGoldens)
#include "TestMetafileGoldens.moc"
