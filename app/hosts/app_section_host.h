// The arrangement sections the program owns, as one slice of the document host: the reverbs
// and equalizers of the song, its scale tuning and its song options (which their window's
// binding reads and writes).
#pragma once
#include "core/document_host.h"
#include "engine/effects/effect_sections.h"
#include "engine/tuning/tuning_section_host.h"

#include <functional>

namespace tv {

class AppSectionHost final : public ArrangementSectionHost {
public:
    explicit AppSectionHost(engine::ScaleTuning& tuning) : Tuning(tuning) {}

    engine::EffectSections Effects;
    engine::TuningSectionHost Tuning;

    std::optional<MainReverbSettings> MainReverb() override { return Effects.MainReverb(); }
    // The song options from an arrangement, or the program defaults (null).
    std::function<void(const MemIniFile* arr)> ReadOptions = [](const MemIniFile*) {};
    std::function<void(MemIniFile& arr)> SaveOptions = [](MemIniFile&) {};
    std::function<void()> SaveDefaults = [] {};

    void ReadSongOptions(const MemIniFile& arr) override {
        Tuning.ReadSongOptions(arr);
        ReadOptions(&arr);
    }
    void SaveSongOptions(MemIniFile& arr) override { SaveOptions(arr); }
    void SaveDefaultOptions() override { SaveDefaults(); }
    void SaveTuning(MemIniFile& arr) override { Tuning.SaveTuning(arr); }
    void CreateReverbsAndEqualizers(const MemIniFile* arr) override {
        Effects.CreateReverbsAndEqualizers(arr);
    }
    void SaveChannelReverbs(MemIniFile& arr) override { Effects.SaveChannelReverbs(arr); }
    void SaveEqualizers(MemIniFile& arr) override { Effects.SaveEqualizers(arr); }
};

} // namespace tv
