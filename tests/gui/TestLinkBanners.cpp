// The banners: FormShow against a real HTTP server on 127.0.0.1 and a temporary program
// folder, the fallback notice, drawing and clicks.
#include "tests/util/GuiTestMain.h"

#include "app/Unit1.h"
#include "app/platform/LinkImage.h"
#include "app/platform/MessageBoxes.h"
#include "tests/TestConfig.h"
#include "tests/util/GifWriter.h"
#include "tests/util/ImageFixtures.h"
#include "tests/util/LocalHttpServer.h"
#include "tests/util/TestFiles.h"

#include "communal/TovexError.h"
#include "communal/settings/IniScrambledValue.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <mutex>

namespace {
// Encodes a one-colour picture in the named format. The default 300×47 is the docked size of img2.
QByteArray pictureBytes(const QColor& color, const char* format, QSize size = {300, 47}) {
    return EncodedImage(SolidImage(size, color), format);
}

// Records the addresses that a click hands to the desktop.
class OpenedLinks : public QObject {
    Q_OBJECT
public:
    // Takes over every scheme a banner might be given, including those that must never open, so a
    // refused link shows as a missing entry rather than reaching the real desktop. The destructor
    // gives the schemes back, so no stale handler outlives the object.
    OpenedLinks() {
        for (const char* scheme : {"http", "https", "file", "smb", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedLinks() override {
        for (const char* scheme : {"http", "https", "file", "smb", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Filled in click order, so tests compare the whole sequence.
    QStringList urls;
public slots:
    void open(const QUrl& url) { urls << url.toString(); }
};

// Presses at (5, 5) and releases at releaseAt. A release point outside the widget checks that only
// a press and release both on the banner count as a click.
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint releaseAt = {5, 5}) {
    QTest::mousePress(widget, button, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(widget, button, Qt::NoModifier, releaseAt);
}

// What a banner shows: "none", "notice", or the colour name of a solid picture.
QString shown(const TLinkImage& banner) {
    const TPicture& picture = banner.picture();
    if (picture.isEmpty())
        return QStringLiteral("none");
    const QImage& image = banner.shownImage();
    // A bitmap of the banner's size with a white bottom-right corner is either the notice or a
    // plain white picture. The notice is told apart by counting dark pixels (lightness under 100)
    // in the top-left 120×16 area: more than 50 are taken as its text.
    if (picture.kind() == TPicture::Kind::Bitmap && image.size() == banner.size() &&
        image.pixelColor(image.width() - 1, image.height() - 1) == QColor(Qt::white)) {
        int dark = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 120; ++x)
                dark += image.pixelColor(x, y).lightness() < 100;
        return dark > 50 ? QStringLiteral("notice") : QStringLiteral("white");
    }
    // Otherwise the pixel at (5, 5) decides. The loose thresholds let a JPEG's shifted colours
    // still read as red or blue, and any other colour is returned by name so a failure shows what
    // was seen.
    const QColor c = image.pixelColor(5, 5);
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        return QStringLiteral("red");
    if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
        return QStringLiteral("blue");
    return c.name();
}

// One banner's pair of settings values: where its picture is fetched from and the link it opens.
// settingsFile leaves a null value's key out entirely but writes an empty string as an empty
// value.
struct BannerEntry {
    QString address; // "{base}" stands for the server's root
    QString link;
};

// One row of showingFillsTheBanners. It holds what is set up before the window shows, what each
// banner must then show, how often the server was asked for each path, which files must or must
// not exist, and what the clicks open. The defaults describe one showing with no errors.
struct Scenario {
    const char* name = "";
    bool served = true;         // the server has tovex.rar
    bool placedEarlier = false; // a SetConfig.ini from an earlier run is in the folder
    BannerEntry img1, img2;
    QMap<QString, QByteArray> filesBefore; // in the program folder
    int shows = 1;
    QString shown1, url1, shown2, url2; // "{home}" is the server's root
    QStringList errors;
    int showCount = 1;
    // Only listed paths are checked. A count of 0 asserts that the path was never asked for.
    QMap<QString, int> requests; // path on the server -> times asked
    QStringList filesAfter;      // relative to the program folder; "../x" is beside it
    QStringList filesNotAfter;
    QStringList opened; // what clicks on img1, then img2, hand to the desktop
};

// Right carries a query, so a link must reach the desktop unchanged, query included.
const QString Left = QStringLiteral("http://www.maker.example/left");
const QString Right = QStringLiteral("https://shop.example/right?item=1");

// Built anew on each call. The data function names the rows, and the test looks its row up by
// index.
QList<Scenario> scenarios() {
    const QByteArray blueBmp = pictureBytes(Qt::blue, "BMP");
    QList<Scenario> list;
    {
        Scenario s;
        s.name = "both served; a second show fetches again and leaves both";
        s.img1 = {"{base}pics/red.bmp", Left};
        s.img2 = {"{base}pics/blue.JPG", Right};
        s.shows = 2;
        s.shown1 = "red", s.url1 = Left, s.shown2 = "blue", s.url2 = Right;
        // The settings are fetched on each of the two showings, but each picture is asked for only
        // once across both.
        s.requests = {{"/tovex.rar", 2}, {"/pics/red.bmp", 1}, {"/pics/blue.JPG", 1}};
        // The cache file keeps the address's extension as written, case included: fname2.JPG must
        // exist and fname2.jpg must not.
        s.filesAfter = {"SetConfig.ini", "fname1.bmp", "fname2.JPG"};
        s.filesNotAfter = {"fname2.jpg"};
        s.opened = {Left, Right};
        list << s;
    }
    {
        Scenario s;
        s.name = "a png is refused, img2 stays empty, the next show tries both";
        s.img1 = {"{base}pics/red.png", Left};
        s.img2 = {"{base}pics/blue.JPG", Right};
        s.shows = 2;
        s.shown1 = "none", s.shown2 = "none";
        // Each showing raises the same refusal, so the error appears twice, and ShowCount stays 0.
        s.errors = {"Unknown picture file extension (.png)",
                    "Unknown picture file extension (.png)"};
        s.showCount = 0;
        // The downloads run before either banner is filled: img2's picture comes too, and
        // waits in its cache.
        s.requests = {{"/tovex.rar", 2}, {"/pics/red.png", 2}, {"/pics/blue.JPG", 2}};
        s.filesAfter = {"fname1.png", "fname2.JPG"};
        list << s;
    }
    {
        Scenario s;
        s.name = "a failed download shows the cache with the current link, else the notice";
        s.img1 = {"{base}pics/gone.bmp", Left};
        s.img2 = {"{base}pics/gone.jpg", Right};
        s.filesBefore = {{"fname1.bmp", blueBmp}};
        // Only img1 has a cached file, so it shows that file with the link from the newly fetched
        // settings. img2 has nothing and gets the notice, whose link is the server's root given to
        // the window as its site.
        s.shown1 = "blue", s.url1 = Left, s.shown2 = "notice", s.url2 = "{home}";
        s.requests = {{"/pics/gone.bmp", 1}, {"/pics/gone.jpg", 1}};
        s.opened = {Left, "{home}"};
        list << s;
    }
    {
        Scenario s;
        s.name = "no settings file at all gives two notices";
        s.served = false;
        // With no settings file served or on disk, neither banner has an address, and no file
        // named after the keys is created.
        s.shown1 = "notice", s.url1 = "{home}", s.shown2 = "notice", s.url2 = "{home}";
        s.requests = {{"/tovex.rar", 1}};
        s.filesNotAfter = {"SetConfig.ini", "fname1", "fname2"};
        s.opened = {"{home}", "{home}"};
        list << s;
    }
    {
        Scenario s;
        s.name = "no settings file and a file named like the key";
        s.served = false;
        s.filesBefore = {{"fname1", blueBmp}};
        // A file named exactly like the key, with no extension, lies in the folder. The single
        // error is the refusal of its empty extension, both banners stay empty, and ShowCount is
        // 0.
        s.shown1 = "none", s.shown2 = "none";
        s.errors = {"Unknown picture file extension (.)"};
        s.showCount = 0;
        list << s;
    }
    {
        Scenario s;
        s.name = "the fetch fails and the earlier settings file is read";
        s.served = false;
        // The settings exist only on disk, not on the server. The failed fetch leaves them
        // readable, so img1 is filled from them, while img2 has no entry and gets the notice.
        s.placedEarlier = true;
        s.img1 = {"{base}pics/red.bmp", Left};
        s.shown1 = "red", s.url1 = Left, s.shown2 = "notice", s.url2 = "{home}";
        s.requests = {{"/tovex.rar", 1}, {"/pics/red.bmp", 1}};
        s.opened = {Left, "{home}"};
        list << s;
    }
    {
        Scenario s;
        s.name = "a picture with an empty link opens nothing";
        s.img1 = {"{base}pics/red.bmp", ""};
        // The link is an empty string, not null, so its key is written. The banner's url is then
        // empty and its click hands nothing over, which leaves only img2's notice link in opened.
        s.shown1 = "red", s.url1 = "", s.shown2 = "notice", s.url2 = "{home}";
        s.opened = {"{home}"};
        list << s;
    }
    {
        Scenario s;
        s.name = "a dot in a folder name never leads outside the program folder";
        // Taking the text after the last dot as the extension would give "x/banner" and
        // "b/../../escape", which are paths inside or above the program folder. Request counts of
        // 0 show that neither picture is fetched, and ../escape must not appear beside the folder.
        s.img1 = {"{base}pics/d.x/banner", Left};
        s.img2 = {"{base}a.b/../../escape", Right};
        // Even with a file and a folder in the way, nothing is read or written through them.
        s.filesBefore = {{"fname1.x/banner", blueBmp}, {"fname2.b/placeholder", blueBmp}};
        s.shown1 = "notice", s.url1 = "{home}", s.shown2 = "notice", s.url2 = "{home}";
        s.requests = {{"/pics/d.x/banner", 0}, {"/escape", 0}};
        s.filesNotAfter = {"../escape"};
        s.opened = {"{home}", "{home}"};
        list << s;
    }
    return list;
}
} // namespace

class TestLinkBanners : public QObject {
    Q_OBJECT
private:
    // A new temporary root for each test function holds the program folder and the made settings
    // file, so nothing carries over between rows.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_folder; // the program folder, with its final "/"
    LocalHttpServer m_server;
    // The server's handler reads m_requests and m_settings off the GUI thread. Every access to
    // them, there and in the tests, takes this lock.
    std::mutex m_mutex;
    QMap<QString, int> m_requests;
    QByteArray m_settings; // served as /tovex.rar while not empty
    // Paths on the server mapped to the bytes served. A path not listed gets 404.
    QMap<QString, QByteArray> m_pictures;

    QString base() const { return m_server.url(QStringLiteral("/")); }
    // Both placeholders become the server's root. Picture addresses are built on it, and it is
    // also the site handed to the window, which the notice links to.
    QString expand(QString text) const {
        return text.replace(QLatin1String("{base}"), base())
            .replace(QLatin1String("{home}"), base());
    }

    // Short connect and total timeouts make a failed download end quickly. The site ties the
    // window to the temporary program folder and to this server.
    std::unique_ptr<TForm1> makeForm() {
        auto form = std::make_unique<TForm1>();
        DownloadLimits limits;
        limits.connectTimeoutMs = 2000;
        limits.totalTimeoutMs = 4000;
        SettingsSite site{m_folder, base(), limits};
        // These windows wait for their downloads however long a loaded machine takes, so
        // that each showing's result is there when show() returns.
        site.showWait = site.showBudget;
        form->setSettingsSite(site);
        return form;
    }

    // A settings file with the two banners' entries, as the maker's tool writes it.
    QByteArray settingsFile(const BannerEntry& img1, const BannerEntry& img2) const {
        const QString path = m_root->filePath(QStringLiteral("made.ini"));
        // Removed first so the file holds only this call's entries.
        QFile::remove(path);
        const auto put = [&](const char* section, const char* key, const QString& value) {
            // A null value leaves its key out of the file, while an empty one is written as an
            // empty value.
            if (!value.isNull())
                WriteScrambledValue(path, QString::fromLatin1(section), QString::fromLatin1(key),
                                    expand(value).toUtf8());
        };
        put("tovexpath", "fname1", img1.address);
        put("tovexlink", "fname1", img1.link);
        put("tovexpath", "fname2", img2.address);
        put("tovexlink", "fname2", img2.link);
        // Returns the bytes, to be served as the settings or placed in the program folder. The
        // made file itself stays in the temporary root.
        return ReadFileBytes(path);
    }

private slots:
    void initTestCase() {
        // The png and the two dotted paths exist on the server, so a refusal shows in the request
        // counts rather than as a 404.
        m_pictures = {{"/pics/red.bmp", pictureBytes(Qt::red, "BMP")},
                      {"/pics/blue.JPG", pictureBytes(Qt::blue, "JPG")},
                      {"/pics/red.png", pictureBytes(Qt::red, "PNG")},
                      {"/pics/d.x/banner", pictureBytes(Qt::red, "BMP")},
                      {"/escape", pictureBytes(Qt::red, "BMP")}};
        // One handler for every path counts each request under the lock. It serves m_settings for
        // /tovex.rar and the picture table otherwise, and an empty body becomes a 404, which is
        // how an unserved settings file or a gone picture fails its download.
        m_server.server().Get(
            ".*", [this](const httplib::Request& request, httplib::Response& response) {
                const QString path = QString::fromStdString(request.path);
                std::lock_guard lock(m_mutex);
                ++m_requests[path];
                const QByteArray body =
                    path == QLatin1String("/tovex.rar") ? m_settings : m_pictures.value(path);
                if (body.isEmpty()) {
                    response.status = 404;
                    return;
                }
                response.set_content(body.toStdString(), "application/octet-stream");
            });
        QVERIFY(m_server.start());
    }

    // Each test gets an empty program folder, no served settings and zeroed counts. The picture
    // table is set once and kept.
    void init() {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("program")));
        m_folder = m_root->filePath(QStringLiteral("program")) + QLatin1Char('/');
        std::lock_guard lock(m_mutex);
        m_requests.clear();
        m_settings.clear();
    }

    void showingFillsTheBanners_data() {
        QTest::addColumn<int>("index");
        const QList<Scenario> list = scenarios();
        for (int i = 0; i < list.size(); ++i)
            QTest::newRow(list[i].name) << i;
    }
    void showingFillsTheBanners() {
        QFETCH(int, index);
        const Scenario s = scenarios().at(index);
        const QByteArray settings = settingsFile(s.img1, s.img2);
        // When a row is not served, m_settings stays empty, so the server answers /tovex.rar with
        // 404.
        if (s.served) {
            std::lock_guard lock(m_mutex);
            m_settings = settings;
        }
        if (s.placedEarlier)
            WriteFileBytes(m_folder + QStringLiteral("SetConfig.ini"), settings);
        // Keys may contain subfolders, which are made before the file is written.
        for (auto it = s.filesBefore.begin(); it != s.filesBefore.end(); ++it) {
            QDir().mkpath(QFileInfo(m_folder + it.key()).path());
            WriteFileBytes(m_folder + it.key(), it.value());
        }

        // Created before the window, so boxes raised during the showings are captured.
        MessageBoxes::Recorder boxes;
        auto form = makeForm();
        // Each show and hide is a separate showing. Because of the wait set in makeForm, each
        // showing's downloads are done when show returns.
        for (int i = 0; i < s.shows; ++i) {
            form->show();
            form->hide();
        }

        QStringList errors;
        // Every box must be an error, and their texts, in order, must equal the row's list.
        for (const auto& box : boxes.shown()) {
            QVERIFY(box.isError);
            errors << box.text;
        }
        QCOMPARE(errors, s.errors);
        QCOMPARE(form->ShowCount, s.showCount);
        QCOMPARE(shown(*form->img1), s.shown1);
        QCOMPARE(form->img1->url(), expand(s.url1));
        QCOMPARE(shown(*form->img2), s.shown2);
        QCOMPARE(form->img2->url(), expand(s.url2));
        // The banners keep their docked size whatever they show.
        QCOMPARE(form->img1->geometry(), QRect(1, 1, 256, 47));
        QCOMPARE(form->img2->geometry(), QRect(257, 1, 300, 47));
        {
            std::lock_guard lock(m_mutex);
            // Only the paths a row lists are compared.
            for (auto it = s.requests.begin(); it != s.requests.end(); ++it)
                QCOMPARE(m_requests.value(it.key()), it.value());
        }
        for (const QString& name : s.filesAfter)
            QVERIFY2(QFileInfo::exists(m_folder + name), qPrintable(name));
        for (const QString& name : s.filesNotAfter)
            QVERIFY2(!QFileInfo::exists(m_folder + name), qPrintable(name));

        // The handlers are installed only now, so nothing opened earlier is counted. The window
        // was left hidden, so it is shown again for the clicks.
        OpenedLinks opened;
        form->show();
        click(form->img1);
        click(form->img2);
        QStringList expected;
        for (const QString& url : s.opened)
            expected << expand(url);
        QCOMPARE(opened.urls, expected);
    }

    void aCachedFileThatDoesNotLoadKeepsTheEarlierPicture() {
        // img1 loads at the first show; at the next run's show its download fails and the
        // cache now holds a broken file: the error comes up and the banner stays as it was.
        WriteFileBytes(m_folder + QStringLiteral("SetConfig.ini"),
                       settingsFile({"{base}pics/missing.bmp", Left}, {}));
        // Bytes that are not a bitmap stand in img1's cache file, and the download of missing.bmp
        // fails, so this file is what gets loaded.
        WriteFileBytes(m_folder + QStringLiteral("fname1.bmp"), "broken");
        MessageBoxes::Recorder boxes;
        auto form = makeForm();
        form->show();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().front().text, QStringLiteral("Bitmap image is not valid."));
        QCOMPARE(shown(*form->img1), QStringLiteral("none"));
        QCOMPARE(form->img1->url(), QString());
        QCOMPARE(form->ShowCount, 0);
    }

    // The maker writes a Chinese link with the tool on a UTF-8 terminal; a click opens it
    // as written, not as UTF-8 bytes read as GBK.
    void aChineseLinkFromTheMakersToolOpensAsWritten() {
        const QString file = m_root->filePath(QStringLiteral("tool.rar"));
        const QString link = QStringLiteral("http://offer.example/中文页面.html");
        const QList<std::pair<QString, QString>> entries = {
            {QStringLiteral("tovexpath"), base() + QStringLiteral("pics/red.bmp")},
            {QStringLiteral("tovexlink"), link}};
        // The tool runs once per section, each run writing the fname1 key into the same file, and
        // each run must exit with 0.
        for (const auto& [section, value] : entries) {
            QProcess tool;
            tool.start(QString::fromUtf8(BinaryDir) + QStringLiteral("/tovex-settings"),
                       {QStringLiteral("write"), file, section, QStringLiteral("fname1"), value});
            QVERIFY(tool.waitForFinished());
            QCOMPARE(tool.exitCode(), 0);
        }
        {
            std::lock_guard lock(m_mutex);
            // The tool's own file is served as the settings, so the window reads the link exactly
            // as the tool stored it.
            m_settings = ReadFileBytes(file);
        }
        auto form = makeForm();
        form->show();
        QCOMPARE(shown(*form->img1), QStringLiteral("red"));
        OpenedLinks opened;
        click(form->img1);
        // The handler records the link as QUrl::toString gives it, so the Chinese characters must
        // come back as written.
        QCOMPARE(opened.urls, QStringList{link});
    }

    // A server that trickles just above the stall rate, or says nothing: the showing's
    // downloads end together within its budget, and the earlier files stay as they were.
    void aSlowServerCannotHoldTheWindowBack_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("trickles 20 bytes a second") << "trickle";
        QTest::newRow("stays silent") << "silent";
    }
    void aSlowServerCannotHoldTheWindowBack() {
        QFETCH(QString, mode);
        // Set once the timing is taken, so the providers stop and the server can shut down. It is
        // read from the server's threads, hence atomic.
        std::atomic<bool> stopping{false};
        LocalHttpServer slow;
        // Every request gets a chunked body whose provider runs every 50 ms. In trickle mode it
        // writes one byte each time, 20 a second, while the silent mode short-circuits before
        // writing and only keeps the connection open. Returning false ends the body.
        slow.server().Get(".*", [&](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/octet-stream", [&](size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return !stopping && (mode == QLatin1String("silent") || sink.write("x", 1));
                });
        });
        QVERIFY(slow.start());
        const QString server = slow.url(QStringLiteral("/"));
        const QByteArray settings =
            settingsFile({server + "left.bmp", QStringLiteral("http://left.example/")},
                         {server + "right.bmp", QStringLiteral("http://right.example/")});
        WriteFileBytes(m_folder + QStringLiteral("SetConfig.ini"), settings);
        // An earlier run's cache exists for img1 only, so after the budget img1 is red with its
        // link and img2 shows the notice.
        WriteFileBytes(m_folder + QStringLiteral("fname1.bmp"), pictureBytes(Qt::red, "BMP"));

