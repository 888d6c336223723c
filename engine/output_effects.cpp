/*
 * Readies the equalizers, comb reverbs and plate reverbs for a sample rate and block size, and
 * clears the first two again on reset. Indexes run from -1 to 63.
 */
#include "engine/output_effects.h"

#include "engine/equalizer.h"
#include "engine/reverb_instances.h"
#include "engine/reverb_settings.h"

namespace tv {

void PrepareOutputEffects(int sampleRate, uint16_t blockFrames) {
    for (int index = -1; index < 64; ++index) {
        // The equalizer array starts at 0, so index -1 uses entry 0.
        TEqualizer& eq = Equalizers()[size_t(index + 1)];
        eq.DestroyBands();
        eq.CreateBands(sampleRate, blockFrames, nullptr);

        TfReeverb& comb = CombReverb(index);
        comb.sampleframes = blockFrames;
        comb.SetSampleRate(float(sampleRate));
        ApplyReverbSettings(ReverbSettings(index), comb);
        comb.Mute();

        PlateReverb(index).SetRateAndSize(sampleRate, blockFrames);
    }
}

void ResetOutputEffects() {
    for (auto& eq : Equalizers())
        eq.DestroyBands();
    for (int index = -1; index < 64; ++index)
        CombReverb(index).Mute();
}

} // namespace tv
