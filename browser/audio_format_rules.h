// The rules of the render-to-file formats shared by the Save Audio and output-folder dialogs:
// the seven formats with their extensions, which are lossy, which controls each enables, the
// VBR preset list's first item, and the bit-rate items.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tv::browser {

// OutputFormat values.
enum AudioFormat : int { afWav = 0, afMp3, afOgg, afFlac, afApe, afWma, afM4a, afCount };

struct AudioFormatInfo {
    const char* Button; // the format button's caption
    const char* Filter; // the list filter
    const char* Ext;    // the extension of the output file
    bool Lossy;
};
// The format's row (WAV for values outside 0..6).
const AudioFormatInfo& FormatInfo(int format);

// The encoders found at start-up; WAV needs none.
struct FormatAvailability {
    bool Mp3 = false, Ogg = false, Flac = false, Ape = false, Wma = false, M4a = false;
    bool Has(int format) const;
};

bool IsLossy(int format); // MP3, OGG, WMA and MP4/M4A
// The sample-format group (16/24-bit integer, 32-bit float): WAV, FLAC and APE.
bool SampleFormatEnabled(int format);
// The fixed bit rate counts only without a VBR preset, and never for MP4/M4A, where every
// preset is a quality level.
bool BitRateEnabled(int format, int vbrIndex);
// The VBR list's first item: "Do not use VBR", for MP4/M4A "VBR: very low quality".
const char* FirstVbrItem(int format);
// The VBR index after a format change: "VBR: medium quality" when the format has just become
// MP4/M4A, else unchanged.
int VbrIndexAfterChange(int oldFormat, int newFormat, int vbrIndex);
// OutputBitDepth for the format and the checked sample format (0 16-bit, 1 24-bit, 2 float):
// always 0 for the lossy formats.
int BitDepthFor(int format, int checkedDepth);

// The VBR preset items (index 0 as for the formats up to WMA) and the bit-rate items.
const std::vector<std::string>& VbrItems();
const std::vector<std::string>& BitRateItems(); // "64 kbs" .. "320 kbs"
// kbit/s of a bit-rate item: 64, 96, 128, 192, 256, and 320 for any other index.
int BitRateKbps(int index);
// A stored list index: itself when within the list, else 0.
int ListIndexOrFirst(int index, int count);

// The format of a lower-case or typed extension (".ogg"); -1 when none or not available.
int FormatForExtension(std::string_view ext, const FormatAvailability& have);
// A stored format when its encoder is there, else WAV.
int AvailableFormatOr(int format, const FormatAvailability& have);
// The name combo's drop-down items: ".wav", then ".mp3", ".ogg", ".flac", ".ape", ".m4a" and
// ".wma" for the formats available, in that order.
std::vector<std::string> ExtensionItems(const FormatAvailability& have);
// The name with its extension (the part after the last dot of the name) replaced by ext.
std::string WithExtension(std::string_view name, std::string_view ext);

} // namespace tv::browser