        TForm1 form;
        SettingsSite site{m_folder, server, {}}; // the bounds of every transfer as shipped
        // The showing's downloads together are cut off after 1.5 s.
        site.showBudget = std::chrono::milliseconds(1'500);
        form.setSettingsSite(site);
        QElapsedTimer clock;
        clock.start();
        form.show();
        const qint64 took = clock.elapsed();
        stopping = true;
        // Without the budget three transfers of up to 15 s each.
        QVERIFY2(took < 1'500 + 2'500, qPrintable(QString::number(took)));
        // The settings fetched from this server never complete, so the file on disk must be
        // byte-for-byte the one placed here.
        QCOMPARE(ReadFileBytes(m_folder + QStringLiteral("SetConfig.ini")), settings);
        QCOMPARE(shown(*form.img1), QStringLiteral("red")); // the cache of an earlier run
        QCOMPARE(form.img1->url(), QStringLiteral("http://left.example/"));
        QCOMPARE(shown(*form.img2), QStringLiteral("notice"));
    }

    // A server that answers each request after a second: the window shows without waiting
    // for it, with the pictures of an earlier run or the notice, and the banners are filled
    // once the downloads end.
    void theWindowShowsBeforeASlowServerAnswers() {
        std::atomic<bool> stopping{false};
        LocalHttpServer slow;
        const QByteArray blue = pictureBytes(Qt::blue, "BMP");
        // Captured by reference and filled after the server starts, because it needs the server's
        // address. No request arrives before the window is shown.
        QByteArray settings;
        slow.server().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
            // Sleeps in 10 ms steps, up to 100 of them (about a second), checking stopping so the
            // handler can end early. It then serves the settings for /tovex.rar and the blue
            // bitmap for any other path.
            for (int i = 0; i < 100 && !stopping; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const bool ini = request.path == "/tovex.rar";
            response.set_content((ini ? settings : blue).toStdString(), "application/octet-stream");
        });
        QVERIFY(slow.start());
        const QString server = slow.url(QStringLiteral("/"));
        settings = settingsFile({server + "left.bmp", QStringLiteral("http://left.example/")},
                                {server + "right.bmp", QStringLiteral("http://right.example/")});
        WriteFileBytes(m_folder + QStringLiteral("SetConfig.ini"), settings);
        WriteFileBytes(m_folder + QStringLiteral("fname1.bmp"), pictureBytes(Qt::red, "BMP"));

