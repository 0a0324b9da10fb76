#pragma once

#include "app/platform/SkinnedDialog.h"

#include <QColor>
#include <QFont>
#include <QObject>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The point size that a size field holds: a number (1 to 1638, fractions allowed) or one of
// the Chinese size names, 初号 (42 points) to 八号 (5 points). Nothing for anything else.
std::optional<double> FontSizePoints(const QString& text);

// The font chooser, laid out as the platform's Chinese font dialog and framed in the skin:
// face, style and size each as a field above a list (the sizes 8 to 72 and 初号 to 八号),
// the effects strike-out and underline, the font colour, and a sample. 确定 stays greyed
// while the face or the size field names no font or size.
class TFontPicker : public TSkinnedDialog {
    Q_OBJECT
public:
    explicit TFontPicker(QWidget* parent = nullptr);

    // Shows the font with the size as sizeText names it ("8", "五号", "10.5").
    void setChoice(const QFont& font, const QString& sizeText, const QColor& color);
    QFont chosenFont() const;
    QString chosenSizeText() const;
    QColor chosenColor() const;

    QLineEdit* faceEdit() const { return m_faceEdit; }
    QListWidget* faceList() const { return m_faceList; }
    QListWidget* styleList() const { return m_styleList; }
    QLineEdit* sizeEdit() const { return m_sizeEdit; }
    QListWidget* sizeList() const { return m_sizeList; }
    QCheckBox* underlineBox() const { return m_underline; }
    QCheckBox* strikeOutBox() const { return m_strikeOut; }
    QComboBox* colorBox() const { return m_color; }

private:
    QWidget* createContents();
    void connectFields();
    void selectColor(const QColor& color);
    void followFaceField(const QString& text);
    void followSizeField(const QString& text);
    QString chosenFace() const;
    void showChoice();

    QLineEdit* m_faceEdit;
    QListWidget* m_faceList;
    QLineEdit* m_styleEdit;
    QListWidget* m_styleList;
    QLineEdit* m_sizeEdit;
    QListWidget* m_sizeList;
    QCheckBox* m_strikeOut;
    QCheckBox* m_underline;
    QComboBox* m_color;
    QLabel* m_sample;
};

// dlgFont1: keeps the font last accepted in it for the whole run. It starts from
// Tahoma 8 points (11 pixels), regular, in the window-text colour.
class TFontDialog : public QObject {
    Q_OBJECT
public:
    explicit TFontDialog(QWidget* parent);

    // Shows the chooser at the kept value; on acceptance keeps the choice and returns true.
    bool execute();

    QFont font() const { return m_font; }
    QColor color() const { return m_color; }

    // Pixel height of a point size on this screen, rounded as the font sizes are.
    static int PointsToPixels(double points);

private:
    QWidget* m_owner;
    QFont m_font;
    QString m_sizeText = QStringLiteral("8");
    QColor m_color;
};
