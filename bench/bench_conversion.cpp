// The window's conversion, in-process: the main window (offline) with a text in its box,
// then what "开始转换" does between the click and the file, the box's picture (MemoPicture)
// encoded as JPEG. Prints the seconds of that step; the process's peak memory is the
// caller's to measure.
//   bench_conversion TEXT.txt OUT.jpg     (QT_SCALE_FACTOR=2 for a screen of ratio 2)
#include "app/MemoPicture.h"
#include "app/Unit1.h"
#include "app/platform/Application.h"
#include "app/platform/Memo.h"
#include "communal/Conversion.h"
#include "communal/render/TextPicture.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: bench_conversion TEXT.txt OUT.jpg\n", stderr);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    TForm1 form;
    SettingsSite offline = DefaultSettingsSite();
    offline.serverBase = QStringLiteral("http://127.0.0.1:9/"); // a closed port: no network
    form.setSettingsSite(offline);
    form.show();
    QApplication::processEvents();
    // As "开始转换" leaves the box: the footer appended.
    form.Memo1->setPlainText(AppendFooter(QString::fromUtf8(in.readAll())));
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    const QByteArray jpeg = EncodeTextPicture(MemoPicture(*form.Memo1));
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size())
        return 1;
    std::printf("%.4f\n", seconds);
    return 0;
}
