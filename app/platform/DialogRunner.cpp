#include "app/platform/DialogRunner.h"

#include <QApplication>
#include <QPointer>

namespace DialogRunner {
namespace {
Answer* activeAnswer = nullptr;
}

bool run(QDialog& dialog) {
    if (activeAnswer)
        return activeAnswer->respond(dialog);
    return execModal(dialog) == QDialog::Accepted;
}

int execModal(QDialog& dialog) {
    const QPointer<QWidget> previous = QApplication::activeWindow();
    const int result = dialog.exec();
    if (previous)
        previous->activateWindow();
    return result;
}

Answer::Answer(Responder responder)
    : m_responder(std::move(responder)) {
    activeAnswer = this;
}

Answer::~Answer() {
    activeAnswer = nullptr;
}

bool Answer::respond(QDialog& dialog) {
    ++m_calls;
    return m_responder(dialog);
}

} // namespace DialogRunner
