// The maker's check of a settings file: what the program will do with each banner entry and
// each mistake that keeps one from working, found once; and tovex-settings check, with
// --fetch against a local server.
#include "communal/AnsiText.h"
#include "communal/settings/Cipher.h"
#include "communal/settings/IniFile.h"
#include "communal/settings/SettingsCheck.h"
#include "tests/TestConfig.h"
#include "tests/util/GifWriter.h"
#include "tests/util/ImageFixtures.h"
#include "tests/util/LocalHttpServer.h"
#include "tests/util/TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <mutex>

namespace {
// The order of CheckSettings: path fname1, link fname1, path fname2, link fname2.
enum Entry { Picture1, Link1, Picture2, Link2 };
// Sections and Keys are indexed by Entry, so index 3 names [tovexlink] fname2; the test compares
// each checked entry's section against Sections in this order, so both tables must keep the order
// CheckSettings returns.
const char* const Sections[] = {"tovexpath", "tovexlink", "tovexpath", "tovexlink"};
const char* const Keys[] = {"fname1", "fname1", "fname2", "fname2"};

// Builds a settings file by folding each value into the text so far with IniTextWithValue,
// scrambled with ScrambleText under SettingsStartKey; a null QByteArray skips its entry, which is
// how the missing rows leave one out, while an empty but non-null value would still be written.
QByteArray settingsText(const QList<QByteArray>& values) {
    QByteArray text;
    for (int i = 0; i < values.size(); ++i)
        if (!values[i].isNull())
            text = IniTextWithValue(text, QLatin1String(Sections[i]), QLatin1String(Keys[i]),
                                    ScrambleText(values[i], SettingsStartKey).toLatin1());
    return text;
}

// Four values in Entry order that raise no warning; only the picture addresses take `server`, so
// the fetch test can point them at its local server while the links stay on h.example. The last
// link goes through ToAnsiBytes, so its Chinese path is not raw UTF-8, which the UTF-8 row shows
// would be flagged.
QList<QByteArray> cleanValues(const QString& server = QStringLiteral("http://h.example/")) {
    return {(server + "left.gif").toUtf8(), "http://h.example/left.html",
            (server + "right.jpg").toUtf8(),
            ToAnsiBytes(QStringLiteral("https://h.example/中文页面.html"))};
}
} // namespace

// Checks the settings file two ways: in-process through CheckSettings and LooksLikeHtml, and
// through the tovex-settings binary run as a child process.
class TestSettingsCheck : public QObject {
    Q_OBJECT
private:
    // One temporary folder for the whole case, checked in initTestCase; the tool tests write their
    // settings files into it.
    QTemporaryDir m_dir;

    static QString tool() {
        return QString::fromUtf8(BinaryDir) + QStringLiteral("/tovex-settings");
    }

