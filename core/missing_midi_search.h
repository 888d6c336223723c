// The search for lost MIDI files: every arrangement of the arrangement folder is checked,
// MIDI files that moved below a chosen folder are found by name and the arrangements mended;
// arrangements whose file stays lost can be renamed out of the way.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tv {

// One row of the result: arrangement file name ("=" shown as "»") and its status: "@ARR"
// (MIDI data inside), " - OK -", "FOUND" (arrangement updated) or "LOST".
struct LostMidiRow {
    std::string Name;
    std::string Status;
};

struct LostMidiResult {
    std::vector<LostMidiRow> Rows;
    std::vector<std::string> BadArrs; // arrangements whose MIDI file is lost
    int Lost = 0;
};

// The folder the search starts in: [Files] "MidiPath", else the current MIDI file's folder,
// else the arrangement folder.
std::string LostMidiStartFolder(const std::string& currentMidiFile);
// Searches below searchFolder; nothing (after an error box) when that folder does not exist.
// The folder is remembered as [Files] "MidiPath".
std::optional<LostMidiResult> SearchForLostMidiFiles(const std::string& searchFolder);
// Rows of "Show only LOST files".
std::vector<LostMidiRow> LostOnlyRows(const LostMidiResult& result);
// After confirmation renames every lost arrangement to its name + ".bad"; false when the
// user cancelled.
bool HideLostArrangements(const std::vector<std::string>& badArrs);

} // namespace tv
