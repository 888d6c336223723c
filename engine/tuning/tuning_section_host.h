// The arrangement's tuning keys for the song model: an open loads the stored tuning, a save
// writes the tuning in force.
#pragma once
#include "core/document_host.h"
#include "engine/tuning/scale_tuning.h"

namespace tv::engine {

class TuningSectionHost : public ArrangementSectionHost {
public:
    explicit TuningSectionHost(ScaleTuning& tuning) : tuning_(tuning) {}
    void ReadSongOptions(const MemIniFile& arr) override { tuning_.GetDefaults(arr, true); }
    void SaveTuning(MemIniFile& arr) override { tuning_.SaveTuning(arr); }

private:
    ScaleTuning& tuning_;
};

} // namespace tv::engine
