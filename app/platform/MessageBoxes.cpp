#include "app/platform/MessageBoxes.h"

#include "app/platform/DialogRunner.h"
#include "communal/AppTitle.h"
#include "communal/TovexError.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

namespace MessageBoxes {
namespace {
Recorder* activeRecorder = nullptr;

void centreOnScreen(QMessageBox& box) {
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
}

void show(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok);
    // A message that names the saved picture shows the name on one line: Qt would wrap it
    // between any two of the stamp's Chinese characters. (Errors keep wrapping: a path can
    // be longer than the screen is wide.)
    if (icon == QMessageBox::NoIcon)
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setWordWrap(false);
    centreOnScreen(box);
    DialogRunner::execModal(box);
}
} // namespace

Recorder::Recorder() {
    activeRecorder = this;
}

Recorder::~Recorder() {
    activeRecorder = nullptr;
}

void information(const QString& text) {
    if (activeRecorder) {
        activeRecorder->record({false, text});
        return;
    }
    show(QMessageBox::NoIcon, text);
}

void error(const QString& message) {
    const QString text = ErrorBoxText(message);
    if (activeRecorder) {
        activeRecorder->record({true, text});
        return;
    }
    show(QMessageBox::Critical, text);
}

} // namespace MessageBoxes
