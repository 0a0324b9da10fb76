#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>

// Bounds of one transfer. The window waits for three downloads before it shows, so the
// defaults keep a failing fetch short, and a showing gives all three a deadline together.
struct DownloadLimits {
    static constexpr long DefaultConnectTimeoutMs = 5'000;
    static constexpr long DefaultTotalTimeoutMs = 15'000;
    // A transfer slower than this many bytes per second for StallSeconds, counted from the
    // server's first byte, is abandoned. Before that byte only the total limit and the
    // deadline wait: a server may take its time to answer.
    static constexpr long DefaultStallBytesPerSecond = 16;
    static constexpr long DefaultStallSeconds = 5;
    static constexpr long DefaultMaxRedirects = 5;
    static constexpr qint64 DefaultMaxBytes = 4 * 1024 * 1024;

    long connectTimeoutMs = DefaultConnectTimeoutMs;
    long totalTimeoutMs = DefaultTotalTimeoutMs;
    long stallBytesPerSecond = DefaultStallBytesPerSecond;
    long stallSeconds = DefaultStallSeconds;
    long maxRedirects = DefaultMaxRedirects;
    qint64 maxBytes = DefaultMaxBytes;
    // No transfer runs past this moment; one that would start after it fails at once.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Once this holds true (set by another thread: the window closing), a running transfer
    // ends within about a second and fails, and none starts.
    const std::atomic<bool>* cancelled = nullptr;
};

// Whether the program fetches from an address, or hands it to the desktop for a click on a
// banner: http and https addresses with a host alone, so that nothing from the network can
// make it read or open a local file or program.
bool IsWebAddress(const QString& url);

// Fetches an http or https URL into the file. True exactly when the whole content (status
// 2xx, complete, within the limits) reached the file, which then holds it in place of its
// earlier content. Otherwise false, with the file untouched and no file created where none
// was: the content goes into a temporary file beside the target, renamed over it only after
// success. Never throws, never shows anything.
bool DownloadUrlToFile(const QString& url, const QString& filePath);
bool DownloadUrlToFile(const QString& url, const QString& filePath, const DownloadLimits& limits);

// Loads what the downloads are made with (libcurl and the libraries it pulls in) on a thread
// of its own, so that the first download does not wait for the dynamic linker: started
// while a window is being built, the loading is done by the time it shows. Downloads
// nothing. The future is ready once the library is loaded or has failed to load.
std::future<void> PrepareDownloadsInBackground();
