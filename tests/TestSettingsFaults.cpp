/*
 * Runs the settings code against a local HTTP server whose routes each misbehave in one way, and
 * against settings files filled with hostile text. initTestCase registers every route before
 * starting the server, and cleanupTestCase raises m_stopping before stopping it, so that handlers
 * blocked in idle return promptly. The first table checks that failed transfers leave
 * SetConfig.ini and the banner cache byte for byte as they were, within a time bound and a memory
 * bound. The second table writes each hostile text to one file and checks what the scrambled-value
 * reader returns for it.
 */
#include "communal/settings/Cipher.h"
#include "communal/settings/Download.h"
#include "communal/settings/IniScrambledValue.h"
#include "communal/settings/SettingsFile.h"
#include "tests/util/LocalHttpServer.h"
#include "tests/util/TestFiles.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <atomic>
#include <chrono>

// Faults around the settings file: a settings server that misbehaves must leave the earlier
// SetConfig.ini and the banner caches as they were, within the transfer's time limits; a
// settings file full of hostile text reads as values or as empty, never worse.
class TestSettingsFaults : public QObject {
    Q_OBJECT

private:
    // Serves every route registered in initTestCase; shared by all rows of the first table.
    LocalHttpServer m_http;
    // Read by the route handlers on the server's threads, so it is atomic; once true, idle and the
    // chunk providers stop waiting and writing.
    std::atomic<bool> m_stopping{false};
    // Each row of the first table gets its own subfolder here, so files from one row never reach
    // another.
    QTemporaryDir m_dir;

    // Also used inside the route lambdas without capture, which works because it is a static
    // constexpr member.
    static constexpr qint64 MiB = 1024 * 1024;

    // The real caps on size and redirects, shorter time limits so that the table runs fast.
    static DownloadLimits limits() {
        // Only the time limits change; the size and redirect caps keep the defaults DownloadLimits
        // sets.
        DownloadLimits l;
        l.connectTimeoutMs = 1'000;
        l.totalTimeoutMs = 3'000;
        l.stallSeconds = 1;
        return l;
    }

