#include "communal/Clock.h"

namespace {
const Clock* replacement = nullptr;
}

Clock::Clock() {
    replacement = this;
}

Clock::~Clock() {
    if (replacement == this)
        replacement = nullptr;
}

QDateTime Clock::currentDateTime() {
    return replacement ? replacement->now() : QDateTime::currentDateTime();
}
