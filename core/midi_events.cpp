// The event loop of one track chunk: channel events, SysEx and meta events.
#include "core/byte_source.h"
#include "core/chord_names.h"
#include "core/core_options.h"
#include "core/markers.h"
#include "core/midi_reader.h"
#include "core/song.h"
#include "platform/log.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {
namespace {

bool IsRealtimeStatus(uint8_t s) {
    return (s >= 0xF1 && s <= 0xF6) || (s >= 0xF8 && s <= 0xFE);
}

bool AddsMetaEvent(uint8_t type) {
    return type <= 9 || type == 0x20 || type == 0x21 || type == 0x51 || type == 0x54 ||
           type == 0x58 || type == 0x59 || type == 0x7F;
}

// Missing bytes count as zero at the low end: the bytes 6, 3 read as four give 0x06030000.
uint32_t BigEndian(const std::string& raw, size_t bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i)
        v = (v << 8) | (i < raw.size() ? static_cast<uint8_t>(raw[i]) : 0u);
    return v;
}

int PositiveMod12(int v) {
    return ((v % 12) + 12) % 12;
}

} // namespace

// Counts the byte against the chunk even when the read fails. It does not check the chunk's end,
// so remaining_ can drop below zero and callers must allow for that.
bool MidiFileReader::Get(uint8_t& b) {
    --remaining_;
    if (src_->ReadByte(b)) return true;
    readFailed_ = true;
    return false;
}

// At most four bytes, as the file format allows.
bool MidiFileReader::ReadVlq(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b;
        if (!Get(b)) return false;
        // Seven bits per byte, high part first: 0x81 0x48 is 1 * 128 + 72 = 200.
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    return true;
}

void MidiFileReader::SkipBytes(uint32_t count) {
    src_->Skip(count);
    remaining_ -= count;
}

// The data of a meta event: bounded by the chunk, the first 10001 bytes kept and the rest
// skipped. A short read ends the track.
bool MidiFileReader::ReadBody(uint32_t length, const char* error, std::string& raw) {
    raw.clear();
    if (static_cast<int64_t>(length) > remaining_) {
        Info(error);
        // A length beyond the chunk is cut to what is left and is not a failure by itself;
        // remaining_ may already be negative here.
        length = remaining_ > 0 ? static_cast<uint32_t>(remaining_) : 0;
    }
    uint32_t take = std::min(length, kMaxText);
    raw.resize(take);
    size_t got = src_->Read(reinterpret_cast<uint8_t*>(raw.data()), take);
    remaining_ -= static_cast<int64_t>(got);
    if (got < take) {
        raw.resize(got);
        Info(error);
        readFailed_ = true;
        trackEnded_ = true;
        return false;
    }
    if (length > take) SkipBytes(length - take);
    return true;
}

// The text is set from whatever arrived, even when the body was cut short and false is returned;
// if the length itself cannot be read, text stays as it was.
bool MidiFileReader::ReadText(const char* error, std::string& text) {
    uint32_t length;
    if (!ReadVlq(length)) return false;
    std::string raw;
    bool ok = ReadBody(length, error, raw);
    text = TextFromBytes(raw);
    return ok;
}

// Line breaks become a backslash (a CR/LF pair a backslash and a blank); the text ends at the
// first zero byte.
std::string MidiFileReader::TextFromBytes(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    bool afterBreak = false;
    for (char c : raw) {
        if (c == '\0') break;
        if (c == '\r' || c == '\n') {
            // The flag flips with each break in a row, so three of them give a backslash, a blank
            // and a backslash.
            out += afterBreak ? ' ' : '\\';
            afterBreak = !afterBreak;
        } else {
            out += c;
            afterBreak = false;
        }
    }
    return Cp1252ToUtf8(out);
}

