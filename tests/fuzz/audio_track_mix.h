// The audio-track fuzz targets' common end: a track that opens is mixed to its end (or 64
// blocks) and closed, so every read of its mapped file happens.
#pragma once
#include "core/song_records.h"
#include "engine/render/audio_track.h"

#include <vector>

namespace tv::fuzz {

inline void MixAudioTrackToItsEnd(AudioTrackRec& a) {
    if (!engine::OpenAudioTrack(a)) return;
    std::vector<float> l(2048), r(2048);
    for (int block = 0; a.Active && block < 64; ++block)
        engine::MixAudioTrack(a, 0.5f, l.data(), r.data(), 2048);
    engine::CloseAudioTrack(a);
}

} // namespace tv::fuzz
