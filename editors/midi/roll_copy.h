// The piano roll's copy command without windows: which selected events the ticked kinds take,
// the three copy buffers with the PPQN each was filled at, and the count captions.
#pragma once
#include "core/song_records.h"

#include <array>
#include <cstdint>
#include <string>

namespace tv {

// The kinds ticked on the "Copy / Paste" page.
struct CopyKinds {
    bool Notes = false, Programs = false, PitchWheel = false, Aftertouch = false,
         ChannelPressure = false, AllControllers = false, CurrentController = false;
};

// The selected events of the ticked kinds, in track order; currentCtrlCode is the controller
// lane's controller (100 + number). Every selected event not taken loses its Selected flag, so
// the selection shows what was copied.
TrackEvents TakeCopiedEvents(TrackEvents& data, const CopyKinds& kinds, int currentCtrlCode);

// Buffers #1..#3 and the copy target: 0..2 a buffer, -1 the clipboard.
struct RollCopyBuffers {
    std::array<TrackEvents, 3> Buffer;
    std::array<int32_t, 3> Ppqn{};
    int BufferNr = 0;
    // The event count the clipboard text announces; 0 without a text of the program.
    int NumNotesClipboard = 0;
    bool AnyBuffer() const {
        return !Buffer[0].empty() || !Buffer[1].empty() || !Buffer[2].empty();
    }
};

// "1 event", else "%d events".
std::string EventCountText(int count);

} // namespace tv
