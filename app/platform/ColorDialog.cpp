#include "app/platform/ColorDialog.h"

#include "app/platform/DialogRunner.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPushButton>

TColorDialog::TColorDialog(QWidget* parent)
    : QObject(parent)
    , m_owner(parent) {}

TColorPicker::TColorPicker(const QColor& color, QWidget* parent)
    : TSkinnedDialog(parent, QStringLiteral("颜色"))
    , m_colors(new QColorDialog(color)) {
    // Qt's dialog as a part of ours: its controls without its buttons or window.
    m_colors->setOption(QColorDialog::NoButtons);
    m_colors->setWindowFlags(Qt::Widget);
    // Esc reaches Qt's dialog first, which would only hide itself.
    connect(m_colors, &QDialog::rejected, this, &QDialog::reject);
    // Enter accepts the colour shown, as 确定 does. Qt's dialog would otherwise press its
    // first button, 拾取屏幕颜色, or keep the key to itself.
    for (QPushButton* button : m_colors->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    m_colors->installEventFilter(this);
    setContents(m_colors);
}

bool TColorPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_colors && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return TSkinnedDialog::eventFilter(watched, event);
}

QColor TColorPicker::chosenColor() const {
    return m_colors->currentColor();
}

bool TColorDialog::execute() {
    TColorPicker picker(m_color, m_owner);
    if (!DialogRunner::run(picker))
        return false;
    m_color = picker.chosenColor();
    return true;
}
