#pragma once

#include "communal/FileHomes.h"
#include "communal/render/MemoMetrics.h"
#include "communal/settings/LinkBanner.h"
#include "communal/settings/ProductCode.h"

#include <QWidget>

#include <atomic>
#include <future>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TClockPane;
class TColorDialog;
class TFontDialog;
class TLinkImage;
class TMemo;
class TSkinFrame;
class TStatusBar;
class TStatusPane;

// The main window: the whole user interface of the program. Controls keep the names
// under which the window declares them; each handler is named after its control and
// event, takes the object that raised the event and ignores it. Handlers catch nothing:
// they are connected through guarded() (Application.h), which shows what escapes.
//
// The skin (style sheet and images) is compiled in and applied by the window; bsfrm
// draws the frame and the caption bar around the client area.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = MemoOuterWidth; // the text box spans the client area
    static constexpr int ClientHeight = 588;

    explicit TForm1(QWidget* parent = nullptr);
    // Ends the downloads of a showing that still run (within about a second) and waits for
    // them: nothing is left half-written.
    ~TForm1() override;

    TMemo* Memo1;
    TFontDialog* dlgFont1;
    TColorDialog* dlgColor1;
    TLinkImage* img1;
    TLinkImage* img2;
    QFrame* TopPnl;
    TStatusBar* RzStatusBar1;
    TClockPane* RzClockStatus1;
    TStatusPane* RzVersionInfoStatus1;
    TStatusPane* RzStatusPane1;
    TStatusPane* RzStatusPane2;
    QPushButton* BitBtn1;
    QPushButton* btn1;
    QLabel* lbl1;
    QLabel* lbl2;
    TSkinFrame* bsfrm;
    QGroupBox* grp1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

    // The client area, parent of the window's controls (inside bsfrm's border and
    // below its caption bar).
    QWidget* clientArea() const;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void BitBtn1Click(QObject* Sender);
    void Memo1Change(QObject* Sender);
    void Memo1DblClick(QObject* Sender);
    void BitBtn2Click(QObject* Sender);
    void BitBtn3Click(QObject* Sender);
    void btn1Click(QObject* Sender);
    void bsfrmMinimize(QObject* Sender);

    // Showing the window from hidden runs FormShow before the window is mapped; the
    // first show then centres it and gives Memo1 the focus.
    void setVisible(bool visible) override;

    // Completed fillings of both banners; FormShow fills them while this is 0.
    int ShowCount = 0;

    // Whether the downloads of a showing are still running (the banners then show what the
    // disk had, and are filled again when the downloads end).
    bool showDownloadsRunning() const;

    // Where FormShow fetches the settings file and the banners keep their caches: by
    // default the folder of CurrentFileHomes() and the maker's server. Tests point it
    // elsewhere.
    void setSettingsSite(const SettingsSite& site) { m_site = site; }
    // Where FormCreate makes the pictures' folder, conversions write and "打开目录" opens,
    // and where the settings file and caches go: by default CurrentFileHomes().
    void setFileHomes(const FileHomes& homes) {
        m_homes = homes;
        m_site.settingsFolder = homes.settingsFolder;
    }

    // Writes Memo1's picture as new files: pathWithoutExtension + ".jpg", or where one
    // picture would be taller than a JPEG can be, parts cut between lines named
    // pathWithoutExtension + "-1.jpg", "-2.jpg", ... (PictureNames), the footer's lines
    // together in the last. The picture shows Memo1's text as Memo1 lays it out, every
    // display line from the first, line height x lines + 130 pixels tall; Memo1 itself is
    // not resized. Returns the paths written; none, and nothing written, when a name is
    // taken (CreateFileInOnePiece). Throws TovexError ("Cannot create file ...", an
    // encoder's error), leaving no part behind.
    QStringList txttojpg(const QString& pathWithoutExtension);

private:
    void createControls();
    void createStatusBar(QWidget* client);
    void connectHandlers();
    void startShowDownloads(bool withBanners);
    void fillBannersFromDisk();
    void fillBanners();
    void showDownloadsEnded();

    bool m_shownBefore = false;
    // libcurl, loaded while the window is built (PrepareDownloadsInBackground).
    std::future<void> m_downloadsPrepared;
    // The downloads of the latest showing, on a thread of their own; cancelled on closing.
    std::future<void> m_showDownloads;
    std::atomic<bool> m_closing{false};
    bool m_bannersWaitForDownloads = false;
    // The folders are looked up once; the settings site keeps its folder.
    FileHomes m_homes = CurrentFileHomes();
    SettingsSite m_site = DefaultSettingsSite(m_homes.settingsFolder);
};

// The one instance, the application's main window (set by main()).
extern TForm1* Form1;
