/*
 * Event methods append to one byte buffer through Delta and Raw and return the track, so calls
 * chain in file order. TrackChunk and SmfFile then wrap that buffer with ids and lengths. No
 * end-of-track event is added on the way, so a caller who wants one calls EndOfTrack last.
 */
#include "tests/support/smf_builder.h"

#include <fstream>
#include <stdexcept>

namespace tv::test {

// Built from the last byte back: the low 7 bits go in with the top bit clear, then each higher
// group is put in front with 0x80 set. 200 becomes 81 48, and 0 still gives one byte.
Bytes Vlq(uint32_t value) {
    Bytes out;
    out.push_back(static_cast<uint8_t>(value & 0x7F));
    while (value >>= 7)
        out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

// Only the low bytes asked for are written; higher ones are dropped.
void AppendBigEndian(Bytes& dst, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        dst.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

SmfTrack& SmfTrack::Raw(std::initializer_list<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

SmfTrack& SmfTrack::Raw(const Bytes& bytes) {
    Append(bytes_, bytes);
    return *this;
}

SmfTrack& SmfTrack::Delta(uint32_t ticks) {
    return Raw(Vlq(ticks));
}

namespace {
// The channel wraps to 0-15, so it can't spill into the event type: channel 16 is written as 0.
uint8_t Status(int high, int chnl) {
    return static_cast<uint8_t>(high | (chnl & 0x0F));
}
// Keeps eight bits, so 128 to 255 go out with the top bit set.
uint8_t Byte7(int v) {
    return static_cast<uint8_t>(v);
}
} // namespace

SmfTrack& SmfTrack::NoteOn(uint32_t delta, int chnl, int key, int vel) {
    return Delta(delta).Raw({Status(0x90, chnl), Byte7(key), Byte7(vel)});
}

SmfTrack& SmfTrack::NoteOff(uint32_t delta, int chnl, int key, int vel) {
    return Delta(delta).Raw({Status(0x80, chnl), Byte7(key), Byte7(vel)});
}

SmfTrack& SmfTrack::Controller(uint32_t delta, int chnl, int number, int value) {
    return Delta(delta).Raw({Status(0xB0, chnl), Byte7(number), Byte7(value)});
}

SmfTrack& SmfTrack::Program(uint32_t delta, int chnl, int program) {
    return Delta(delta).Raw({Status(0xC0, chnl), Byte7(program)});
}

SmfTrack& SmfTrack::ChannelPressure(uint32_t delta, int chnl, int pressure) {
    return Delta(delta).Raw({Status(0xD0, chnl), Byte7(pressure)});
}

SmfTrack& SmfTrack::KeyPressure(uint32_t delta, int chnl, int key, int pressure) {
    return Delta(delta).Raw({Status(0xA0, chnl), Byte7(key), Byte7(pressure)});
}

// The low 7 bits go first: the centre, 8192, is written as 00 40. Bits above the 14th are dropped.
SmfTrack& SmfTrack::PitchBend(uint32_t delta, int chnl, int value14) {
    return Delta(delta).Raw(
        {Status(0xE0, chnl), Byte7(value14 & 0x7F), Byte7((value14 >> 7) & 0x7F)});
}

// The length counts the body alone, without the F0 but with a closing F7 if the body has one.
SmfTrack& SmfTrack::SysEx(uint32_t delta, const Bytes& body) {
    Delta(delta).Raw({0xF0});
    return Raw(Vlq(static_cast<uint32_t>(body.size()))).Raw(body);
}

SmfTrack& SmfTrack::Meta(uint32_t delta, uint8_t type, const Bytes& data) {
    Delta(delta).Raw({0xFF, type});
    return Raw(Vlq(static_cast<uint32_t>(data.size()))).Raw(data);
}

SmfTrack& SmfTrack::Text(uint32_t delta, uint8_t type, const std::string& text) {
    return Meta(delta, type, Bytes(text.begin(), text.end()));
}

// The value takes three bytes: 500000 (120 beats per minute) gives 07 A1 20.
SmfTrack& SmfTrack::Tempo(uint32_t delta, uint32_t microsPerQuarter) {
    Bytes data;
    AppendBigEndian(data, microsPerQuarter, 3);
    return Meta(delta, 0x51, data);
}

SmfTrack& SmfTrack::TimeSignature(uint32_t delta, uint8_t nn, uint8_t dd, uint8_t cc, uint8_t bb) {
    return Meta(delta, 0x58, {nn, dd, cc, bb});
}

// A negative sf is stored as two's complement, so -1 becomes FF.
SmfTrack& SmfTrack::KeySignature(uint32_t delta, int8_t sf, uint8_t mi) {
    return Meta(delta, 0x59, {static_cast<uint8_t>(sf), mi});
}

SmfTrack& SmfTrack::EndOfTrack(uint32_t delta) {
    return Meta(delta, 0x2F, {});
}

Bytes SmfChunk(const std::string& id, const Bytes& body) {
    // An id of another size would shift the length field and all that follows.
    if (id.size() != 4) throw std::invalid_argument("chunk id must have 4 characters");
    Bytes out(id.begin(), id.end());
    AppendBigEndian(out, static_cast<uint32_t>(body.size()), 4);
    Append(out, body);
    return out;
}

Bytes HeaderChunk(uint16_t format, uint16_t tracks, uint16_t division, uint32_t length) {
    Bytes body;
    AppendBigEndian(body, format, 2);
    AppendBigEndian(body, tracks, 2);
    AppendBigEndian(body, division, 2);
    // The three fields fill 6 bytes. A length of 8 adds two zeros, and 4 cuts off the division;
    // the stored length matches the body either way.
    body.resize(length, 0);
    Bytes out{'M', 'T', 'h', 'd'};
    AppendBigEndian(out, length, 4);
    Append(out, body);
    return out;
}

Bytes TrackChunk(const SmfTrack& track) {
    return SmfChunk("MTrk", track.Data());
}

Bytes SmfFile(uint16_t format, uint16_t division, const std::vector<SmfTrack>& tracks) {
    Bytes out = HeaderChunk(format, static_cast<uint16_t>(tracks.size()), division);
    for (const auto& t : tracks)
        Append(out, TrackChunk(t));
    return out;
}

Bytes RmidFile(const Bytes& smf) {
    auto littleEndian = [](Bytes& dst, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dst.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    Bytes out{'R', 'I', 'F', 'F'};
    // The 12 covers "RMID", "data" and the inner size, four bytes each: a 100-byte song gives 112.
    littleEndian(out, static_cast<uint32_t>(12 + smf.size()));
    Append(out, {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
    littleEndian(out, static_cast<uint32_t>(smf.size()));
    Append(out, smf);
    return out;
}

} // namespace tv::test
