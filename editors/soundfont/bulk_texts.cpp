// The bulk tools' texts, free of windows so that they are tested alone.
#include "editors/soundfont/bulk_texts.h"

#include "platform/format.h"
#include "platform/text_codec.h"

namespace tv {
namespace {

const char* Plural(int count) {
    return count == 1 ? "" : "s";
}

} // namespace

std::string PurgeReport(int instruments, int samples) {
    return Format("%d Instrument%s and %d Audio Sample%s were removed.", instruments,
                  Plural(instruments), samples, Plural(samples));
}

std::string AutoItemName(int index) {
    // The precision pads with zeros: index 42 gives "000042". A longer number is not cut, so
    // 1234567 keeps its seven digits.
    return Format("%.6d", index);
}

std::string AutoPresetName(int bank, int program, bool extended, const std::string& oldName) {
    std::string name = Format("%.3d:%.3d", bank, program);
    if (extended) name = Format("%s %s", name.c_str(), oldName.c_str());
    // The limit counts bytes, number included: "000:005 " takes 8 of the 30 and leaves 22 for the
    // old name.
    if (name.size() > 30) name.resize(30);
    return name;
}

std::string PresetVolumeStatus(int dB) {
    // Zero is tested first, so a negative value is what remains for "quieter": -3 gives "-3 dB
    // (quieter)".
    const char* way = dB == 0 ? "no change" : dB < 0 ? "quieter" : "louder";
    return Format("Preset volume increase = %d dB (%s)", dB, way);
}

std::vector<std::string> LinkCheckMessages(int fixed, int bad) {
    std::vector<std::string> lines;
    // With nothing fixed and nothing bad the list is this one line, without the reminder to save
    // that ends the other answers.
    if (fixed == 0 && bad == 0) return {"Dalmik did not find any bad links!"};
    if (fixed > 0) lines.push_back(Format("Dalmik fixed %d missing or broken links.", fixed));
    if (bad > 0) {
        lines.push_back(Format("Links could not be found for %d samples.", bad));
        lines.push_back("Press \"Save as text file\" to save the");
        lines.push_back("list of samples for your own use.");
        lines.push_back("You can then fix them yourself in the Wave Editor.");
    }
    lines.push_back("Please remember to save the file later!");
    return lines;
}

std::string BadListBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += Utf8ToCp1252(line) + "\r\n";
    // Each line gets its own CR LF, the last one too, and an empty list gives no bytes.
    return bytes;
}

} // namespace tv
