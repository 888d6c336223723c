// The modulator editors' source and target lists and the text of a modulator's list line.
#pragma once
#include "core/shared_types.h"

#include <string>
#include <vector>

namespace tv {

// One entry of a source or target list and the code (source code or generator) it carries.
struct ModListItem {
    std::string Text;
    int Code = 0;
};

inline constexpr int kSourceSeparator = 7; // "-------- MIDI Controllers --------"
inline constexpr int kNoOperation = 59;
inline constexpr int kTargetSeparator = 60; // "=== NOT REAL TIME ==="

const std::vector<ModListItem>& ModSources();
const std::vector<ModListItem>& ModTargets();
// The layer modulator editor's targets: "No operation" and the real-time ones, no separator.
const std::vector<ModListItem>& LayerModTargets();

// The index of the first item carrying code, 0 when none.
int GetController(const std::vector<ModListItem>& items, int code);
// The index of the first target item with generator gen, -1 when none.
int TargetIndex(int gen);
// True for the targets that are not real time (0, 1, 4, 12).
bool IsNonRealTimeTarget(int gen);

// "'src' to 'target', Amount=n" and " SEC: 'src2'".
std::string ModulatorMainText(const TCCModulator& mod);
std::string ModulatorSecondaryText(const TCCModulator& mod);

} // namespace tv
