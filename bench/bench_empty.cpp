// The yardstick of start-up: a Qt Widgets program that shows an empty window of the main
// window's size titled "empty" and runs until it is ended.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(558, 588);
    window.show();
    return QApplication::exec();
}
