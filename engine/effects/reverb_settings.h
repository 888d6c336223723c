// Per-output reverb settings (index -1 the main output, 0..63 the MIDI channels), their
// arrangement section "Reveerb", and the effect stage that runs an output's reverb and
// equalizer on its block.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace tv {
class MemIniFile;
}

namespace tv::engine {

class TfReeverb;

struct TReverbSettings {
    int32_t Amount = 0;   // wet amount in percent
    int32_t Room = 0;     // room size step
    int32_t Width = 0;    // stereo width in percent
    int32_t Damping = 10; // percent
    // m in 1..5: plate page, preset m - 1; -m: comb page with that plate preset remembered;
    // 0: comb page, no preset chosen yet.
    int32_t Model = 0;
    bool Enabled = false;
    bool FromArr = false;
};

// The 65 records; Reverbs(-1) is the main output.
TReverbSettings& ReverbSettings(int index);
// The reverb model of every output: 0 the comb reverb, any other value the plate reverb.
std::atomic<int>& ReverbModel();

// The arrangement's "Reveerb" section: writes all 65 outputs / reads one output.
void SaveReeverbDataArrangement(MemIniFile& ini);
void ReadReeverbDataArrangement(TReverbSettings& settings, int index, const MemIniFile& ini);
std::string ReverbKey(int index); // "Default" or "Chnl n"

// Hands stored values to a comb reverb, limited to what keeps it stable: room so that the
// feedback stays at or below 0.99, amount, width and damping within 0..100.
void ApplyReverbSettings(const TReverbSettings& settings, TfReeverb& reverb);

// One output's effects on its block: the reverb of the chosen model when enabled, then the
// equalizer when enabled.
void ProcessOutputEffects(int index, float* Left, float* Right);

} // namespace tv::engine
