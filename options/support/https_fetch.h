// GET over HTTPS only, through libcurl: certificate and host checked, redirects only to HTTPS,
// a connect limit of 10 s, and per-download caps on size, total time and a stalled transfer.
// Plain HTTP is refused, also on loopback. Safe to call from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tv {

struct FetchLimits {
    size_t MaxBytes = 1024;
    long TotalSeconds = 60;   // 0: no total limit
    long LowSpeedBytes = 0;   // abort when slower than this many bytes per second...
    long LowSpeedSeconds = 0; // ...for this long (0: no such check)
};
inline constexpr FetchLimits kVersionTextLimits{1024, 60, 0, 0};
inline constexpr FetchLimits kReleaseNoteLimits{2u << 20, 60, 0, 0};
inline constexpr FetchLimits kUpdaterLimits{256u << 20, 0, 1024, 30};
inline constexpr FetchLimits kMailSettingsLimits{16u << 10, 60, 0, 0};

struct FetchResult {
    bool Ok = false;
    std::string Body;
    std::string Error; // libcurl's reason, for the debug log
};

// The body of url; an empty or oversized body, an HTTP error status, a refused scheme or an
// untrusted certificate all fail. caFile empty: the system's trusted certificates.
FetchResult FetchText(const std::string& url, const FetchLimits& limits, const std::string& caFile);

// Downloads url to path through a temporary file in the same folder, renamed when complete;
// on failure nothing is left at path (an older file there stays) and error says why.
bool FetchToFile(const std::string& url, const std::string& path, const FetchLimits& limits,
                 const std::string& caFile, uint64_t& size, std::string& error);

// Applies the checks above to a libcurl handle; shared with the mail sender.
void ApplySecureTransport(void* curlHandle, const std::string& caFile);

} // namespace tv
