#include "app/platform/SkinnedDialog.h"

#include "app/platform/SkinFrame.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TSkinnedDialog::TSkinnedDialog(QWidget* parent, const QString& title)
    : QDialog(parent)
    , m_frame(new TSkinFrame(this, QSize(1, 1), TSkinFrame::Kind::Dialog)) {
    setWindowTitle(title);
}

void TSkinnedDialog::setContents(QWidget* contents) {
    auto* page = new QWidget(m_frame->clientArea());
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->addWidget(contents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The skin's fonts and margins decide the size: polish before measuring.
    ensurePolished();
    const QSize size = page->sizeHint();
    m_frame->setClientSize(size);
    page->setGeometry(QRect(QPoint(0, 0), size));
}