        MessageBoxes::Recorder boxes;
        TForm1 form;
        // The default wait applies here, unlike makeForm's, so show returns before the server's
        // one-second answers.
        form.setSettingsSite({m_folder, server, {}}); // waits as the program does
        form.show();
        QVERIFY(form.showDownloadsRunning()); // shown before the server has answered
        QCOMPARE(shown(*form.img1), QStringLiteral("red"));
        QCOMPARE(form.img1->url(), QStringLiteral("http://left.example/"));
        QCOMPARE(shown(*form.img2), QStringLiteral("notice"));
        // Nothing from this showing has completed yet, so ShowCount is still 0.
        QCOMPARE(form.ShowCount, 0);

        // Waits up to 20 s for the finished downloads to reach the window. ShowCount rising to 1
        // marks that moment.
        QTRY_COMPARE_WITH_TIMEOUT(form.ShowCount, 1, 20'000);
        QCOMPARE(shown(*form.img1), QStringLiteral("blue"));
        QCOMPARE(shown(*form.img2), QStringLiteral("blue"));
        QCOMPARE(form.img2->url(), QStringLiteral("http://right.example/"));
        // Both pictures load without error, so no box is raised at any point.
        QVERIFY(boxes.shown().isEmpty());
        stopping = true;
    }

    // The window closes while a download runs: it ends, and leaves the files as they were,
    // with no temporary file beside them.
    void aWindowClosedMidDownloadLeavesNothingHalfDone() {
        std::atomic<bool> stopping{false};
        LocalHttpServer silent;
        silent.server().Get(".*", [&](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/octet-stream", [&](size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return !stopping && sink.write("x", 1); // a trickle that never ends
                });
        });
        QVERIFY(silent.start());
        const QByteArray settings =
            settingsFile({silent.url("/left.bmp"), QStringLiteral("http://left.example/")}, {});
        WriteFileBytes(m_folder + QStringLiteral("SetConfig.ini"), settings);
        // Hidden files are listed too, so a temporary file beginning with a dot would also be
        // caught.
        const QStringList before = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
        {
            // The window is destroyed at the end of this block while its download is still
            // trickling.
            TForm1 form;
            form.setSettingsSite({m_folder, silent.url("/"), {}});
            form.show();
            QVERIFY(form.showDownloadsRunning());
        }
        // The server keeps sending until the window is gone, so the download was ended by the
        // window's destruction, not by the server.
        stopping = true;
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), before);
        QCOMPARE(ReadFileBytes(m_folder + QStringLiteral("SetConfig.ini")), settings);
    }

    // On a bitmap the notice is drawn in place. The size is kept, the top-left is the notice's
    // white, and the picture's own blue remains beyond it at (290, 50).
    void theNoticeDrawsOnABitmapAndRefusesOtherKinds() {
        TLinkImage banner;
        banner.resize(256, 47);
        banner.bannerPicture().loadFromData(pictureBytes(Qt::blue, "BMP", {300, 60}),
                                            QStringLiteral("bmp"));
        DrawFallbackNotice(banner, QStringLiteral("http://home.example/"));
        const QImage& drawn = banner.shownImage();
        QCOMPARE(drawn.size(), QSize(300, 60));              // drawn on without change of size
        QCOMPARE(drawn.pixelColor(0, 0), QColor(Qt::white)); // the text's white background
        QCOMPARE(drawn.pixelColor(290, 50), QColor(Qt::blue));
        QCOMPARE(banner.url(), QStringLiteral("http://home.example/"));

        // A JPEG makes DrawFallbackNotice throw, and the link set beforehand is still there
        // afterwards.
        TLinkImage jpeg;
        jpeg.resize(256, 47);
        jpeg.bannerPicture().loadFromData(pictureBytes(Qt::red, "JPG"), QStringLiteral("jpg"));
        jpeg.setUrl(QStringLiteral("http://kept.example/"));
        try {
            DrawFallbackNotice(jpeg, QStringLiteral("http://home.example/"));
            QFAIL("a JPEG banner was drawn on");
        } catch (const TovexError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Can only modify an image if it contains a bitmap"));
        }
        QCOMPARE(jpeg.url(), QStringLiteral("http://kept.example/"));
    }

    // On a dense screen the notice is drawn at the screen's pixels, not enlarged.
    void theNoticeIsSharpAtEveryPixelRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("1") << 1.0 << QSize(256, 47);
        QTest::newRow("1.5") << 1.5 << QSize(384, 71);
        QTest::newRow("2") << 2.0 << QSize(512, 94);
    }
    void theNoticeIsSharpAtEveryPixelRatio() {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        // A bare target with only a size, a ratio and a picture, so the drawing is checked without
        // a widget. Its callbacks do nothing.
        struct DenseBanner : LinkBannerTarget {
            qreal ratio = 1;
            TPicture picture;
            QSize bannerSize() const override { return {256, 47}; }
            qreal bannerPixelRatio() const override { return ratio; }
            TPicture& bannerPicture() override { return picture; }
            void bannerPictureChanged() override {}
            void setBannerUrl(const QString&) override {}
        } banner;
        banner.ratio = ratio;
        DrawFallbackNotice(banner, QStringLiteral("http://home.example/"));
        const QImage& drawn = banner.picture.image();
        // The image is the banner's size times the ratio. At 1.5 that is 256 × 1.5 = 384, and 47 ×
        // 1.5 = 70.5, which the table expects as 71.
        QCOMPARE(drawn.size(), pixels);
        QCOMPARE(drawn.devicePixelRatio(), ratio);
        // Drawn at the ratio, not enlarged from a bitmap at 1: in an enlarged one every
        // pair of rows 2k, 2k + 1 would be the same.
        if (ratio == 2) {
            bool finer = false;
            // Stops at the first pair of rows that differ. An odd last row has no partner and is
            // not compared.
            for (int y = 0; y + 1 < drawn.height() && !finer; y += 2)
                finer = std::memcmp(drawn.constScanLine(y), drawn.constScanLine(y + 1),
                                    size_t(drawn.bytesPerLine())) != 0;
            QVERIFY(finer);
        }
    }

    // A 10×8 picture fills exactly pixels 0–9 by 0–7 of the 256×47 banner from its top-left
    // corner. A 400×60 one is cut at the banner's edges, and the last pixel there is still blue.
    void aPictureShowsAtNaturalSizeFromTheCornerAndIsCut() {
        TLinkImage banner;
        banner.resize(256, 47);
        banner.bannerPicture().loadFromData(pictureBytes(Qt::red, "BMP", {10, 8}),
                                            QStringLiteral("bmp"));
        banner.bannerPictureChanged();
        QImage screen = banner.grab().toImage();
        QCOMPARE(screen.size(), QSize(256, 47));
        QCOMPARE(screen.pixelColor(9, 7), QColor(Qt::red));
        QVERIFY(screen.pixelColor(10, 7) != QColor(Qt::red)); // not stretched
        QVERIFY(screen.pixelColor(9, 8) != QColor(Qt::red));

        banner.bannerPicture().loadFromData(pictureBytes(Qt::blue, "BMP", {400, 60}),
                                            QStringLiteral("bmp"));
        banner.bannerPictureChanged();
        screen = banner.grab().toImage();
        QCOMPARE(banner.size(), QSize(256, 47)); // the banner does not size itself
        QCOMPARE(screen.pixelColor(255, 46), QColor(Qt::blue));
    }

    void anAnimatedGifPlaysItsFramesAndStops() {
        // Two frames of 30 ms, played once more (loop setting 1): red, blue, red, blue, stop.
        const QList<QColor> palette = {Qt::red, Qt::blue};
        const QByteArray gif = MakeGif(
            8, 8, palette, {{QList<quint8>(64, 0), 3, -1}, {QList<quint8>(64, 1), 3, -1}}, 1);
        TLinkImage banner;
        banner.resize(256, 47);
        QList<int> seen;
        // Records each frame change. Frame 0 is already showing at load without a change, so red,
        // blue, red, blue yields 1, 0, 1.
        connect(&banner.framePlayer(), &TFramePlayer::frameChanged, this,
                [&seen](int frame) { seen << frame; });
        banner.bannerPicture().loadFromData(gif, QStringLiteral("gif"));
        banner.bannerPictureChanged();
        QVERIFY(banner.framePlayer().isPlaying());
        QCOMPARE(shown(banner), QStringLiteral("red"));
        // Four frames of 30 ms end well within the 3 s allowed.
        QTRY_VERIFY_WITH_TIMEOUT(!banner.framePlayer().isPlaying(), 3000);
        QCOMPARE(seen, (QList<int>{1, 0, 1}));
        QCOMPARE(shown(banner), QStringLiteral("blue"));
        QCOMPARE(banner.grab().toImage().pixelColor(2, 2), QColor(Qt::blue));
    }

    // Only http and https addresses with a host are expected to be handed over, in any letter
    // case. Every other scheme, a bare path and a host-less http address open nothing.
    void onlyAWebLinkIsHandedToTheDesktop_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("http") << "http://www.maker.example/a" << true;
        QTest::newRow("https") << "https://maker.example/?q=1" << true;
        QTest::newRow("HTTP in capitals") << "HTTP://MAKER.EXAMPLE/" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("file") << "file:///usr/bin/xterm" << false;
        QTest::newRow("local path") << "/usr/bin/xterm" << false;
        QTest::newRow("smb") << "smb://host/share" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("http without a host") << "http:/etc/passwd" << false;
    }
    void onlyAWebLinkIsHandedToTheDesktop() {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        TLinkImage banner;
        banner.resize(256, 47);
        banner.setUrl(url);
        banner.show();
        int clicks = 0;
        // Connected after the banner is shown, so only the click below is counted.
        connect(&banner, &TLinkImage::clicked, this, [&clicks] { ++clicks; });
        OpenedLinks opened;
        click(&banner);
        QCOMPARE(clicks, 1); // the ordinary click comes first, whatever the link
        QCOMPARE(opened.urls.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(QUrl(opened.urls.front()), QUrl(url));
    }

    // A right press and release, or a left press released at x 300 outside the 256-wide banner,
    // opens nothing. Only a left press and release inside opens the link, once.
    void onlyALeftPressAndReleaseOnTheBannerIsAClick() {
        TLinkImage banner;
        banner.resize(256, 47);
        banner.setUrl(QStringLiteral("http://maker.example/"));
        banner.show();
        OpenedLinks opened;
        click(&banner, Qt::RightButton);
        click(&banner, Qt::LeftButton, QPoint(300, 5)); // released outside
        QCOMPARE(opened.urls, QStringList());
        click(&banner);
        QCOMPARE(opened.urls, QStringList{QStringLiteral("http://maker.example/")});
    }
};

TOVEX_GUI_TEST_MAIN(TestLinkBanners)
#include "TestLinkBanners.moc"
