#include "communal/settings/Download.h"

#include "communal/FileWriting.h"

#include <QUrl>

#include "communal/settings/CurlLibrary.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

using Clock = std::chrono::steady_clock;

// The body goes to a temporary file beside the target as it arrives, and is abandoned at
// the size cap.
struct Sink {
    FileBeingWritten* file = nullptr;
    qint64 written = 0;
    qint64 maxBytes = 0;
};

// The stall rule, from the server's first byte on: at least `perSecond` bytes a second over
// each window of `window`, headers counted.
struct Pace {
    long perSecond = 0;
    Clock::duration window{};
    bool answered = false;
    Clock::time_point windowStart;
    qint64 received = 0; // headers and body so far
    qint64 receivedAtStart = 0;

    void take(size_t bytes) {
        if (!answered) {
            answered = true;
            windowStart = Clock::now();
        }
        received += static_cast<qint64>(bytes);
    }
    bool stalled() {
        if (!answered)
            return false;
        const Clock::time_point now = Clock::now();
        if (now - windowStart < window)
            return false;
        const double seconds = std::chrono::duration<double>(now - windowStart).count();
        const bool slow = static_cast<double>(received - receivedAtStart) < perSecond * seconds;
        windowStart = now;
        receivedAtStart = received;
        return slow;
    }
};

struct Transfer {
    Sink sink;
    Pace pace;
    const std::atomic<bool>* cancelled = nullptr;
};

// Called by libcurl for each piece of the body; any return other than the piece's size
// aborts the transfer. Nothing may be thrown through libcurl's C frames.
size_t writeBody(char* data, size_t size, size_t count, void* user) noexcept {
    try {
        auto* transfer = static_cast<Transfer*>(user);
        transfer->pace.take(size * count);
        Sink* sink = &transfer->sink;
        const auto bytes = static_cast<qint64>(size * count);
        // The declared length may be missing, so the cap is also checked here.
        if (bytes > sink->maxBytes - sink->written)
            return 0;
        if (!sink->file->append(data, bytes))
            return 0;
        sink->written += bytes;
        return size * count;
    } catch (...) {
        return 0;
    }
}

size_t takeHeader(char*, size_t size, size_t count, void* user) noexcept {
    static_cast<Transfer*>(user)->pace.take(size * count);
    return size * count;
}

// Called by libcurl about once a second and on every piece; non-zero aborts.
int checkPace(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->cancelled && transfer->cancelled->load())
        return 1;
    return transfer->pace.stalled() ? 1 : 0;
}

bool pastDeadline(const DownloadLimits& limits) {
    return (limits.deadline && Clock::now() >= *limits.deadline) ||
           (limits.cancelled && limits.cancelled->load());
}

// The limit in milliseconds, cut to end at the deadline; never 0, which libcurl reads as
// no limit at all.
long withinDeadline(long limitMs, const DownloadLimits& limits) {
    if (!limits.deadline)
        return limitMs;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*limits.deadline - Clock::now());
    return std::clamp<long>(static_cast<long>(left.count()), 1, limitMs);
}

bool setOptions(const CurlLibrary& api, CURL* curl, const QByteArray& url,
                const DownloadLimits& limits, Transfer& transfer) {
    bool ok = api.easySetopt(curl, CURLOPT_URL, url.constData()) == CURLE_OK;
#if LIBCURL_VERSION_NUM >= 0x075500
    ok = ok && api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
#else
    ok =
        ok && api.easySetopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS) ==
                   CURLE_OK;
#endif
    ok = ok && api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_FAILONERROR, 1L) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                              withinDeadline(limits.connectTimeoutMs, limits)) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_TIMEOUT_MS,
                              withinDeadline(limits.totalTimeoutMs, limits)) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                              static_cast<curl_off_t>(limits.maxBytes)) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_WRITEFUNCTION, &writeBody) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_HEADERFUNCTION, &takeHeader) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &checkPace) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK;
    ok = ok && api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    return ok;
}

bool transfer(const QString& url, const QString& filePath, const DownloadLimits& limits) {
    const QUrl parsed(url);
    if (!IsWebAddress(url) || filePath.isEmpty())
        return false;
    if (pastDeadline(limits))
        return false;
    const CurlLibrary* api = LoadedCurl();
    if (!api)
        return false;
    const CurlHandle curl(api->easyInit(), api->easyCleanup);
    if (!curl)
        return false;

    // Written beside the target and renamed over it only when whole: a symbolic link of that
    // name (a cache file, SetConfig.ini) is replaced, never written through, so a server
    // cannot reach the link's target; a failure leaves the target as it was.
    FileBeingWritten file(filePath);
    Transfer transfer;
    transfer.sink = {&file, 0, limits.maxBytes};
    transfer.pace.perSecond = limits.stallBytesPerSecond;
    transfer.pace.window = std::chrono::seconds(limits.stallSeconds);
    transfer.cancelled = limits.cancelled;
    if (!setOptions(*api, curl.get(), parsed.toEncoded(), limits, transfer))
        return false;
    if (api->easyPerform(curl.get()) != CURLE_OK)
        return false;
    long status = 0;
    api->easyGetinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return false;
    return file.commit();
}

} // namespace

bool IsWebAddress(const QString& url) {
    const QUrl parsed(url);
    const QString scheme = parsed.scheme();
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool DownloadUrlToFile(const QString& url, const QString& filePath) {
    return DownloadUrlToFile(url, filePath, DownloadLimits{});
}

bool DownloadUrlToFile(const QString& url, const QString& filePath, const DownloadLimits& limits) {
    try {
        return transfer(url, filePath, limits);
    } catch (...) {
        return false;
    }
}

std::future<void> PrepareDownloadsInBackground() {
    return std::async(std::launch::async, [] { LoadedCurl(); });
}
