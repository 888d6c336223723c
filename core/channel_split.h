// Splitting format-1 tracks that hold events of several MIDI channels into one track per
// channel.
#pragma once

namespace tv {

// Regroups the events of tracks 1..NumMidiTracks by channel: each track keeps (or receives)
// the events of its DefMidiChnl, and channels left over get new tracks named "Split from ..."
// after the existing ones. Returns false (nothing changed) when the table would overflow.
bool SplitTracksByChannel();

} // namespace tv
