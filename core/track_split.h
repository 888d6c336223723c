// "Split": the focused track is copied once per line of key ranges, each copy keeping the
// track's other events and only the notes of its line, on the track's own channel.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The lines of a memo text: split at line breaks ("\r\n" or "\n"); a break at the very end
// starts no further line.
std::vector<std::string> MemoLines(std::string_view text);

struct SplitTrackResult {
    int NewTrack = 0; // 0 when the table is full
    int Source = 0;   // the source's number after the new entry went in
};

// The model half of one split line: a new MIDI track copying the source with the notes whose
// keys lie in the ranges ("36-40, 60"; none or 0-127 copy every note), on the source's
// channel.
SplitTrackResult InsertSplitTrack(int source, std::string_view keyRanges);

} // namespace tv
