// The same text gives the same picture on every desktop: whatever the locale (whose
// fallback order puts another CJK face first), whichever other CJK faces are installed,
// and whatever hint style or subpixel order the user's fontconfig sets.
#include "tests/TestConfig.h"
#include "tests/util/RenderProcess.h"
#include "tests/util/TestFiles.h"

#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const char sample[] = "长微博的一段文字：中文与 Latin 混排，标点“引号”、（括号）。\n"
                      "第二段 second paragraph 二〇二六年十二月。\n";

// A user's fontconfig file that changes the glyph rendering, as desktops write it.
QByteArray userFontConfig(const QByteArray& hintStyle, const QByteArray& rgba) {
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
           "  <match target=\"font\">\n"
           "    <edit name=\"hintstyle\" mode=\"assign\"><const>" +
           hintStyle +
           "</const></edit>\n"
           "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
           "    <edit name=\"rgba\" mode=\"assign\"><const>" +
           rgba +
           "</const></edit>\n"
           "  </match>\n</fontconfig>\n";
}
} // namespace

class TestPictureEverywhere : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QByteArray renderUnder(const QString& locale, const QByteArray& fontConfig) {
        const QString home = m_dir.filePath(locale + QString::number(qHash(fontConfig)));
        QDir().mkpath(home + QStringLiteral("/config/fontconfig"));
        if (!fontConfig.isEmpty())
            WriteFileBytes(home + QStringLiteral("/config/fontconfig/fonts.conf"), fontConfig);
        const RenderRun run = RunTovexRender(
            {m_dir.filePath(QStringLiteral("in.txt")), QStringLiteral("-o"), QStringLiteral("-")},
            {},
            {QStringLiteral("LANG=") + locale, QStringLiteral("LC_ALL=") + locale,
             QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/config"),
             QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/cache")});
        if (run.exitCode != 0)
            return QByteArray("failed: ") + run.err.toUtf8();
        return run.out;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        WriteFileBytes(m_dir.filePath(QStringLiteral("in.txt")), sample);
        // Other CJK faces are installed beside the chosen one, each of which a locale or a
        // fallback order could put first.
        for (const char* face : {"Noto Sans CJK SC", "AR PL UKai CN", "WenQuanYi Zen Hei"})
            QVERIFY2(QFontDatabase::hasFamily(QString::fromLatin1(face)),
                     qPrintable(QStringLiteral("%1 is not installed").arg(face)));
    }

    void sameBytes_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("fontConfig");
        for (const char* locale : {"C", "zh_CN.UTF-8", "en_US.UTF-8"})
            QTest::addRow("%s", locale) << QString::fromLatin1(locale) << QByteArray();
        QTest::newRow("hintnone") << "zh_CN.UTF-8" << userFontConfig("hintnone", "none");
        QTest::newRow("hintslight, subpixel rgb")
            << "zh_CN.UTF-8" << userFontConfig("hintslight", "rgb");
        QTest::newRow("hintfull, subpixel bgr") << "C.UTF-8" << userFontConfig("hintfull", "bgr");
    }
    void sameBytes() {
        QFETCH(QString, locale);
        QFETCH(QByteArray, fontConfig);
        const QByteArray reference = renderUnder(QStringLiteral("C.UTF-8"), QByteArray());
        // Two lines and the three footer lines at the box's 17-pixel pitch, plus 130.
        QCOMPARE(QImage::fromData(reference, "JPEG").size(), QSize(537, 5 * 17 + 130));
        const QByteArray picture = renderUnder(locale, fontConfig);
        QVERIFY2(picture == reference, picture.startsWith("failed") ? picture.constData() : "");
    }
};

QTEST_MAIN(TestPictureEverywhere)
#include "TestPictureEverywhere.moc"
