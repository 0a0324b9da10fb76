#pragma once

#include <optional>

// What "tovex --help" and "tovex --version" print: the window program answers them on
// standard output and starts no window. In Chinese under a zh_* locale, else in English.
// Returns the exit code when the arguments asked for one of them, nothing otherwise (the
// window starts, and Qt takes its own options such as -platform).
std::optional<int> AnswerCommandLine(int argc, char** argv);
