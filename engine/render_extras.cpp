// The play range's loops, the fade-out, the metronome, the voice limit and the audio tracks of
// a render: the places where they act on the render loop and the block pipeline.
#include "engine/render.h"

namespace tv::engine {

// After the merge: silent metronome beats and the fade-out curve.
void TRender::PrepareExtras() {}

// At the end of a pass with the loop on: true when another pass follows.
bool TRender::LoopAtEndOfPass() {
    return false;
}

// Voice limit before a new note; false drops the note.
bool TRender::CheckNumVoices1(TrackDataRec* E) {
    (void)E;
    return true;
}

// Audio tracks mixed into their channels' buffers (full block).
void TRender::HandleAudioTracks() {}

// The fade-out starts at its event (before each event is applied).
void TRender::StartFadeOut() {}

// One frame of the fade-out: steps OutputGain along the curve and recomputes the gains.
void TRender::FadeOutFrame(float& gainL, float& gainR) {
    (void)gainL, (void)gainR;
}

// A beat event: the metronome click starts.
void TRender::MetronomeBeat(TrackDataRec* E) {
    (void)E;
}

// One frame of the metronome click added to the master frame.
void TRender::MetronomeFrame(int frame, float& l, float& r) {
    (void)frame, (void)l, (void)r;
}

} // namespace tv::engine
