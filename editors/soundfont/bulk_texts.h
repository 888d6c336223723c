// The texts of the editor's bulk tools: the purge report, automatic names, the preset volume
// status line, the stereo-link check's message lines and the bytes of its saved bad list.
#pragma once
#include <string>
#include <vector>

namespace tv {

// "%d Instrument%s and %d Audio Sample%s were removed." ("s" unless the count is 1).
std::string PurgeReport(int instruments, int samples);

// A sample's or instrument's automatic name: its index as six digits.
std::string AutoItemName(int index);
// A preset's automatic name: "bank:program" (three digits each), with extended the old name
// after a blank; cut to 30 characters.
std::string AutoPresetName(int bank, int program, bool extended, const std::string& oldName);

// "Preset volume increase = %d dB (no change|quieter|louder)".
std::string PresetVolumeStatus(int dB);

// The message lines after a stereo-link check that repaired `fixed` links and found `bad`
// samples without a partner.
std::vector<std::string> LinkCheckMessages(int fixed, int bad);

// The bad list as saved: Windows-1252 lines, each ended by CR LF.
std::string BadListBytes(const std::vector<std::string>& lines);

} // namespace tv
