#include "communal/settings/CurlLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace {
// The soname of Debian's libcurl4 (the package's dependency), as the linker would record it.
constexpr char CurlSoname[] = "libcurl.so.4";

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

std::optional<CurlLibrary> load() {
    // Never unloaded: libcurl keeps global state for the rest of the run.
    void* library = ::dlopen(CurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    CurlLibrary curl{};
    decltype(&curl_global_init) globalInit = nullptr;
    const bool resolved = resolve(library, "curl_global_init", globalInit) &&
                          resolve(library, "curl_easy_init", curl.easyInit) &&
                          resolve(library, "curl_easy_setopt", curl.easySetopt) &&
                          resolve(library, "curl_easy_perform", curl.easyPerform) &&
                          resolve(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                          resolve(library, "curl_easy_cleanup", curl.easyCleanup);
    if (!resolved || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return std::nullopt;
    return curl;
}
} // namespace

const CurlLibrary* LoadedCurl() {
    static const std::optional<CurlLibrary> curl = load(); // thread-safe, once
    return curl ? &*curl : nullptr;
}
