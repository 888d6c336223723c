#include "bridge/process/sfark_service.h"

#include "banks/sfark_decoder/sfark_header.h"
#include "banks/sfark_decoder/sfark_library.h"
#include "platform/file_util.h"
#include "platform/log.h"

#include <string>

namespace tv {

namespace {

// The library's callbacks are plain functions: the request in progress is reached here.
const std::function<void(int)>* g_progress = nullptr;

void OnMessage(const char* text, int flags) {
    ods("sfArk: %s (%d)", text, flags);
}
void OnProgress(int percent) {
    if (g_progress) (*g_progress)(percent);
}
// The bridge has no window to ask in: the licence is written to the debug output and counts
// as accepted.
int OnLicense(const char* text, const char* fileName) {
    ods(std::string("sfArk license of ") + fileName + ": " + text);
    return 1;
}
void OnNotes(const char* text, const char* fileName) {
    ods(std::string("sfArk notes of ") + fileName + ": " + text);
}

} // namespace

std::int64_t ServeSfArk(const Frame& request, const std::function<void(int)>& progress) {
    const std::string payload(request.payload.begin(), request.payload.end());
    const size_t split = payload.find('\0');
    if (split == std::string::npos || payload.find('\0', split + 1) != std::string::npos) return -1;
    const std::string archive = payload.substr(0, split);
    const std::string folder = payload.substr(split + 1);
    ods("sfArk file=" + archive);
    if (!FileExists(archive)) return 0;
    TSfArkHeader header;
    if (ReadSfArkHeader(archive, header) != SfArkHeaderStatus::Ok) return -1;

    static const TvSfArkHost host{OnMessage, OnProgress, OnLicense, OnNotes};
    TSfArkLibrary library;
    if (!library.Load("libtonvale_sfark_shim.so", "libsfark.so.0", host)) {
        ods("sfArk: " + library.Error());
        return 0;
    }
    g_progress = &progress;
    const int code = library.DecodeInFolder(archive, folder);
    g_progress = nullptr;
    library.Unload();
    return code >= 0 ? 1 : code;
}

} // namespace tv
