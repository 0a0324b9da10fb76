// Our own work per change of the text box's length label with the largest text in it:
// AnsiByteLength over 100,000 bytes of Chinese paragraphs. Prints the median of 51 runs.
#include "communal/AnsiText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_length TEXT.txt\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QString text = QString::fromUtf8(file.readAll());
    std::vector<qint64> ns;
    qsizetype bytes = 0;
    for (int i = 0; i < 51; ++i) {
        QElapsedTimer timer;
        timer.start();
        bytes = AnsiByteLength(text);
        ns.push_back(timer.nsecsElapsed());
    }
    std::nth_element(ns.begin(), ns.begin() + 25, ns.end());
    std::printf("length label measure: %.3f ms for %lld bytes\n", ns[25] / 1e6,
                static_cast<long long>(bytes));
    return 0;
}
