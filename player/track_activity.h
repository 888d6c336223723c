// The track activity while a render plays: each notification takes one value from every
// playing track's queue into MaxNotesPlaying0, and the voice gauge falls slowly from its
// last peak.
#pragma once

namespace tv {

// MaxNotesPlaying0 of tracks 1..NumTracks from their queues; a muted or channel-less track
// shows 0 and keeps its queue.
void TakeTrackActivity();

// The gauge's value after one notification: 90 % of the last one (truncated), or the voices
// sounding now when that is more.
int SlidePolyphony(int slide, int voices);

} // namespace tv
