// The level below which a released voice ends, chosen per piece: higher while many voices
// sound under a voice limit, so that quiet tails make room sooner.
#pragma once
#include "engine/render/play_notes.h"

namespace tv::engine {

// stoppedAtMark: the play range ended at its stop mark (tails die at 0.01). voiceLimit -1 or
// noVoiceLimit: no limit, the start value stays. voiceCount: voices of the last block.
inline float EnvelopeFloor(bool stoppedAtMark, int voiceLimit, bool noVoiceLimit, int voiceCount) {
    if (stoppedAtMark) return 0.01f;
    if (voiceLimit < 0 || noVoiceLimit) return kDefaultEnvelopeFloor;
    if (voiceCount < 20) return 0.0005f;
    if (voiceCount < 80) return 0.01f;
    if (voiceCount < 121) return 0.05f;
    if (voiceCount < 151) return 0.1f;
    return 0.2f;
}

} // namespace tv::engine
