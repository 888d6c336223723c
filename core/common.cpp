/*
 * Keeps the program-wide settings in one shared object and derives pixel sizes, version
 * comparisons, scheme names and text colour from it. The functions read that object when called,
 * so order matters. ScreenScale has to be set before Create_aX, and GetVersionInfo has to run
 * before IsNewerVersion and IsOlderVersion, which otherwise compare with 0.
 */
#include "core/common.h"

#include "platform/folders.h"
#include "platform/format.h"
#include "platform/ui_host.h"
#include "tonvale_version.h"

#include <cmath>
#include <cstdlib>

namespace tv {

CommonGlobals& Common() {
    static CommonGlobals globals;
    return globals;
}

TScaledPixels& ScaledPixels() {
    static TScaledPixels pixels;
    return pixels;
}

// MidiFolder, the version, the scheme and the scale are left as they were.
void InitCommon() {
    CommonGlobals& g = Common();
    g.IniFileName.clear();
    g.DataFolder.clear();
    g.ArrFolder.clear();
    g.TempFolder.clear();
    g.AppFolder = ExecutableFolder();
}

void Create_aX() {
    const float scale = Common().ScreenScale;
    auto px = [scale](int n) {
        // In the default rounding mode a scale of 1.5 turns 3 into 4 (from 4.5) and 5 into 8 (from
        // 7.5).
        return static_cast<int16_t>(std::nearbyint(scale * static_cast<float>(n)));
    };
    TScaledPixels& p = ScaledPixels();
    p.a1 = px(1), p.a2 = px(2), p.a3 = px(3), p.a4 = px(4), p.a5 = px(5);
    p.a6 = px(6), p.a7 = px(7), p.a8 = px(8), p.a9 = px(9), p.a10 = px(10);
    p.a14 = px(14), p.a20 = px(20);
}

void GetVersionInfo() {
    Common().ProgramVersion = TONVALE_VERSION_TEXT;
    Common().ProgramVersionNumber = GetVersionCardinal(Common().ProgramVersion);
}

uint32_t GetVersionCardinal(const std::string& version) {
    std::string digits;
    size_t parts = 0;
    for (size_t pos = 0; parts < 4; ++parts) {
        size_t dot = version.find('.', pos);
        if (dot == std::string::npos && parts < 3) return 0;
        std::string part = version.substr(pos, dot == std::string::npos ? dot : dot - pos);
        if (part.size() < 3) part.insert(0, 3 - part.size(), '0');
        digits += part.substr(part.size() - 3);
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    uint64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    // The largest version that fits is 2.147.483.647.
    return number > 2147483647u ? 0 : static_cast<uint32_t>(number);
}

// A text that cannot be read counts as 0 and so is never newer.
bool IsNewerVersion(const std::string& version) {
    return !version.empty() && GetVersionCardinal(version) > Common().ProgramVersionNumber;
}

bool IsOlderVersion(const std::string& version) {
    return version.empty() || GetVersionCardinal(version) < Common().ProgramVersionNumber;
}

int32_t ToInt(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != ',') s += c;
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // Covers an empty text and a lone sign.
    if (i == s.size()) return 0;
    int64_t n = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return 0;
        n = n * 10 + (s[i] - '0');
        // Stops before n can overflow, yet lets 2147483648 through so that "-2147483648" still
        // parses; the positive value is turned into 0 at the end.
        if (n > 2147483648LL) return 0;
    }
    if (s[0] == '-') n = -n;
    return n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}

std::string GetSchemeName(int32_t index) {
    static const char* const kSchemes[] = {
        "Aqua Light Slate",    "Cyan Dusk",      "Obsidian", "Smokey Quartz Kamri",
        "Tablet Dark",         "Auric",          "Glossy",   "Lavender Classico",
        "Charcoal Dark Slate", "Cobalt XEMedia", "Onyx Blue"};
    // The table starts at index 5: 5 gives "Aqua Light Slate" and 15 gives "Onyx Blue".
    if (index >= 5 && index <= 15) return kSchemes[index - 5];
    return "Windows";
}

std::string GetSchemeName() {
    return GetSchemeName(Common().ColorScheme);
}

uint32_t GetFontColor() {
    // Uses the same numbers as GetSchemeName, so 12, "Lavender Classico", falls through to black.
    switch (Common().ColorScheme) {
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
        return 0xFFFFFF;
    default:
        return 0x000000;
    }
}

void BadIniFile() {
    MessageDlg(
        Format("Tonvale2 cannot access the Configuration file: %s!", Common().IniFileName.c_str()),
        DlgType::Error, mbOK);
}

} // namespace tv
