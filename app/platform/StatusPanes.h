#pragma once

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTimer>

// The status bar and its panes: flat, thin-framed text fields, left-aligned, in the
// window's font, deaf to the mouse. The look comes from the skin.
class TStatusBar : public QFrame {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);
};

class TStatusPane : public QLabel {
    Q_OBJECT
public:
    explicit TStatusPane(QWidget* parent = nullptr);
};

// The clock pane: the local date in the system's short date format, one blank, the time
// in the system's long time format without Qt's time-zone part (the platform's long time
// has none); refreshed every 500 ms, repainted only on a change.
class TClockPane : public TStatusPane {
    Q_OBJECT
public:
    explicit TClockPane(QWidget* parent = nullptr);

    static QString ClockText(const QDateTime& moment, const QLocale& locale = QLocale::system());
    // The locale's long time format with its time-zone field ("t") taken out.
    static QString LongTimeFormat(const QLocale& locale);

    // Reads the program's clock now; returns whether the text changed.
    bool refresh();

private:
    QTimer m_timer;
};