// Appends an event at the current tick and returns its index. Callers keep the index, not a
// reference, because a growing list may move its events. Channel -1 selects the list used for
// SysEx and meta events.
uint32_t MidiFileReader::AddEvent(int chnl, uint8_t ctrl, uint8_t note, uint8_t vel) {
    TrackEvents& list = List(chnl);
    TrackDataRec ev;
    ev.When = static_cast<int32_t>(now_);
    ev.Ctrl = ctrl;
    ev.Note = note;
    ev.Chnl = static_cast<int8_t>(chnl);
    ev.Vel = vel;
    list.push_back(ev);
    if (!(ctrl == kMeta && note == 0x54)) ++countedEvents_;
    return static_cast<uint32_t>(list.size() - 1);
}

uint32_t MidiFileReader::AddPoolText(const std::string& text) {
    io_.TextMessages.push_back({text, nullptr});
    return static_cast<uint32_t>(io_.TextMessages.size() - 1);
}

// The first channel seen becomes the track's channel; a program change (priority) overrides it. A
// channel that differs from the recorded one sets mixedChannels_.
void MidiFileReader::RecordChannel(int chnl, bool priority) {
    int8_t& recorded = trackChannel_[static_cast<size_t>(trackNr_ & 0xFF)];
    if (recorded >= 0 && recorded != chnl) mixedChannels_ = true;
    if (recorded < 0 || priority) recorded = static_cast<int8_t>(chnl);
}

// Ends the oldest open note of this channel and key, so overlapping notes of one key are closed in
// the order they began. A note-off without an open note is ignored.
void MidiFileReader::CloseNote(int chnl, uint8_t key) {
    NoteFifo& fifo = openNotes_[static_cast<size_t>(chnl * 128 + (key & 0x7F))];
    if (fifo.Empty()) return;
    TrackDataRec& note = Event(chnl, fifo.items[fifo.head++]);
    int64_t len = now_ - note.When;
    // A note closed on its own start tick still gets a length of 1.
    note.NLength = len > 0 ? static_cast<int32_t>(len) : 1;
    if (fifo.Empty()) fifo.items.clear(), fifo.head = 0;
}

// Notes still on at the end of a chunk last until the next note of their key; the last one
// of each key has no end and is dropped.
void MidiFileReader::SettleOpenNotes() {
    for (uint16_t fifoIx : usedFifos_) {
        NoteFifo& fifo = openNotes_[fifoIx];
        int chnl = fifoIx / 128, key = fifoIx % 128;
        if (!fifo.Empty() && key > 0) {
            // Open notes at ticks 0 and 480: the first gets length 480, the second is silenced.
            for (size_t i = fifo.head; i + 1 < fifo.items.size(); ++i) {
                TrackDataRec& note = Event(chnl, fifo.items[i]);
                note.NLength = Event(chnl, fifo.items[i + 1]).When - note.When;
            }
            Event(chnl, fifo.items.back()).Silent = true;
        }
        fifo.items.clear();
        fifo.head = 0;
        fifo.listed = false;
    }
    usedFifos_.clear();
}

int MidiFileReader::NamingTrack() const {
    return io_.midiType == 1 ? trackNr_ : 1;
}

// Later sequences of a format-2 file name track 1 only while it has no name.
void MidiFileReader::SetTrackName(const std::string& name, bool onlyIfEmpty) {
    std::string& trName = Song().TrackInfo[static_cast<size_t>(NamingTrack())].TrName;
    if (io_.midiType == 2 && trackNr_ > 1) onlyIfEmpty = true;
    if (!onlyIfEmpty || trName.empty()) trName = name;
}

