// What start-up relies on without a window: where the program keeps its files (the Pic
// folder beside a portable program, the user's folders for an installed one) and the
// Tahoma face.
#include "communal/FileHomes.h"
#include "communal/Fonts.h"
#include "communal/PicFolder.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// Runs one test function (NAME:DATATAG) of this program as the user nobody, which the
// machine has whatever else it has (setpriv, util-linux); passes when that run passes.
bool runsAsAnUnprivilegedUser(const QString& function) {
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
               QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
               function});
    return run.waitForFinished(60'000) && run.exitStatus() == QProcess::NormalExit &&
           run.exitCode() == 0;
}
} // namespace

class TestFileHomesAndFonts : public QObject {
    Q_OBJECT
private slots:
    void picFolderPath() {
        QCOMPARE(PicFolderOf(QStringLiteral("/opt/tovex/")), QStringLiteral("/opt/tovex/Pic"));
    }

    void ensureFolder_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << ""
                                 << "Pic" << true;
        QTest::newRow("already there") << "folder"
                                       << "Pic" << true;
        QTest::newRow("missing parents") << ""
                                         << "a/b/Pic" << true;
        QTest::newRow("file named Pic in the way") << "file"
                                                   << "Pic" << false;
        QTest::newRow("read-only program folder") << "read-only"
                                                  << "Pic" << false;
    }
    void ensureFolder() {
        QFETCH(QString, setUp);
        QFETCH(QString, relative);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(relative);
        QString marker;
        if (setUp == "folder") {
            QVERIFY(QDir().mkpath(path));
            marker = path + "/old.jpg";
            QFile keep(marker);
            QVERIFY(keep.open(QIODevice::WriteOnly));
        } else if (setUp == "file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        } else if (setUp == "read-only") {
            // Root writes into read-only folders: as root (CI), this row runs again as an
            // unprivileged user, in a run of this program of its own.
            if (geteuid() == 0) {
                QVERIFY(runsAsAnUnprivilegedUser(QStringLiteral("ensureFolder:") +
                                                 QString::fromUtf8(QTest::currentDataTag())));
                return;
            }
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        }

        QCOMPARE(EnsureFolder(path), exists);
        QCOMPARE(QFileInfo(path).isDir(), exists);
        if (setUp == "file")
            QCOMPARE(QFileInfo(path).size(), 1); // left alone
        if (!marker.isEmpty())
            QVERIFY(QFile::exists(marker)); // an existing folder is not touched
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void fileHomes_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("installedAt");
        QTest::addColumn<bool>("installed");
        // Folders under the temporary folder T; "link" is a symbolic link to "usr/bin".
        QTest::newRow("built, writable") << "T/build/bin/" << true << "T/usr/bin/" << false;
        QTest::newRow("copied to a stick") << "T/stick/tovex/" << true << "T/usr/bin/" << false;
        QTest::newRow("installed, read-only") << "T/usr/bin/" << false << "T/usr/bin/" << true;
        QTest::newRow("read-only elsewhere") << "T/opt/tovex/" << false << "T/usr/bin/" << true;
        QTest::newRow("installed, run by root") << "T/usr/bin/" << true << "T/usr/bin/" << true;
        QTest::newRow("installed, reached by a link") << "T/link/" << true << "T/usr/bin/" << true;
        QTest::newRow("installed, reached by ..")
            << "T/usr/lib/../bin/" << true << "T/usr/bin/" << true;
    }
    void fileHomes() {
        QFETCH(QString, program);
        QFETCH(bool, writable);
        QFETCH(QString, installedAt);
        QFETCH(bool, installed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* folder : {"build/bin", "stick/tovex", "usr/bin", "usr/lib", "opt/tovex"})
            QVERIFY(QDir(dir.path()).mkpath(QString::fromLatin1(folder)));
        QVERIFY(QFile::link(dir.filePath("usr/bin"), dir.filePath("link")));
        const auto inTemp = [&](QString path) { return path.replace("T/", dir.path() + "/"); };

        FolderFacts facts;
        facts.programFolder = inTemp(program);
        facts.programFolderWritable = writable;
        facts.installedProgramFolder = inTemp(installedAt);
        facts.userCacheFolder = "/home/li/.cache";
        facts.userPicturesFolder = "/home/li/图片";
        QCOMPARE(IsInstalled(facts), installed);

        const FileHomes homes = FileHomesFor(facts);
        if (installed) {
            QCOMPARE(homes.pictureFolder, QStringLiteral("/home/li/图片/tovex"));
            QCOMPARE(homes.pictureFolderName, QStringLiteral("/home/li/图片/tovex"));
            QCOMPARE(homes.settingsFolder, QStringLiteral("/home/li/.cache/tovex/"));
        } else {
            QCOMPARE(homes.pictureFolder, facts.programFolder + "Pic");
            QCOMPARE(homes.pictureFolderName, QStringLiteral("Pic"));
            QCOMPARE(homes.settingsFolder, facts.programFolder);
        }
    }

    // The user's folders as the desktop names them: a Chinese desktop's pictures folder
    // from user-dirs.dirs, the cache folder from XDG_CACHE_HOME.
    void userFoldersOfTheDesktop() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkpath("config"));
        QFile dirs(home.filePath("config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write(QStringLiteral("XDG_PICTURES_DIR=\"%1/图片\"\n").arg(home.path()).toUtf8());
        dirs.close();
        // The test's own environment (CMake sets it per test): nothing to restore.
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
        const FolderFacts facts = CurrentFolderFacts();

        QCOMPARE(facts.userPicturesFolder, home.filePath("图片"));
        QCOMPARE(facts.userCacheFolder, home.filePath("cache"));
        QVERIFY(facts.programFolderWritable); // the build folder
        QVERIFY(facts.installedProgramFolder.endsWith("/bin/"));
    }

    void tahomaIsAvailable() {
        QVERIFY(EnsureTahoma());
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(14);
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Tahoma"));
        QFont bold = font;
        bold.setBold(true);
        QVERIFY(QFontInfo(bold).bold());
        QVERIFY(EnsureTahoma()); // a second call is harmless
    }
};

QTEST_MAIN(TestFileHomesAndFonts)
#include "TestFileHomesAndFonts.moc"
