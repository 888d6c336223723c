/*
 * Runs HTTPS downloads through libcurl into a string or a file. Both public fetch functions
 * prepare a Sink and pass it to Get, which sets up one handle, runs the transfer on the calling
 * thread and reports failure as a non-empty text. libcurl hands the body piece by piece to
 * WriteBody, which enforces the size cap. FetchToFile gives the file its final name only after the
 * transfer and the close have succeeded.
 */
#include "options/support/https_fetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace tv {
namespace {

void GlobalInit() {
    static std::once_flag once;
    // call_once makes other threads wait until the first caller has finished the set-up.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    size_t MaxBytes = 0;
    size_t Received = 0;
    std::string* Text = nullptr; // either into memory...
    int Fd = -1;                 // ...or into a file
    bool Oversized = false;
};

// The unnamed parameter is the item size, which libcurl passes as 1. Returning anything but count
// makes libcurl end the transfer with an error.
size_t WriteBody(char* data, size_t, size_t count, void* user) {
    auto& sink = *static_cast<Sink*>(user);
    // Received stays at or below MaxBytes, so the subtraction cannot wrap. With 1000 of 1024 bytes
    // received, 24 more fit and 25 are refused.
    if (count > sink.MaxBytes - sink.Received) {
        sink.Oversized = true;
        return 0; // ends the transfer
    }
    sink.Received += count;
    if (sink.Text) {
        sink.Text->append(data, count);
        return count;
    }
    for (size_t done = 0; done < count;) {
        // write may take only part of the data, so the loop continues from where it stopped.
        const ssize_t n = ::write(sink.Fd, data + done, count - done);
        if (n <= 0) return 0;
        done += static_cast<size_t>(n);
    }
    return count;
}

// Runs a GET of url into sink; an empty string on success, else the reason.
std::string Get(const std::string& url, const FetchLimits& limits, const std::string& caFile,
                Sink& sink) {
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) return "no transfer handle";
    ApplySecureTransport(curl, caFile);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Without this an HTTP error page would arrive as an ordinary body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.TotalSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.LowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.LowSpeedSeconds);
    // This stops a transfer whose announced size is too large; WriteBody covers a body sent
    // without a length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    sink.MaxBytes = limits.MaxBytes;
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Tested before the code, because libcurl would report the refused piece only as a write
    // error.
    if (sink.Oversized) return "the body is larger than allowed";
    if (code != CURLE_OK) return curl_easy_strerror(code);
    if (sink.Received == 0) return "empty body";
    return {};
}

} // namespace

void ApplySecureTransport(void* curlHandle, const std::string& caFile) {
    CURL* curl = static_cast<CURL*>(curlHandle);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
}

FetchResult FetchText(const std::string& url, const FetchLimits& limits,
                      const std::string& caFile) {
    FetchResult result;
    Sink sink;
    sink.Text = &result.Body;
    result.Error = Get(url, limits, caFile, sink);
    result.Ok = result.Error.empty();
    // A transfer that broke off may have left part of the body here.
    if (!result.Ok) result.Body.clear();
    return result;
}

bool FetchToFile(const std::string& url, const std::string& path, const FetchLimits& limits,
                 const std::string& caFile, uint64_t& size, std::string& error) {
    std::string part = path + ".XXXXXX";
    // mkstemp replaces the X characters in part itself, so part holds the real name from here on.
    const int fd = ::mkstemp(part.data());
    if (fd < 0) {
        error = "cannot create the download file";
        return false;
    }
    Sink sink;
    sink.Fd = fd;
    error = Get(url, limits, caFile, sink);
    // close can report a write error that came late, so it is checked before the rename.
    const bool closed = ::close(fd) == 0;
    if (error.empty() && !closed) error = "cannot write the download file";
    if (error.empty() && std::rename(part.c_str(), path.c_str()) != 0)
        error = "cannot rename the download file";
    if (!error.empty()) {
        ::unlink(part.c_str());
        return false;
    }
    size = sink.Received;
    return true;
}

} // namespace tv
