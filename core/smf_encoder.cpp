/*
 * Turns the song's tracks into the bytes of a standard MIDI file. EncodeSmf writes the header,
 * gathers references to the events of each chunk and passes them to WriteChunk, which works out
 * the note-off ticks and then takes a ChunkWriter through Begin, Event and End. Notes are stored
 * with a length, so the writer queues their note-offs and merges them between the events by tick.
 * The references point into the track data, which must stay unchanged during the encoding, and
 * events are expected in tick order.
 */
#include "core/smf_encoder.h"

#include "core/bank_select.h"
#include "core/song.h"

#include <algorithm>
#include <deque>

namespace tv {
namespace {

// Windows-1252 bytes 0x80..0x9F by their Unicode characters (0 = byte unassigned).
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Characters below 0x80 and from 0xA0 to 0xFF have the same number in both sets; the rest are
// looked up, so 0x2022 at index 21 gives 0x95. The zeros in the table can't match, as character 0
// has already returned. A character without a byte becomes '?'.
uint8_t Cp1252Byte(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<uint8_t>(cp);
    if (cp >= 0x80 && cp <= 0x9F) return static_cast<uint8_t>(cp); // C1 controls: their byte
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp) return static_cast<uint8_t>(0x80 + i);
    return '?';
}

struct NoteOff {
    int32_t When;
    uint8_t Chnl;
    uint8_t Note;
};

// One writer serves all chunks of a file, and Begin resets the state kept for each. It holds
// references to the song object, the output and the skip counter, which must outlive it.
class ChunkWriter {
public:
    ChunkWriter(TMidiIO& io, std::vector<uint8_t>& out, int& skipped)
        : io_(io), out_(out), skipped_(skipped) {}

    // noteEnd: the tick of a note's note-off (see FifoNoteEnds).
    void Event(const TrackDataRec& ev, int track, int32_t noteEnd);
    void Begin(int32_t initialSilence);
    void End();

private:
    void Byte(uint32_t b) { out_.push_back(static_cast<uint8_t>(b)); }
    void Var(uint32_t v);
    void Delta(int32_t when);
    void Text(uint8_t type, const std::string& text);
    void FlushOffsBefore(int64_t when);
    bool Payload(const TrackDataRec& ev, int track);

