// The metronome's chosen sound: its bank, opened directly rather than through the bank pool,
// and the preset loaded with its samples. Changed only while no render runs.
#pragma once
#include "options/song_options.h"

#include <memory>

namespace tv {

class TSf2Riff;
struct RPresetData;

class MetronomeSound {
public:
    MetronomeSound();
    ~MetronomeSound();
    MetronomeSound(const MetronomeSound&) = delete;
    MetronomeSound& operator=(const MetronomeSound&) = delete;

    // Opens m's bank (keeping one already open under that name) and its preset. A bank that
    // cannot be read leaves none open: m.SoundFile is emptied and m.HasPreset cleared.
    void Open(MetronomeOptions& m);
    // The preset a render plays, null when none is loaded.
    RPresetData* Preset() const { return preset_; }

private:
    std::unique_ptr<TSf2Riff> bank_;
    RPresetData* preset_ = nullptr;
};

} // namespace tv