// Reads delta time and event in turn until the chunk is used up, a read fails or a handler sets
// trackEnded_. Ticks add up in now_, which AddEvent stamps on the events.
void MidiFileReader::ReadEvents() {
    while (!readFailed_ && !trackEnded_ && remaining_ > 0) {
        uint8_t status;
        // SysEx found this status byte inside its message and has already consumed it; no delta
        // time precedes it.
        if (pendingStatus_ >= 0) {
            status = static_cast<uint8_t>(pendingStatus_);
            pendingStatus_ = -1;
        } else {
            uint32_t delta;
            if (!ReadVlq(delta)) break;
            int64_t d = delta;
            // Each delta is scaled and rounded by itself, a half to the even number in the default
            // rounding mode: 5 * 0.5 gives 2.
            if (scale_ < 1.0f && d > 0)
                d = static_cast<int64_t>(std::nearbyint(static_cast<double>(d) * scale_));
            int64_t next = now_ + d;
            if (absorbFirstDelta_ && d > 0) {
                absorbFirstDelta_ = false;
                // While the flag is set, the first non-zero delta is measured from tick 0 instead
                // of now_: with now_ at 960, a delta of 480 stays at 960 and one of 1200 leads to
                // 1200, not 2160.
                next = std::max(now_, d);
            }
            if (next > std::numeric_limits<int32_t>::max()) {
                Info("Track %d: ticks beyond the 32-bit range, rest of the track skipped",
                     trackNr_);
                trackEnded_ = true;
                break;
            }
            now_ = next;
            if (!Get(status)) break;
        }
        uint8_t data1 = 0;
        if (status < 0x80) {
            if (runningStatus_ == kNoStatus) {
                Info("Missing status byte");
                continue;
            }
            // Running status: this byte is already the first data byte of another event like the
            // last channel event.
            data1 = status;
            status = runningStatus_;
        } else if (IsRealtimeStatus(status)) {
            Info("System realtime, no data");
            continue;
        } else if (status != 0xF0 && status != 0xF7) {
            if (!Get(data1)) break;
            // Meta and SysEx events leave the running status as it was, so channel events may
            // continue after them without a status byte.
            if (status != kMeta) runningStatus_ = status;
        }
        if (status == 0xF0 || status == 0xF7)
            SysEx();
        else if (status == kMeta)
            Meta(data1);
        else
            ChannelEvent(status, data1);
    }
}

// Handles the event types by their upper four bits. data1 is already read; types with a second
// data byte fetch it here, and a failed read adds no event.
void MidiFileReader::ChannelEvent(uint8_t status, uint8_t data1) {
    int chnl = status & 0x0F;
    uint8_t data2 = 0;
    switch (status & 0xF0) {
    case 0x80:
        if (Get(data2)) CloseNote(chnl, data1);
        break;
    case 0x90: {
        if (!Get(data2)) break;
        RecordChannel(chnl, false);
        if (data2 == 0) {
            CloseNote(chnl, data1);
            break;
        }
        // A later format-2 sequence absorbs its lead-in only: never a sounding note's length.
        absorbFirstDelta_ = false;
        uint32_t ix = AddEvent(chnl, kNoteOn, data1, data2);
        auto fifoIx = static_cast<uint16_t>(chnl * 128 + (data1 & 0x7F));
        NoteFifo& fifo = openNotes_[fifoIx];
        if (!fifo.listed) usedFifos_.push_back(fifoIx);
        fifo.listed = true;
        fifo.items.push_back(ix);
        break;
    }
    case 0xA0:
        if (!Get(data2) || (data2 & 0x80)) break;
        RecordChannel(chnl, false);
        AddEvent(chnl, kKeyPressure, data1, data2);
        break;
    case 0xB0:
        if (!Get(data2)) break;
        RecordChannel(chnl, false);
        AddEvent(chnl, kController, data1, std::min<uint8_t>(data2, 127));
        break;
    case 0xC0:
        RecordChannel(chnl, true);
        if (data1 >= 128) {
            Info("Track %d: Bad midi prog num!! %d", trackNr_, data1);
            data1 = 0;
        }
        AddEvent(chnl, kProgramChange, data1, chnl == 9 ? 128 : 0);
        break;
    case 0xD0:
        RecordChannel(chnl, false);
        AddEvent(chnl, kChannelPressure, data1, 0);
        break;
    case 0xE0: {
        if (!Get(data2)) break;
        RecordChannel(chnl, false);
        uint32_t ix = AddEvent(chnl, kPitchBend, data1, data2);
        // Centred 14-bit value: data1 0 with data2 64 gives 0, and two zero bytes give -8192. The
        // cap holds back data bytes above 127.
        Event(chnl, ix).Tempo = std::min(data2 * 128 + data1 - 8192, 8191);
        break;
    }
    }
}

