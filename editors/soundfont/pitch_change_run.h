// "Apply change" of the wave editor's "Change pitch" tools: the question, the limits, and the
// resampling of the sample (and its partner) straight into the bank.
#pragma once
#include "banks/sf2_model.h"
#include "editors/soundfont/pitch_change.h"

#include <functional>

namespace tv {

struct PitchChangeChannel {
    RSampleData* Sample = nullptr;
    PitchHeader* Working = nullptr; // the editor's working header of that sample
};

struct PitchChangeHooks {
    // Loads the partner's wave data; false when it has none.
    std::function<bool(RSampleData&)> LoadWave = [](RSampleData& s) { return s.Wave() != nullptr; };
    // The bank-edit gate: runs the swap of wave data with live notes silenced.
    std::function<void(const std::function<void()>&)> WriteBank = [](const auto& write) {
        write();
    };
};

// Resamples `sample` (and `partner` when it has one) to sound at newRoot + newCorrection cents
// instead of the working root key. yesToAll lives as long as the program run. Returns true
// when something changed: the caller marks the bank changed (no undo state) and reloads.
bool ApplyPitchChange(double newRoot, double newCorrection, PitchChangeChannel sample,
                      PitchChangeChannel partner, bool& yesToAll, const PitchChangeHooks& hooks);

} // namespace tv
