/*
 * Answers questions about output formats from one constant table indexed by the AudioFormat value.
 * Callers may pass raw or stored integers: Known filters those outside the enum, so a row lookup
 * falls back to WAV while the yes/no rules answer false. The control rules build on IsLossy; the
 * extension lookups also ask FormatAvailability which encoders are there.
 */
#include "browser/audio_format_rules.h"

#include "browser/file_name_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tv::browser {
namespace {

// The rows must stay in the order of the AudioFormat enum, because FormatInfo uses the enum value
// as the index.
constexpr std::array<AudioFormatInfo, afCount> kFormats{{
    {"WAV", "*.wav", ".wav", false},
    {"MP3", "*.mp3", ".mp3", true},
    {"OGG", "*.ogg", ".ogg", true},
    {"FLAC", "*.flac", ".flac", false},
    {"APE", "*.ape", ".ape", false},
    {"WMA", "*.wma", ".wma", true},
    {"MP4/M4A", "*.m4a", ".m4a", true},
}};

bool Known(int format) {
    return format >= 0 && format < afCount;
}

} // namespace

const AudioFormatInfo& FormatInfo(int format) {
    return kFormats[static_cast<size_t>(Known(format) ? format : afWav)];
}

bool FormatAvailability::Has(int format) const {
    switch (format) {
    case afWav:
        return true;
    case afMp3:
        return Mp3;
    case afOgg:
        return Ogg;
    case afFlac:
        return Flac;
    case afApe:
        return Ape;
    case afWma:
        return Wma;
    case afM4a:
        return M4a;
    default:
        return false;
    }
}

bool IsLossy(int format) {
    return Known(format) && FormatInfo(format).Lossy;
}

bool SampleFormatEnabled(int format) {
    return Known(format) && !IsLossy(format);
}

bool BitRateEnabled(int format, int vbrIndex) {
    return IsLossy(format) && format != afM4a && vbrIndex == 0;
}

const char* FirstVbrItem(int format) {
    return format == afM4a ? "VBR: very low quality" : "Do not use VBR";
}

// Index 3 is "VBR: medium quality" in VbrItems. Going from MP4/M4A to another format keeps the
// index, so 0 then reads as "Do not use VBR".
int VbrIndexAfterChange(int oldFormat, int newFormat, int vbrIndex) {
    return newFormat == afM4a && oldFormat != afM4a ? 3 : vbrIndex;
}

int BitDepthFor(int format, int checkedDepth) {
    if (IsLossy(format)) return 0;
    return checkedDepth == 1 || checkedDepth == 2 ? checkedDepth : 0;
}

const std::vector<std::string>& VbrItems() {
    static const std::vector<std::string> items = {"Do not use VBR",      "VBR: low quality",
                                                   "VBR: normal quality", "VBR: medium quality",
                                                   "VBR: high quality",   "VBR: very high quality"};
    return items;
}

const std::vector<std::string>& BitRateItems() {
    static const std::vector<std::string> items = {"64 kbs",  "96 kbs",  "128 kbs",
                                                   "192 kbs", "256 kbs", "320 kbs"};
    return items;
}

int BitRateKbps(int index) {
    static constexpr int rates[] = {64, 96, 128, 192, 256};
    return index >= 0 && index < 5 ? rates[index] : 320;
}

int ListIndexOrFirst(int index, int count) {
    return index >= 0 && index < count ? index : 0;
}

int FormatForExtension(std::string_view ext, const FormatAvailability& have) {
    std::string lower(ext);
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values, which non-ASCII bytes can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (int format = 0; format < afCount; ++format)
        if (lower == FormatInfo(format).Ext) return have.Has(format) ? format : -1;
    return -1;
}

int AvailableFormatOr(int format, const FormatAvailability& have) {
    return have.Has(format) ? format : afWav;
}

std::vector<std::string> ExtensionItems(const FormatAvailability& have) {
    std::vector<std::string> items;
    // This is the display order, with M4A before WMA, so an item's position is not its format
    // value.
    for (int format : {afWav, afMp3, afOgg, afFlac, afApe, afM4a, afWma})
        if (have.Has(format)) items.emplace_back(FormatInfo(format).Ext);
    return items;
}

std::string WithExtension(std::string_view name, std::string_view ext) {
    const std::string folder = FolderPart(name);
    std::string base = NamePart(name);
    // The dot is sought in the name part only, so a dot in a folder name is never cut.
    // "song.v2.mid" with ".ogg" gives "song.v2.ogg", and a name without a dot just gains the
    // extension.
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    return folder + base + std::string(ext);
}

} // namespace tv::browser
