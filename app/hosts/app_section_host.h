// The arrangement sections the program owns, as one slice of the document host: the reverbs
// and equalizers of the song and its scale tuning.
#pragma once
#include "core/document_host.h"
#include "engine/effects/effect_sections.h"
#include "engine/tuning/tuning_section_host.h"

namespace tv {

class AppSectionHost final : public ArrangementSectionHost {
public:
    explicit AppSectionHost(engine::ScaleTuning& tuning) : Tuning(tuning) {}

    engine::EffectSections Effects;
    engine::TuningSectionHost Tuning;

    std::optional<MainReverbSettings> MainReverb() override { return Effects.MainReverb(); }
    void ReadSongOptions(const MemIniFile& arr) override { Tuning.ReadSongOptions(arr); }
    void SaveTuning(MemIniFile& arr) override { Tuning.SaveTuning(arr); }
    void CreateReverbsAndEqualizers(const MemIniFile* arr) override {
        Effects.CreateReverbsAndEqualizers(arr);
    }
    void SaveChannelReverbs(MemIniFile& arr) override { Effects.SaveChannelReverbs(arr); }
    void SaveEqualizers(MemIniFile& arr) override { Effects.SaveEqualizers(arr); }
};

} // namespace tv
