#pragma once

#include <QLatin1StringView>

// The product code: it names the settings file on the server and prefixes its sections.
inline constexpr QLatin1StringView ProductCode{"tovex"};
