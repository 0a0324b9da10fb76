#pragma once

#include "communal/Clock.h"

// The program's clock for a test: it says what the test sets, from construction to
// destruction.
class TestClock : public Clock {
public:
    explicit TestClock(const QDateTime& start)
        : m_now(start) {}

    void set(const QDateTime& moment) { m_now = moment; }
    void advance(int seconds) { m_now = m_now.addSecs(seconds); }

protected:
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};