    TMidiIO& io_;
    std::vector<uint8_t>& out_;
    int& skipped_;
    std::vector<uint8_t> payload_;
    std::deque<NoteOff> offs_;
    // An index and not a pointer, since out_ may move as it grows.
    size_t lengthAt_ = 0;
    // The tick reached by the deltas written so far, which can differ from the tick of the last
    // event.
    int64_t prev_ = 0;
};

// A variable-length number: 7 bits per byte, most significant group first.
void PutVar(std::vector<uint8_t>& out, uint32_t v) {
    // The largest value that fits into four groups of 7 bits, and so into buf.
    v = std::min<uint32_t>(v, 0x0FFFFFFF);
    uint8_t buf[4];
    int n = 0;
    buf[n++] = v & 0x7F;
    // The groups are collected lowest first and sent out in reverse, with the high bit on all but
    // the last byte sent: 200 becomes 0x81 0x48.
    while (v >>= 7)
        buf[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
    while (n > 0)
        out.push_back(buf[--n]);
}

// A data byte with its high bit set would be read as a status byte, so larger values are held at
// 127.
uint8_t Data7(uint8_t v) {
    return v > 127 ? 127 : v;
}

// Only the low four bits fit into a status byte, so channel 25 is written as 9.
uint8_t Chan(const TrackDataRec& ev) {
    return static_cast<uint8_t>(ev.Chnl) & 0x0F;
}

void ChunkWriter::Var(uint32_t v) {
    PutVar(out_, v);
}

void ChunkWriter::Delta(int32_t when) {
    // Subtracted in 64 bits, so that distant ticks can't overflow.
    int64_t d = int64_t{when} - prev_;
    // An event before the tick already reached gets delta 0 and leaves prev_ alone: with prev_ at
    // 480, an event at 100 gives 0 and one at 500 then gives 20.
    if (d < 0) {
        d = 0;
    } else {
        d = std::min<int64_t>(d, 0x0FFFFFFF);
        // Advances by what is written, not to `when`, so the rest of a capped gap goes into the
        // next delta.
        prev_ += d;
    }
    Var(static_cast<uint32_t>(d));
}

void ChunkWriter::Begin(int32_t initialSilence) {
    for (char c : {'M', 'T', 'r', 'k'})
        Byte(static_cast<uint8_t>(c));
    lengthAt_ = out_.size();
    // Room for the chunk length, which End fills in once it is known.
    out_.insert(out_.end(), 4, 0);
    // Starting here leaves the initial silence out of the file: with a silence of 960, an event at
    // 1000 gets delta 40.
    prev_ = initialSilence;
    offs_.clear();
}

void ChunkWriter::FlushOffsBefore(int64_t when) {
    // Note-offs at `when` itself stay queued and follow that tick's events. If a key is struck
    // again at 480 just as its earlier note ends, the note-on comes first, and first in, first out
    // pairing still gives the note-off to the earlier note.
    while (!offs_.empty() && offs_.front().When < when) {
        const NoteOff& off = offs_.front();
        Delta(off.When);
        Byte(0x80 | off.Chnl);
        Byte(off.Note);
        Byte(0);
        offs_.pop_front();
    }
}

void ChunkWriter::Text(uint8_t type, const std::string& text) {
    std::string bytes = ToCp1252(text).substr(0, 0x0FFFFFFF);
    // Texts that would read back as something else get zero bytes, where a read text ends:
    // a sequence-number text shorter than 3 bytes would be a number, sequencer data of a
    // chord's 7 bytes a chord.
    if (type == 0x00 && bytes.size() < 3) bytes.resize(3, '\0');
    if (type == 0x7F && bytes.size() == 7 && bytes.compare(0, 3, "\x43\x7B\x01") == 0)
        bytes.push_back('\0');
    // Goes into payload_ and not into out_, because the delta time has to be written first.
    payload_.push_back(0xFF);
    payload_.push_back(type);
    PutVar(payload_, static_cast<uint32_t>(bytes.size()));
    payload_.insert(payload_.end(), bytes.begin(), bytes.end());
}

// The event's bytes after its delta time; false when the event is not written.
bool ChunkWriter::Payload(const TrackDataRec& ev, int track) {
    payload_.clear();
    auto put = [&](std::initializer_list<uint32_t> bytes) {
        for (uint32_t b : bytes)
            payload_.push_back(static_cast<uint8_t>(b));
    };
    switch (ev.Ctrl) {
    case kNoteOn:
        // a note-on of velocity 0 would read back as a note-off
        put({0x90u | Chan(ev), Data7(ev.Note), std::max<uint32_t>(Data7(ev.Vel), 1)});
        return true;
    case 0x80:
    case kKeyPressure:
        put({uint32_t{ev.Ctrl} | Chan(ev), Data7(ev.Note), Data7(ev.Vel)});
        return true;
    case kController:
        put({0xB0u | Chan(ev), Data7(ev.Note), Data7(ControllerFileValue(ev))});
        return true;
    case kProgramChange:
    case kChannelPressure:
        put({uint32_t{ev.Ctrl} | Chan(ev), Data7(ev.Note)});
        return true;
    case kPitchBend:
        put({0xE0u | Chan(ev), Data7(ev.Note), Data7(ev.Vel)});
        return true;
    case kSysEx: {
        // An index without a message, or an empty message, drops the event without counting it in
        // skipped_. The check also keeps the size below from falling under 0.
        if (ev.Pointr >= io_.SysExData.size() || io_.SysExData[ev.Pointr].empty()) return false;
        const std::vector<uint8_t>& msg = io_.SysExData[ev.Pointr];
        // F0, the length of what follows, the stored bytes after the F0
        payload_.push_back(0xF0);
        PutVar(payload_, static_cast<uint32_t>(msg.size() - 1));
        payload_.insert(payload_.end(), msg.begin() + 1, msg.end());
        return true;
    }
    case kMeta:
        break;
    default:
        return false;
    }
    switch (ev.Note) {
    case 0x00:
        if (ev.Vel == 1) { // a sequence "number" the file gave as text
            Text(0x00, io_.GetMessage(ev.Pointr));
            return true;
        }
        // The number is split into its high and low byte and also left in the song object, so
        // encoding changes io_.
        io_.SeqNumber[0] = static_cast<uint8_t>(ev.Pointr >> 8);
        io_.SeqNumber[1] = static_cast<uint8_t>(ev.Pointr);
        put({0xFF, 0x00, 0x02, io_.SeqNumber[0], io_.SeqNumber[1]});
        return true;
    case 0x01:
    case 0x05: // lyrics are written as text events
        Text(0x01, io_.GetMessage(ev.Pointr));
        return true;
    case 0x02:
    case 0x04:
    case 0x06:
        Text(ev.Note, io_.GetMessage(ev.Pointr));
        return true;
    case 0x03:
        // The name comes from the track record and not from the event's own text, so the file gets
        // the track's current name.
        Text(0x03, Song().TrackInfo.at(static_cast<size_t>(track)).TrName);
        return true;
    case 0x07:
        // Left out on purpose of the count: it returns before skipped_ is raised.
        return false;
    case 0x20:
    case 0x21:
        put({0xFF, ev.Note, 0x01, ev.Vel});
        return true;
    case 0x51:
        // Three bytes, highest first: 500000 is 0x07A120 and gives 07 A1 20.
        put({0xFF, 0x51, 0x03, (static_cast<uint32_t>(ev.Tempo) >> 16) & 0xFF,
             (static_cast<uint32_t>(ev.Tempo) >> 8) & 0xFF,
             static_cast<uint32_t>(ev.Tempo) & 0xFF});
        return true;
    case 0x54:
        // These values belong to the song object, so every event of this type in a file writes the
        // same ones.
        put({0xFF, 0x54, 0x05, io_.hr, io_.mn, io_.se, io_.fr, io_.ff});
        return true;
    case 0x58:
        // Pointr packs the four data bytes, the first one highest: 4/4 with the usual clock values
        // is 0x04021808.
        put({0xFF, 0x58, 0x04, ev.Pointr >> 24, (ev.Pointr >> 16) & 0xFF, (ev.Pointr >> 8) & 0xFF,
             ev.Pointr & 0xFF});
        return true;
    case 0x59:
        put({0xFF, 0x59, 0x02, ev.Pointr >> 24, (ev.Pointr >> 16) & 0xFF});
        return true;
    case 0x7F:
        if (ev.Vel == 1) {
            if (ev.Pointr >= io_.Chords.size()) break; // no chord to write
            const TChord& c = io_.Chords[ev.Pointr];
            put({0xFF, 0x7F, 0x07, 0x43, 0x7B, 0x01, c.cr, c.ct, c.bn, c.bt});
            return true;
        }
        Text(0x7F, io_.GetMessage(ev.Pointr));
        return true;
    default:
        break;
    }
    // Reached by meta types without a case above and by chord events whose index has no chord.
    ++skipped_;
    return false;
}

void ChunkWriter::Event(const TrackDataRec& ev, int track, int32_t noteEnd) {
    FlushOffsBefore(ev.When);
    // The delta waits until Payload has agreed to write the event. A dropped event thus leaves no
    // stray delta, and its time goes into the next one.
    if (ev.Ctrl == 0xF4 || !Payload(ev, track)) return;
    Delta(ev.When);
    out_.insert(out_.end(), payload_.begin(), payload_.end());
    if (ev.Ctrl == kNoteOn) {
        NoteOff off{noteEnd, Chan(ev), Data7(ev.Note)};
        // first in, first out among note-offs of the same tick
        auto at = std::upper_bound(offs_.begin(), offs_.end(), off.When,
                                   [](int32_t when, const NoteOff& o) { return when < o.When; });
        offs_.insert(at, off);
    }
}

void ChunkWriter::End() {
    // Above any 32-bit tick, so the whole queue empties, even notes held at INT32_MAX.
    FlushOffsBefore(INT64_MAX);
    for (uint32_t b : {0x00u, 0xFFu, 0x2Fu, 0x00u}) // end of track, delta 0
        Byte(b);
    // The chunk length doesn't include the four bytes of the length field itself.
    const uint32_t length = static_cast<uint32_t>(out_.size() - lengthAt_ - 4);
    for (int i = 0; i < 4; ++i)
        out_[lengthAt_ + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
}

struct Ref {
    const TrackDataRec* Ev;
    int Track;
};

// The note-off tick of each note of a chunk, in the order of the notes. A reader pairs the
// note-offs of a channel and key with its note-ons first in, first out, so overlapping notes of
// one key get their ends in that order: the file then reads back to the notes it was written
// from, and writing those gives the same bytes.
std::vector<int32_t> FifoNoteEnds(const std::vector<Ref>& events) {
    std::vector<int32_t> ends;
    std::vector<std::vector<size_t>> byKey(16 * 128);
    for (const Ref& r : events) {
        const TrackDataRec& ev = *r.Ev;
        if (ev.Ctrl != kNoteOn) continue;
        // The key uses the channel and note as Event writes them, so notes that fall together in
        // the file, such as channels 9 and 25, are paired together.
        byKey[Chan(ev) * 128u + Data7(ev.Note)].push_back(ends.size());
        // Summed in 64 bits and capped, so a long note near the end of the range can't wrap; a
        // negative length counts as 0.
        ends.push_back(static_cast<int32_t>(
            std::min<int64_t>(int64_t{ev.When} + std::max(ev.NLength, 0), INT32_MAX)));
    }
    std::vector<int32_t> sorted;
    for (const std::vector<size_t>& notes : byKey) {
        if (notes.size() < 2) continue;
        sorted.clear();
        for (size_t i : notes)
            sorted.push_back(ends[i]);
        // For one key, a note from 0 to 100 and another from 10 to 30 have ends 100 and 30.
        // Sorted, the first ends at 30 and the second at 100, which is how a reader would pair
        // them.
        std::sort(sorted.begin(), sorted.end());
        for (size_t k = 0; k < notes.size(); ++k)
            ends[notes[k]] = sorted[k];
    }
    return ends;
}

void WriteChunk(ChunkWriter& writer, const std::vector<Ref>& events, int32_t initialSilence) {
    const std::vector<int32_t> ends = FifoNoteEnds(events);
    size_t note = 0;
    writer.Begin(initialSilence);
    for (const Ref& r : events)
        writer.Event(*r.Ev, r.Track, r.Ev->Ctrl == kNoteOn ? ends[note++] : 0);
    writer.End();
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

} // namespace

std::string ToCp1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        // Gives the number of continuation bytes the lead byte calls for. 0xC0 and 0xC1 could only
        // start overlong forms, and 0xF5 and above lie past the last Unicode character, so they
        // count as invalid.
        const int extra = c >= 0xC2 && c < 0xE0   ? 1
                          : c >= 0xE0 && c < 0xF0 ? 2
                          : c >= 0xF0 && c < 0xF5 ? 3
                                                  : 0;
        uint32_t cp = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : c & 0x1Fu;
        bool valid = extra > 0;
        for (int k = 1; valid && k <= extra; ++k) {
            const size_t at = i + static_cast<size_t>(k);
            if (at >= n || (s[at] & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (s[at] & 0x3Fu);
        }
        if (c < 0x80 || !valid) { // ASCII, or a byte that is no UTF-8: kept as it is
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // The whole sequence becomes one byte: C3 A9 decodes to 0xE9 and is written as E9.
        out.push_back(static_cast<char>(Cp1252Byte(cp)));
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

SmfEncoding EncodeSmf(TMidiIO& io, int format, const std::vector<int>& order) {
    SongGlobals& song = Song();
    const int tracks = std::clamp(song.NumMidiTracks, 0, 255);
    SmfEncoding result;
    std::vector<uint8_t>& out = result.Bytes;
    size_t events = 0;
    for (int t = 1; t <= tracks; ++t)
        events += song.TrackInfo[static_cast<size_t>(t)].Data.size();
    out.reserve(14 + 8 * static_cast<size_t>(tracks) + events * 8 + 16);
    for (uint32_t b : {0x4Du, 0x54u, 0x68u, 0x64u, 0u, 0u, 0u, 6u}) // "MThd", length 6
        out.push_back(static_cast<uint8_t>(b));
    // Any format other than 0 is written as 1, with one chunk for each track.
    Put16(out, format == 0 ? 0 : 1);
    Put16(out, format == 0 ? 1 : static_cast<uint32_t>(tracks));
    Put16(out, static_cast<uint32_t>(io.PPQN));

    ChunkWriter writer(io, out, result.SkippedMetas);
    std::vector<Ref> chunk;
    if (format == 0) {
        chunk.reserve(events);
        for (int t = 1; t <= tracks; ++t)
            for (const TrackDataRec& ev : song.TrackInfo[static_cast<size_t>(t)].Data)
                chunk.push_back({&ev, t});
        // by tick, the lower track first on equal ticks
        std::stable_sort(chunk.begin(), chunk.end(),
                         [](const Ref& a, const Ref& b) { return a.Ev->When < b.Ev->When; });
        WriteChunk(writer, chunk, io.initialSilence);
        return result;
    }
    for (int pos = 1; pos <= tracks; ++pos) {
        // Positions count from 1, so entry 0 of the order isn't used, and positions past its end
        // stand for themselves: {0, 2, 1} with three tracks writes 2, 1, 3.
        const int t = pos < static_cast<int>(order.size()) ? order[static_cast<size_t>(pos)] : pos;
        chunk.clear();
        for (const TrackDataRec& ev : song.TrackInfo.at(static_cast<size_t>(t)).Data)
            chunk.push_back({&ev, t});
        WriteChunk(writer, chunk, io.initialSilence);
    }
    return result;
}

} // namespace tv
