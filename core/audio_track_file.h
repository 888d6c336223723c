// What an audio track knows of its WAV file (AudioTrackRec), read from the file's header, and
// the record of a recording that has not been made yet.
#pragma once
#include "core/song_records.h"

#include <string>

namespace tv {

// The file's format and where its samples are: FileName, HeaderSize, NumSmpls, SampleRate,
// Bits, Chnls and typ; the mapping (MemFile, data) is left alone. False, with rec unchanged,
// for a file that cannot be read or whose samples the render cannot mix.
bool ReadAudioTrackRec(const std::string& fileName, AudioTrackRec& rec);

// A file still to be recorded: 16-bit stereo at 44100 Hz, the size of the header a recording
// writes, no samples yet.
AudioTrackRec NewRecordingRec(const std::string& fileName);

} // namespace tv
