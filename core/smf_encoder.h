// The bytes of a Standard MIDI File (format 0 or 1) of the song's MIDI tracks.
#pragma once
#include "core/midi_io.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct SmfEncoding {
    std::vector<uint8_t> Bytes;
    int SkippedMetas = 0; // meta events of types the file does not keep
};

// order[L] is the track written at position L (1 .. NumMidiTracks; order[0] unused). Format 0
// merges tracks 1 .. NumMidiTracks into one chunk. Sequence numbers written are also stored
// into io.SeqNumber.
SmfEncoding EncodeSmf(TMidiIO& io, int format, const std::vector<int>& order);

// A text of the program (UTF-8) in the 8-bit code page of MIDI files (Windows-1252).
std::string ToCp1252(const std::string& utf8);

} // namespace tv
