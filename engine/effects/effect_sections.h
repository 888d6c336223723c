// The reverb and equalizer sections of an arrangement as the song model opens and saves them:
// the open creates the 65 reverbs and equalizers from the main reverb and the arrangement, the
// save writes them back. The main reverb comes from the program settings ([Reveerb]).
#pragma once
#include "core/document_host.h"

namespace tv::engine {

// [Reveerb] of the program settings: "Amount" 60, "Room size" 3, "Room width" 80, "Enabled"
// false, "Damping" 10, "Model" 0.
MainReverbSettings ReadMainReverb(const MemIniFile& programIni);

// The effect part of the arrangement sections; the other sections keep their defaults (what
// was read is written back).
class EffectSections : public ArrangementSectionHost {
public:
    explicit EffectSections(const MainReverbSettings& main = {}) : main_(main) {}

    // Takes the main reverb and its model (the reverb model of every output).
    void SetMainReverb(const MainReverbSettings& main);
    std::optional<MainReverbSettings> MainReverb() override { return main_; }
    // Every equalizer flat and off; every reverb record takes the main reverb's values and is
    // on; then what the arrangement stores.
    void CreateReverbsAndEqualizers(const MemIniFile* arr) override;
    void SaveChannelReverbs(MemIniFile& arr) override;
    void SaveEqualizers(MemIniFile& arr) override;

private:
    MainReverbSettings main_;
};

} // namespace tv::engine
