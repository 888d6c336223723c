// Builds the bytes of Standard MIDI Files for tests, fuzz seeds and benchmarks: header and
// track chunks with any values, events with delta times, raw bytes for damaged files, and the
// RIFF "RMID" wrapper.
#pragma once
#include "tests/support/riff_builder.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tv::test {

// Variable-length number (7 bits per byte, most significant first).
Bytes Vlq(uint32_t value);
void AppendBigEndian(Bytes& dst, uint32_t value, int bytes);

// The events of one track chunk. Each event method writes its delta time first; Raw writes
// bytes exactly as given (running status, damaged data).
class SmfTrack {
public:
    SmfTrack& Raw(std::initializer_list<uint8_t> bytes);
    SmfTrack& Raw(const Bytes& bytes);
    SmfTrack& Delta(uint32_t ticks);

    SmfTrack& NoteOn(uint32_t delta, int chnl, int key, int vel);
    SmfTrack& NoteOff(uint32_t delta, int chnl, int key, int vel = 64);
    SmfTrack& Controller(uint32_t delta, int chnl, int number, int value);
    SmfTrack& Program(uint32_t delta, int chnl, int program);
    SmfTrack& ChannelPressure(uint32_t delta, int chnl, int pressure);
    SmfTrack& KeyPressure(uint32_t delta, int chnl, int key, int pressure);
    SmfTrack& PitchBend(uint32_t delta, int chnl, int value14);
    // F0, the length, then body (which normally ends with F7).
    SmfTrack& SysEx(uint32_t delta, const Bytes& body);
    SmfTrack& Meta(uint32_t delta, uint8_t type, const Bytes& data);
    SmfTrack& Text(uint32_t delta, uint8_t type, const std::string& text);
    SmfTrack& Tempo(uint32_t delta, uint32_t microsPerQuarter);
    SmfTrack& TimeSignature(uint32_t delta, uint8_t nn, uint8_t dd, uint8_t cc = 24,
                            uint8_t bb = 8);
    SmfTrack& KeySignature(uint32_t delta, int8_t sf, uint8_t mi);
    SmfTrack& EndOfTrack(uint32_t delta = 0);

    const Bytes& Data() const { return bytes_; }

private:
    Bytes bytes_;
};

// A chunk: 4-byte id, big-endian length, body.
Bytes SmfChunk(const std::string& id, const Bytes& body);
// "MThd" with length 6 (or the given length: the body is padded or cut to it).
Bytes HeaderChunk(uint16_t format, uint16_t tracks, uint16_t division, uint32_t length = 6);
Bytes TrackChunk(const SmfTrack& track);
// Header with the track count of the list, then each track as an "MTrk" chunk.
Bytes SmfFile(uint16_t format, uint16_t division, const std::vector<SmfTrack>& tracks);
// The file wrapped as RIFF "RMID" with a "data" chunk (little-endian sizes, as RIFF has them).
Bytes RmidFile(const Bytes& smf);

} // namespace tv::test
