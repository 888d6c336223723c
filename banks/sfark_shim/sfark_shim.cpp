#include "banks/sfark_shim/sfark_shim.h"

namespace {
TvSfArkHost g_host{};
}

extern "C" __attribute__((visibility("default"))) void tv_sfark_set_host(const TvSfArkHost* host) {
    g_host = host ? *host : TvSfArkHost{};
}

// The callbacks with the C++ names the library links against. The results are plain integers:
// 0 for the calls whose result the library does not need, the answer for the license question.
__attribute__((visibility("default"))) int sfkl_msg(const char* text, int flags) {
    if (g_host.Message) g_host.Message(text ? text : "", flags);
    return 0;
}

__attribute__((visibility("default"))) int sfkl_UpdateProgress(int percent) {
    if (g_host.Progress) g_host.Progress(percent);
    return 0;
}

__attribute__((visibility("default"))) int sfkl_GetLicenseAgreement(const char* text,
                                                                    const char* fileName) {
    if (!g_host.LicenseAgreement) return 0;
    return g_host.LicenseAgreement(text ? text : "", fileName ? fileName : "") ? 1 : 0;
}

__attribute__((visibility("default"))) int sfkl_DisplayNotes(const char* text,
                                                             const char* fileName) {
    if (g_host.DisplayNotes) g_host.DisplayNotes(text ? text : "", fileName ? fileName : "");
    return 0;
}
