// "Renumber all": the MIDI tracks with a channel get channels 0, 1, 2 ... in track order;
// drum tracks keep channel 9 and the count goes on at 10. The count stops at channel 31
// (layer channels start at 32): later tracks keep their channel.
#pragma once

namespace tv {

struct SongGlobals;

// Moves each track's channel, default channel and channel events; the MIDI data is not
// marked changed.
void RenumberAllChannels(SongGlobals& song);

} // namespace tv
