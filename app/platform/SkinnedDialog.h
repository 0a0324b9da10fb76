#pragma once

#include <QDialog>

class QPushButton;
class TSkinFrame;

// A modal dialog in the window's skin: the skinned frame of a dialog (title and close
// button, Alt+Space for its menu) around contents that decide its size, with 确定 and 取消
// at the bottom right. Closing it or pressing Esc cancels.
class TSkinnedDialog : public QDialog {
    Q_OBJECT
public:
    TSkinnedDialog(QWidget* parent, const QString& title);

    QPushButton* okButton() const { return m_ok; }

protected:
    // Puts the contents above the buttons into the frame and sizes the dialog to them.
    void setContents(QWidget* contents);

private:
    TSkinFrame* m_frame;
    QPushButton* m_ok = nullptr;
};
