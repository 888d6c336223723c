// The song as stable text, one line per event, for the mididump tool and the tests that
// compare a read song with another reader's output.
#pragma once
#include "core/track_data.h"

#include <string>

namespace tv {

// One event: "track tick status chnl data..." ("1 480 90 0 60 100 len 240"); metas show their
// type and value, SysEx its bytes; " silent" ends the line of a silent event.
std::string DumpEvent(int track, const TrackDataRec& ev);
// The song header line, then per track a track line and its events.
std::string DumpSong();

} // namespace tv
