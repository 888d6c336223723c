#include "engine/effects/output_effects.h"

#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_instances.h"
#include "engine/effects/reverb_settings.h"

namespace tv::engine {

void PrepareOutputEffects(int sampleRate, uint16_t blockFrames) {
    for (int index = -1; index < 64; ++index) {
        TEqualizer& eq = Equalizers()[size_t(index + 1)];
        eq.DestroyBands();
        eq.CreateBands(sampleRate, blockFrames, nullptr);

        TfReeverb& comb = CombReverb(index);
        comb.sampleframes = blockFrames;
        comb.SetSampleRate(float(sampleRate));
        ApplyReverbSettings(ReverbSettings(index), comb);
        comb.Mute();
    }
    // A render that never switches to the plate model needs none of their delay lines (about
    // 10 MB for the 65): made once a plate is used, with this rate and size.
    SetPlateRateAndSize(sampleRate, blockFrames);
}

void ResetOutputEffects() {
    for (auto& eq : Equalizers())
        eq.DestroyBands();
    for (int index = -1; index < 64; ++index)
        CombReverb(index).Mute();
}

} // namespace tv::engine