// Collects bytes up to 0xF7 or another status byte; the declared length does not limit the reading
// and just serves the exact test. A message without its 0xF7 is dropped.
void MidiFileReader::SysEx() {
    uint32_t declared;
    if (!ReadVlq(declared)) return;
    std::vector<uint8_t> msg{0xF0};
    uint8_t b = 0;
    bool ended = false;
    while (remaining_ > 0 && Get(b)) {
        if ((b >= 0x81 && b <= 0xF0) || b == 0xF7) {
            ended = true;
            break;
        }
        msg.push_back(b);
    }
    // A message whose F7 ends it where its length says is followed by the next delta time,
    // whose first byte may be 0xF7 or more: nothing to skip then.
    const bool exact = ended && b == 0xF7 && msg.size() == declared;
    if (ended && b == 0xF7) {
        msg.push_back(0xF7);
        uint32_t ix = AddEvent(-1, kSysEx, kSysEx, 0);
        Event(-1, ix).NLength = static_cast<int32_t>(msg.size());
        Event(-1, ix).Pointr = static_cast<uint32_t>(io_.SysExData.size());
        io_.SysExData.push_back(std::move(msg));
    } else {
        Info("bad sysex");
    }
    // Stray end and realtime bytes after the message are dropped.
    uint8_t next;
    while (!exact && !readFailed_ && remaining_ > 0 && Get(next)) {
        if (next < 0xF7) {
            // The byte belongs to what follows: step back one in the source and give it back to
            // the chunk's count.
            src_->Skip(-1);
            ++remaining_;
            break;
        }
    }
    if (readFailed_) {
        trackEnded_ = true;
        return;
    }
    if (ended && b != 0xF7) pendingStatus_ = b;
}

// The event is added first and its fields are filled by index afterwards, so it remains in the
// list even when its data is cut short.
void MidiFileReader::Meta(uint8_t type) {
    uint32_t ix = 0;
    if (AddsMetaEvent(type)) ix = AddEvent(-1, kMeta, type, 0);
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        MetaText(ix, type);
        break;
    case 3: {
        std::string name;
        ReadText("MIDI_IO: ReadText2 error", name);
        SetTrackName(name, false);
        break;
    }
    case 0x2F: {
        uint32_t len;
        ReadVlq(len);
        if (remaining_ > 0)
            Info("All events not read at end of track %d (skipped %d bytes)", trackNr_,
                 static_cast<int>(remaining_));
        trackEnded_ = true;
        break;
    }
    case 0x20:
    case 0x21:
    case 0x51:
    case 0x54:
    case 0x58:
    case 0x59:
        FixedMeta(ix, type);
        break;
    case 0x7F: {
        uint32_t len;
        std::string raw;
        if (ReadVlq(len)) {
            ReadBody(len, "MIDI_IO: ReadText error", raw);
            ChordOrData(ix, raw);
        }
        break;
    }
    default: {
        ++unknownMeta_;
        std::string dropped;
        ReadText("MIDI_IO: SkipText error", dropped);
        break;
    }
    }
}

// Texts share one path: the text goes into the pool and the event keeps its index in Pointr; the
// type then decides about track name, marker or counters.
void MidiFileReader::MetaText(uint32_t ix, uint8_t type) {
    uint32_t len;
    if (!ReadVlq(len)) return;
    std::string raw;
    if (type == 0 && len < 3) {
        // Sequence number: none, or the number in one or two bytes.
        if (!ReadBody(len, "MIDI_IO: ReadText error", raw)) return;
        uint32_t number = BigEndian(raw, raw.size());
        io_.SeqNumber[0] = static_cast<uint8_t>(number >> 8);
        io_.SeqNumber[1] = static_cast<uint8_t>(number);
        Event(-1, ix).Pointr = number;
        return;
    }
    ReadBody(len, "MIDI_IO: ReadText error", raw);
    std::string text = TextFromBytes(raw);
    if (type == 6 && text.find_first_not_of(' ') == std::string::npos) text.clear();
    // Asked before AddPoolText, which makes the pool non-empty: the first text in the pool does
    // not name a track.
    bool poolHadTexts = !io_.TextMessages.empty();
    Event(-1, ix).Pointr = AddPoolText(text);
    switch (type) {
    case 0:
        // Tells a pool index in Pointr from the sequence number stored above, where Vel stays 0.
        Event(-1, ix).Vel = 1;
        break;
    case 1:
        ++textEvents_;
        if (poolHadTexts) SetTrackName(text, true);
        break;
    case 4:
        SetTrackName(text, true);
        break;
    case 5:
        ++lyricEvents_;
        break;
    case 6:
    case 7:
        AddMarker(text, static_cast<int32_t>(now_), mrtMetaEvent, static_cast<uint16_t>(trackNr_));
        break;
    }
}