    // Only the exit code and standard output are kept; the tool's standard error is not read, so
    // every assertion on text looks at standard output.
    struct Run {
        int exitCode;
        QString output;
    };
    // Runs the tool; `variables` ("NAME=VALUE") are added to its environment.
    static Run run(const QStringList& arguments, const QStringList& variables = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each variable is split at its first '=': the name before it, the rest (later '='
        // included) as the value, so "QT_QPA_PLATFORM=" sets the variable to empty rather than
        // removing it.
        for (const QString& variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0),
                               variable.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(environment);
        process.start(tool(), arguments);
        // Waits up to 60 seconds, to leave room for the --fetch runs' downloads.
        process.waitForFinished(60'000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each row replaces one entry of the clean values with `value` and names the warning text
    // expected on that entry alone.
    void eachMistakeIsFoundOnce_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QByteArray>("value"); // a null value: the entry is missing
        QTest::addColumn<QString>("warning");  // empty: the file is clean
        QTest::newRow("clean") << int(Picture1) << cleanValues()[0] << QString();
        QTest::newRow("missing picture") << int(Picture2) << QByteArray() << "no picture address";
        QTest::newRow("missing link") << int(Link1) << QByteArray() << "no link";
        QTest::newRow("png") << int(Picture1) << QByteArray("http://h.example/a.png")
                             << "\".png\" is not a picture kind";
        QTest::newRow("no extension, host with a dot")
            << int(Picture1) << QByteArray("http://h.example/banner") << "holds \"/\"";
        QTest::newRow("query") << int(Picture2) << QByteArray("http://h.example/a.gif?v=2")
                               << "query or fragment";
        QTest::newRow("fragment") << int(Picture2) << QByteArray("http://h.example/a.gif#top")
                                  << "query or fragment";
        QTest::newRow("picture not over http")
            << int(Picture1) << QByteArray("ftp://h.example/a.gif")
            << "not an http or https address";
        QTest::newRow("link to a local file")
            << int(Link2) << QByteArray("file:///etc/passwd") << "not an http or https";
        QTest::newRow("over 1,023 bytes")
            << int(Link1) << "http://h.example/" + QByteArray(1100, 'a') << "1117 bytes long";
        // The same address as the clean fname2, but in UTF-8 rather than through ToAnsiBytes.
        QTest::newRow("UTF-8 bytes")
            << int(Link2) << QByteArray("https://h.example/中文页面.html")
            << "UTF-8 text \"https://h.example/中文页面.html\", but the program reads GBK";
        // The 0x80 byte follows the same 17-byte prefix, hence offset 17.
        QTest::newRow("not GB18030 text") << int(Link1) << QByteArray("http://h.example/\x80.html")
                                          << "not GBK/GB18030 text: byte 0x80 at offset 17";
    }
    // Every entry must come back in order with an outcome; only the replaced one may carry a
    // warning, and then exactly one, so a mistake is neither missed, reported twice nor blamed on
    // another entry.
    void eachMistakeIsFoundOnce() {
        QFETCH(int, entry);
        QFETCH(QByteArray, value);
        QFETCH(QString, warning);
        QList<QByteArray> values = cleanValues();
        values[entry] = value;
        const std::vector<CheckedEntry> checked =
            CheckSettings(settingsText(values), QStringLiteral("tovex"));
        QCOMPARE(checked.size(), size_t(4));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(checked[i].section, QLatin1String(Sections[i]));
            QVERIFY(!checked[i].outcome.isEmpty());
            if (i != entry || warning.isEmpty()) {
                QVERIFY2(checked[i].warnings.isEmpty(), qPrintable(checked[i].warnings.join('|')));
            } else {
                QCOMPARE(checked[i].warnings.size(), 1);
                QVERIFY2(checked[i].warnings[0].contains(warning),
                         qPrintable(checked[i].warnings[0]));
            }
        }
        // What the program reads: the whole value up to 1,023 bytes, as GB18030 text.
        if (entry != Link2)
            QCOMPARE(checked[Link2].text, QStringLiteral("https://h.example/中文页面.html"));
    }

    // By the rows: leading white space and a UTF-8 byte-order mark are passed over and case is
    // ignored, but "<html>" after a GIF signature does not count.
    void htmlIsRecognised_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("html");
        QTest::newRow("doctype") << QByteArray("\n  <!DOCTYPE html><html>") << true;
        QTest::newRow("html, upper case") << QByteArray("<HTML><BODY>404</BODY>") << true;
        QTest::newRow("with a byte-order mark") << QByteArray("\xEF\xBB\xBF<html>") << true;
        QTest::newRow("settings file") << QByteArray("[tovexpath]\r\nfname1=0A\r\n") << false;
        QTest::newRow("GIF") << QByteArray("GIF89a<html>") << false;
    }
    void htmlIsRecognised() {
        QFETCH(QByteArray, body);
        QFETCH(bool, html);
        QCOMPARE(LooksLikeHtml(body), html);
    }

    // A clean file exits 0 and ends with "no problems found"; one .png picture exits 1 with the
    // error box the program would show at every start.
    void toolExitsByWhatItFound() {
        const QString clean = m_dir.filePath(QStringLiteral("clean.rar"));
        WriteFileBytes(clean, settingsText(cleanValues()));
        const Run good = run({QStringLiteral("check"), clean});
        QCOMPARE(good.exitCode, 0);
        QVERIFY(good.output.contains(
            QStringLiteral("[tovexlink] fname2 = https://h.example/中文页面.html")));
        QVERIFY(good.output.endsWith(QStringLiteral("no problems found\n")));

        QList<QByteArray> values = cleanValues();
        values[Picture1] = "http://h.example/a.png";
        const QString bad = m_dir.filePath(QStringLiteral("bad.rar"));
        WriteFileBytes(bad, settingsText(values));
        const Run found = run({QStringLiteral("check"), bad});
        QCOMPARE(found.exitCode, 1);
        QVERIFY(found.output.contains(
            QStringLiteral("error box \"Unknown picture file extension (.png)\" at every start")));

        // A file that does not exist exits 1, the same code as a file with problems.
        QCOMPARE(run({QStringLiteral("check"), m_dir.filePath(QStringLiteral("none"))}).exitCode,
                 1);
    }

