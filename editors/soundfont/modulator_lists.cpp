/*
 * Holds the source and target choices for modulators and turns stored codes into list positions
 * and texts. Each list is built once, on first use, and handed out by reference. The lookups go
 * through GetController, whose fallback to the first item shapes how unknown codes appear.
 */
#include "editors/soundfont/modulator_lists.h"

#include "banks/generators.h"
#include "core/names.h"

#include <algorithm>

namespace tv {

const std::vector<ModListItem>& ModSources() {
    static const std::vector<ModListItem> items = [] {
        // The heading at the end of these entries shares code 0 with "No control". Lookups take
        // the first match, so "No control" must stay in front.
        std::vector<ModListItem> v = {{"No control", 0},
                                      {"Note ON Velocity", 2},
                                      {"Note ON Key #", 3},
                                      {"MIDI Poly pressure", 10},
                                      {"MIDI Channel pressure", 13},
                                      {"MIDI Pitch Wheel", 14},
                                      {"MIDI Pitch Sensitivity", 16},
                                      {"-------- MIDI Controllers --------", 0}};
        // Data entry, the LSBs of the first controllers and the (N)RPN numbers are not sources.
        for (int n = 1; n <= 119; ++n) {
            if (n == 6 || n == 32 || n == 33 || n == 38 || n == 63 || (n >= 98 && n <= 101))
                continue;
            // Controllers are coded as 128 + n, so controller 7 is 135, clear of the smaller codes
            // above.
            v.push_back({"#" + std::to_string(n) + " " + ControllerNames[size_t(n)], 128 + n});
        }
        return v;
    }();
    return items;
}

const std::vector<ModListItem>& ModTargets() {
    static const std::vector<ModListItem> items = [] {
        static constexpr int kRealTime[] = {5,  6,  7,  8,  9,  10, 11, 13, 15, 16, 17,
                                            21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 33,
                                            34, 35, 36, 37, 38, 39, 40, 48, 52};
        std::vector<ModListItem> v = {{"No operation", kNoOperation}};
        for (int g : kRealTime)
            v.push_back({GenNames[size_t(g)], g});
        // The separator has a code of its own because LayerModTargets searches for it to know
        // where to stop.
        v.push_back({"=== NOT REAL TIME ===", kTargetSeparator});
        // These four numbers must match IsNonRealTimeTarget.
        for (int g : {0, 1, 4, 12})
            v.push_back({GenNames[size_t(g)], g});
        return v;
    }();
    return items;
}

const std::vector<ModListItem>& LayerModTargets() {
    static const std::vector<ModListItem> items = [] {
        const std::vector<ModListItem>& all = ModTargets();
        const auto separator = std::find_if(all.begin(), all.end(), [](const ModListItem& i) {
            return i.Code == kTargetSeparator;
        });
        // The copy is the front part of ModTargets in the same order, so an index in this list
        // means the same target in the full one.
        return std::vector<ModListItem>(all.begin(), separator);
    }();
    return items;
}

int GetController(const std::vector<ModListItem>& items, int code) {
    const auto it = std::find_if(items.begin(), items.end(),
                                 [code](const ModListItem& i) { return i.Code == code; });
    // An unknown code gives 0, the same as a match on the first item; callers that need to tell
    // them apart must compare the code.
    return it == items.end() ? 0 : int(it - items.begin());
}

int TargetIndex(int gen) {
    const std::vector<ModListItem>& items = ModTargets();
    const int i = GetController(items, gen);
    // Comparing the code separates a real match from GetController's fallback to index 0.
    return items[size_t(i)].Code == gen ? i : -1;
}

bool IsNonRealTimeTarget(int gen) {
    return gen == 0 || gen == 1 || gen == 4 || gen == 12;
}

std::string ModulatorMainText(const TCCModulator& mod) {
    const std::vector<ModListItem>& sources = ModSources();
    const int target = TargetIndex(mod.GenOp);
    // An unknown source reads "No control" through the fallback, whereas an unknown target leaves
    // its quotes empty.
    return "'" + sources[size_t(GetController(sources, mod.Source1))].Text + "' to '" +
           (target < 0 ? std::string() : ModTargets()[size_t(target)].Text) +
           "', Amount=" + std::to_string(mod.Amount);
}

std::string ModulatorSecondaryText(const TCCModulator& mod) {
    const std::vector<ModListItem>& sources = ModSources();
    return " SEC: '" + sources[size_t(GetController(sources, mod.Source2))].Text + "'";
}

} // namespace tv