void MidiFileReader::FixedMeta(uint32_t ix, uint8_t type) {
    uint32_t len;
    if (!ReadVlq(len)) return;
    std::string raw;
    if (!ReadBody(len, "MIDI_IO: ReadText error", raw)) return;
    auto byte = [&](size_t i) {
        return i < raw.size() ? static_cast<uint8_t>(raw[i]) : uint8_t{0};
    };
    switch (type) {
    case 0x20:
    case 0x21:
        if (!raw.empty()) Event(-1, ix).Vel = byte(0);
        break;
    case 0x51: {
        // Microseconds per quarter note in three bytes: 0x07 0xA1 0x20 is 500000.
        int32_t tempo = static_cast<int32_t>(BigEndian(raw, std::min<size_t>(raw.size(), 3)));
        Event(-1, ix).Tempo = tempo;
        if (tempo == 0) Warn("Tempo = 0? Hey...");
        if (!tempoSeen_) Song().CurrentTempo = tempo;
        tempoSeen_ = true;
        break;
    }
    case 0x54:
        if (raw.size() == 5) {
            io_.hr = byte(0), io_.mn = byte(1), io_.se = byte(2), io_.fr = byte(3);
            io_.ff = byte(4);
        }
        break;
    case 0x58:
        if (raw.empty()) break;
        Event(-1, ix).Pointr = BigEndian(raw, 4);
        io_.BarSize = byte(0);
        // The denominator is stored as a power of two: 3 means 8. Above 15 the result would not
        // fit BeatSize.
        if (raw.size() > 1 && byte(1) <= 15) io_.BeatSize = static_cast<uint16_t>(1u << byte(1));
        break;
    case 0x59: {
        if (raw.empty()) break;
        auto sf = static_cast<int8_t>(byte(0));
        uint8_t mi = byte(1);
        Event(-1, ix).Pointr = (uint32_t{byte(0)} << 24) | (uint32_t{mi} << 16);
        TKeySignature key;
        if (mi <= 1) {
            key.Mode = mi == 1 ? 3 : 0;
            // Each sharp moves the tonic up a fifth (7 semitones): -3 in major gives -21, so 3
            // (D#); in minor 9 is added, giving 0 (C).
            if (sf >= -7 && sf <= 7)
                key.Key = static_cast<uint8_t>(PositiveMod12(7 * sf + (mi == 1 ? 9 : 0)));
        }
        io_.KeySignature = key;
        break;
    }
    }
}

void MidiFileReader::ChordOrData(uint32_t ix, const std::string& raw) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(raw[i]); };
    // Seven bytes with this three-byte start are a chord; Vel 1 then marks Pointr as an index into
    // Chords, otherwise it is a pool index.
    if (raw.size() == 7 && byte(0) == 0x43 && byte(1) == 0x7B && byte(2) == 0x01) {
        TChord chord;
        chord.when = static_cast<int32_t>(now_);
        chord.cr = byte(3), chord.ct = byte(4), chord.bn = byte(5), chord.bt = byte(6);
        chord.name = ChordName(chord.cr, chord.ct, Options().UseShortChords);
        io_.Chords.push_back(chord);
        Event(-1, ix).Vel = 1;
        Event(-1, ix).Pointr = static_cast<uint32_t>(io_.Chords.size() - 1);
        return;
    }
    Event(-1, ix).Pointr = AddPoolText(TextFromBytes(raw));
}

} // namespace tv
