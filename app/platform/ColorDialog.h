#pragma once

#include "app/platform/SkinnedDialog.h"

#include <QColor>
#include <QObject>

class QColorDialog;

// The colour chooser: Qt's colour dialog (basic colours, the custom part, screen picking)
// framed in the skin.
class TColorPicker : public TSkinnedDialog {
    Q_OBJECT
public:
    TColorPicker(const QColor& color, QWidget* parent = nullptr);

    QColorDialog* colors() const { return m_colors; }
    QColor chosenColor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColorDialog* m_colors;
};

// dlgColor1: a colour dialog that starts from black and reopens at the last accepted
// colour.
class TColorDialog : public QObject {
    Q_OBJECT
public:
    explicit TColorDialog(QWidget* parent);

    bool execute();
    QColor color() const { return m_color; }

private:
    QWidget* m_owner;
    QColor m_color = Qt::black;
};
