// The voice limit of a song render: before a new note starts, quiet released notes are culled
// by their average level after the release, then the oldest notes give way; a note that still
// does not fit is dropped.
#pragma once
#include "core/track_data.h"
#include "engine/render/play_notes.h"

namespace tv::engine {

// Level samples a released note needs before its average level counts.
constexpr int kLevelMeasureMin = 1000;

// Voices a note weighs: a stereo voice (interleaved data or a linked pair) counts 2.
int NoteVoiceWeight(const TrackDataRec& E);

// Empties dead slots, frees notes without voices and recounts the workers' voices into the
// context's VoiceCount. Released notes measured long enough get their average level; when the
// count exceeds voiceLimit the voices below a level threshold chosen from the level buckets
// (below 25, 50, 100, 200, 400, 800) are freed until the count is below the limit. Every
// measured note starts measuring again.
void CheckNumVoices0(PlayNotesWorkers& workers, int voiceLimit);

// Whether the new note E (voices built, not yet adopted) may play. No limit (voiceLimit -1 or
// noVoiceLimit): yes. Otherwise CheckNumVoices0, then the oldest notes (in the order they started)
// are disposed until E fits. When it cannot fit its render data are
// freed (E->E null) and the answer is false.
bool CheckNumVoices1(PlayNotesWorkers& workers, TrackDataRec* E, int voiceLimit, bool noVoiceLimit);

} // namespace tv::engine