    // --fetch downloads and loads every picture as the program would, and the settings file.
    void fetchSeesWhatTheUsersWillSee() {
        LocalHttpServer http;
        std::mutex answers; // the server's thread reads what the test changes between runs
        QByteArray answerForSettings;
        QByteArray rightPicture;
        // "/left.gif" is built anew on each request: 30 x 4 pixels, two frames of 120 colour
        // indices each (30 times 4), all red then all blue; the other picture and the settings
        // file come from variables the test changes, and any other path gets an empty body.
        http.server().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
            const std::string& path = request.path;
            const std::lock_guard lock(answers);
            QByteArray body;
            if (path == "/left.gif")
                body = MakeGif(30, 4, {Qt::red, Qt::blue},
                               {{QList<quint8>(120, 0), 10}, {QList<quint8>(120, 1), 10}});
            else if (path == "/right.jpg")
                body = rightPicture;
            else if (path == "/tovex.rar")
                body = answerForSettings;
            response.set_content(body.toStdString(), "application/octet-stream");
        });
        QVERIFY(http.start());
        const QString server = http.url(QStringLiteral("/"));
        const QByteArray settings = settingsText(cleanValues(server));
        // Both answers change under the lock together, so a request never sees one changed and the
        // other not.
        const auto answer = [&](const QByteArray& settingsFile, const QByteArray& right) {
            const std::lock_guard lock(answers);
            answerForSettings = settingsFile;
            rightPicture = right;
        };
        // First run: the served settings match the local file, but the right picture is an HTML
        // page, so the check fails with exit 1.
        answer(settings, "<!DOCTYPE html><html><body>Not Found</body></html>");
        const QString file = m_dir.filePath(QStringLiteral("fetched.rar"));
        WriteFileBytes(file, settings);
        const QStringList arguments{QStringLiteral("check"), QStringLiteral("--fetch"),
                                    QStringLiteral("--server"), server, file};

        Run result = run(arguments);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.output.contains(QStringLiteral("fetched: GIF, 30 x 4 pixels, 2 frames")),
                 qPrintable(result.output));
        QVERIFY(result.output.contains(QStringLiteral("HTML page, not a picture")));
        QVERIFY(result.output.contains(QStringLiteral("the same as ") + file));

        // Second run: the served settings file is an HTML page and the right picture starts with
        // JPEG's first two bytes but is no JPEG, so the check reports the program's JPEG error box
        // and what it would store as its settings.
        answer("<html><body>oops</body></html>", "\xFF\xD8 not really a JPEG");
        result = run(arguments);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(
            result.output.contains(QStringLiteral("the users see the error box \"JPEG error #")),
            qPrintable(result.output));
        QVERIFY(result.output.contains(QStringLiteral("would store as its settings file")));

        // Third run: matching settings and a real 300 x 47 JPEG, so nothing is wrong and the exit
        // code is 0.
        answer(settings, EncodedImage(SolidImage({300, 47}, Qt::blue), "JPG"));
        result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.output.contains(QStringLiteral("fetched: JPEG, 300 x 47 pixels")));

        // A desktop that is gone (a stale DISPLAY, as in tmux) is no obstacle: nothing shows.
        result = run(arguments, {"DISPLAY=:99", "WAYLAND_DISPLAY=gone", "QT_QPA_PLATFORM="});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.output.contains(QStringLiteral("fetched: JPEG, 300 x 47 pixels")));
    }
};

// Each slot runs in the order declared, so initTestCase checks m_dir before any tool test writes
// into it.
QTEST_MAIN(TestSettingsCheck)
#include "TestSettingsCheck.moc"
