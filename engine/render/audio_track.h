// Audio (WAV) tracks in a song render: the track's file is mapped into memory at the start and
// its frames are mixed into the track channel's buffers block by block until the data end.
#pragma once
#include "core/song_records.h"

#include <cstdint>
#include <string>

namespace tv::engine {

// Bytes of one frame of a sample type (0/1 8-bit, 2/3 16-bit, 4/5 24-bit, 6/7 float; odd =
// stereo); 0 for an unknown type.
int AudioFrameBytes(uint8_t typ);

// One frame at p in the 16-bit scale: 8-bit (byte - 128) x 256; 24-bit divided by 256 toward
// zero; float x 32767 rounded; mono feeds both sides; an unknown type reads silence.
void ReadAudioFrame(uint8_t typ, const uint8_t* p, float& l, float& r);

// Maps the track's file and sets the read pointer behind the header and the end pointer to
// header + NumSmpls frames, never beyond the mapped file. False (the track inactive and
// unmapped) when the file cannot be mapped or holds no whole frame after the header; error
// then says why.
bool OpenAudioTrack(AudioTrackRec& a, std::string* error = nullptr);

// Unmaps and frees the track's mapped file.
void CloseAudioTrack(AudioTrackRec& a);

// Adds frames of an active track, times gain, to L and R (frames long). The track becomes
// inactive when its read pointer reaches the data end (a last partial frame is not read).
void MixAudioTrack(AudioTrackRec& a, float gain, float* L, float* R, uint32_t frames);

} // namespace tv::engine
