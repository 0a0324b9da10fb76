// The yardstick of start-up: a Qt Widgets program that shows an empty window of the main
// window's size titled "empty" and runs until it is ended. With --label, titled "label", the
// window shows one button with a Chinese caption instead, the least a window with text
// costs: fontconfig and a Chinese face.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QWidget window;
    window.setWindowTitle(label ? QStringLiteral("label") : QStringLiteral("empty"));
    window.resize(558, 588);
    if (label)
        (new QPushButton(QStringLiteral("开始转换"), &window))->move(20, 20);
    window.show();
    return QApplication::exec();
}
