#pragma once

#include <QDateTime>

// The time of day as the program's own code reads it: the system's clock, or while a test
// has put one in its place (a class derived in tests/util/TestClock.h), that one.
class Clock {
public:
    virtual ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // The current local date and time.
    static QDateTime currentDateTime();

protected:
    // A clock derived from this one is read from its construction to its destruction.
    Clock();
    virtual QDateTime now() const = 0;
};
