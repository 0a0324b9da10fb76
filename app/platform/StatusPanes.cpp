#include "app/platform/StatusPanes.h"

#include "communal/Clock.h"

#include <QLocale>

TStatusBar::TStatusBar(QWidget* parent)
    : QFrame(parent) {
    setFocusPolicy(Qt::NoFocus);
}

TStatusPane::TStatusPane(QWidget* parent)
    : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
}

TClockPane::TClockPane(QWidget* parent)
    : TStatusPane(parent) {
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, [this] { refresh(); });
    m_timer.start();
    refresh();
}

QString TClockPane::ClockText(const QDateTime& moment, const QLocale& locale) {
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), LongTimeFormat(locale));
}

QString TClockPane::LongTimeFormat(const QLocale& locale) {
    QString format;
    bool quoted = false;
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            format += c;
    }
    // Some locales put the zone in brackets: "h:mm:ss [t]".
    format.remove(QLatin1String("[]"));
    format.remove(QLatin1String("()"));
    return format.simplified();
}

bool TClockPane::refresh() {
    const QString now = ClockText(Clock::currentDateTime());
    if (now == text())
        return false;
    setText(now); // QLabel repaints only when told
    return true;
}