    // ru_maxrss is the process's peak resident size, not its current size, so a difference between
    // two readings shows how far the peak grew in between.
    static long peakRssKiB() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    // Waits in small steps, so that the server thread ends soon after the client gives up.
    void idle(std::chrono::milliseconds total) {
        // Steps of 20 ms: a 30 s wait ends within about 20 ms of m_stopping turning true.
        for (auto waited = std::chrono::milliseconds(0); waited < total && !m_stopping;
             waited += std::chrono::milliseconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Converts the plain section and key names for ReadScrambledValue and returns its plain value.
    QByteArray read(const QString& file, const char* section, const char* key) {
        return ReadScrambledValue(file, QLatin1String(section), QLatin1String(key));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        auto& s = m_http.server();
        // The body looks like a settings file, so passing means the 500 status, not the content,
        // decides the outcome.
        s.Get("/error/tovex.rar", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("[tovexpath]\r\nfname1=00\r\n", "text/plain");
        });
        s.Get("/cut/tovex.rar", [](const httplib::Request&, httplib::Response& res) {
            // Declares 4096 bytes but sends only the 20 bytes "[tovexpath]\r\nfname1=" and then
            // returns false, which ends the response early.
            res.set_content_provider(4096, "text/plain",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0)
                                             sink.write("[tovexpath]\r\nfname1=", 20);
                                         return false;
                                     });
        });
        s.Get("/silent/tovex.rar", [this](const httplib::Request&, httplib::Response& res) {
            // Accepts the request and answers nothing for far longer than the limits.
            idle(std::chrono::seconds(30));
            // Only reached after idle ends, which normally happens when cleanupTestCase sets
            // m_stopping.
            res.set_content("late", "text/plain");
        });
        s.Get("/trickle/tovex.rar", [this](const httplib::Request&, httplib::Response& res) {
            // 4 bytes a second: under the stall limit, so the transfer is abandoned.
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                // One byte every 250 ms gives 4 bytes a second, against a stall limit of 1 second.
                idle(std::chrono::milliseconds(250));
                return !m_stopping && sink.write("x", 1);
            });
        });
        s.Get("/steady/tovex.rar", [this](const httplib::Request&, httplib::Response& res) {
            // 2 KiB a second, never stalling, never ending: the total limit ends it.
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                // 200 bytes every 100 ms is 2,000 bytes a second; it is ended only by the 3,000 ms
                // total limit or by m_stopping.
                idle(std::chrono::milliseconds(100));
                const std::string piece(200, 'y');
                return !m_stopping && sink.write(piece.data(), piece.size());
            });
        });
        s.Get("/huge/tovex.rar", [](const httplib::Request&, httplib::Response& res) {
            // 100 MiB without a declared length, as fast as the loop back carries it.
            res.set_chunked_content_provider("text/plain",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 // The stream ends cleanly only after 100 MiB, far
                                                 // beyond anything the client should accept.
                                                 if (offset >= 100 * MiB) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string piece(64 * 1024, 'z');
                                                 return sink.write(piece.data(), piece.size());
                                             });
        });
        s.Get("/huge-declared/tovex.rar", [](const httplib::Request&, httplib::Response& res) {
            // Here the 100 MiB is declared up front, so a client can refuse it by its declared
            // length before reading the body.
            res.set_content_provider(100 * MiB, "text/plain",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         const std::string piece(64 * 1024, 'z');
                                         return sink.write(piece.data(), piece.size());
                                     });
        });
        s.Get("/loop/tovex.rar", [](const httplib::Request&, httplib::Response& res) {
            // Every answer points back to the same path, so only the redirect cap in
            // DownloadLimits ends the chain.
            res.set_redirect("/loop/tovex.rar");
        });
        // Called after all routes are registered.
        QVERIFY(m_http.start());
    }

    void cleanupTestCase() {
        // Set before stopping the server so that handlers blocked in idle or in a chunk provider
        // return and the server can finish.
        m_stopping = true;
        m_http.stop();
    }

    // Each row names a route folder on the local server; "closed" has no route and is handled on
    // its own.
    void misbehavingServerKeepsTheEarlierFiles_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("answers 500") << "error";
        QTest::newRow("cuts the transfer") << "cut";
        QTest::newRow("accepts and stays silent") << "silent";
        QTest::newRow("sends 4 bytes a second") << "trickle";
        QTest::newRow("sends steadily, never ends") << "steady";
        QTest::newRow("sends 100 MiB, length undeclared") << "huge";
        QTest::newRow("declares 100 MiB") << "huge-declared";
        QTest::newRow("redirects to itself") << "loop";
        QTest::newRow("not listening") << "closed";
    }
    void misbehavingServerKeepsTheEarlierFiles() {
        QFETCH(QString, folder);
        // A separate program folder per row, ending in a slash because file names are appended to
        // it directly.
        const QString program = m_dir.filePath(folder) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(program));
        // A valid earlier SetConfig.ini whose plain value is checked at the end, to prove it still
        // reads.
        const QByteArray settings =
            "[tovexpath]\r\nfname1=" +
            ScrambleText("http://h.example/a.jpg", SettingsStartKey).toLatin1() + "\r\n";
        // Arbitrary bytes standing in for an earlier banner; they must come through unchanged.
        const QByteArray cache("\xFF\xD8 the banner of an earlier run");
        WriteFileBytes(program + "SetConfig.ini", settings);
        WriteFileBytes(program + "fname1.jpg", cache);
        // Port 1 on the loopback address, where nothing is expected to listen, so the connection
        // is refused.
        const QString server = folder == QLatin1String("closed")
                                   ? QStringLiteral("http://127.0.0.1:1/")
                                   : m_http.url(QLatin1Char('/') + folder + QLatin1Char('/'));

        // Peak memory before both transfers; the bound below covers the growth of that peak.
        const long rssBefore = peakRssKiB();
        QElapsedTimer clock;
        clock.start();
        // Both the settings fetch and a plain download to the banner's path must report failure
        // for every row.
        QVERIFY(!FetchSettingsFile(QStringLiteral("tovex"), {program, server, limits()}));
        QVERIFY(!DownloadUrlToFile(server + "tovex.rar", program + "fname1.jpg", limits()));
        // Two transfers, each within its total limit (and a little for a loaded machine).
        QVERIFY2(clock.elapsed() < 2 * limits().totalTimeoutMs + 2'000,
                 qPrintable(QString::number(clock.elapsed())));
        // The body goes to a file as it arrives, and is abandoned at the size cap.
        QVERIFY2(peakRssKiB() - rssBefore < 64 * 1024,
                 qPrintable(QString::number(peakRssKiB() - rssBefore)));

        // The failed fetch must not replace the earlier file, not even with a partial or empty
        // one.
        QCOMPARE(ReadFileBytes(program + "SetConfig.ini"), settings);
        QCOMPARE(ReadFileBytes(program + "fname1.jpg"), cache);
        // Hidden files are listed too, so any leftover temporary or partial file would change this
        // list.
        QCOMPARE(QDir(program).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("fname1.jpg"), QStringLiteral("SetConfig.ini")}));
        // Reading through the scrambled reader confirms the kept file still unscrambles to the
        // earlier URL.
        QCOMPARE(read(program + "SetConfig.ini", "tovexpath", "fname1"),
                 QByteArray("http://h.example/a.jpg"));
    }

    // Each row gives the whole file text and the plain value expected for [tovexpath] fname1,
    // empty where none should be found.
    void hostileSettingsFileReadsAsValuesOrEmpty_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("picture"); // the plain value of [tovexpath] fname1
        const QByteArray entry =
            "fname1=" + ScrambleText("http://h.example/a.gif", SettingsStartKey).toLatin1();

        // 4096 bytes from a fixed formula, so each run sees the same binary text.
        QByteArray binary;
        for (int i = 0; i < 4096; ++i)
            binary.append(static_cast<char>((i * 7919) % 256));
        QTest::newRow("binary bytes") << binary << QByteArray();
        QTest::newRow("binary bytes around the entry")
            << binary + "\n[tovexpath]\n" + entry + "\n" + binary
            << QByteArray("http://h.example/a.gif");
        // The explicit length of 13 keeps the embedded zero bytes that would otherwise end the
        // literal.
        QTest::newRow("zero bytes before the entry")
            << QByteArray("\0\0\0\r\nkey\0=\0\r\n", 13) + "[tovexpath]\r\n" + entry
            << QByteArray("http://h.example/a.gif");
        QTest::newRow("text garbage")
            << QByteArray("[[[]]]=\r\n=[\r\n]\r\n;;;\r\n===\r\n\r\r\r") << QByteArray();
        QTest::newRow("enormous line before the entry")
            << QByteArray(8 * MiB, 'q') + "\r\n[tovexpath]\r\n" + entry + "\r\n"
            << QByteArray("http://h.example/a.gif");
        // 8 MiB of 'A' after the key; the reader keeps only the first 2047 characters, so the
        // expected value is those 2047 characters unscrambled.
        QTest::newRow("enormous value, cut at the read limit")
            << "[tovexpath]\r\nfname1=" + QByteArray(8 * MiB, 'A') + "\r\n"
            << UnscrambleText(QString(2047, QLatin1Char('A')), SettingsStartKey);
        // The entry sits under a section with a 4 MiB name, not under [tovexpath], so nothing is
        // found.
        QTest::newRow("enormous section name")
            << "[" + QByteArray(4 * MiB, 's') + "]\r\n" + entry + "\r\n"
            << QByteArray();
        QByteArray sections;
        for (int i = 0; i < 10'000; ++i)
            sections += "[section" + QByteArray::number(i) + "]\r\nfname1=00\r\n";
        QTest::newRow("10,000 sections, the entry last")
            << sections + "[tovexpath]\r\n" + entry + "\r\n"
            << QByteArray("http://h.example/a.gif");
        QTest::newRow("10,000 sections, no entry") << sections << QByteArray();
        // An empty result here means only the first of the repeated [tovexpath] headers counts,
        // and that one holds no entry.
        QTest::newRow("10,000 copies of the section, the first one empty")
            << QByteArray("[tovexpath]\r\n").repeated(10'000) + entry + "\r\n"
            << QByteArray();
    }
    void hostileSettingsFileReadsAsValuesOrEmpty() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, picture);
        const QString file = m_dir.filePath(QStringLiteral("hostile.ini"));
        WriteFileBytes(file, text);
        // Plain value of the only entry that any row may hold.
        QCOMPARE(read(file, "tovexpath", "fname1"), picture);
        // No row holds this pair, so every row must read empty.
        QCOMPARE(read(file, "tovexlink", "fname2"), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestSettingsFaults)
#include "TestSettingsFaults.moc"
