// TMidiIO::ReadMidiFromArr: the MIDI tracks stored in an arrangement read back into the track
// table. Damaged blocks are skipped and bad records dropped; nothing read is trusted.
#include "core/arr_midi_record.h"
#include "core/chord_names.h"
#include "core/common.h"
#include "core/core_options.h"
#include "core/markers.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "core/text_pool.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace tv {
namespace {

using namespace arrmidi;

constexpr size_t kMaxText = 10001;

// A record has its channel in a byte of its own, not in the status. Note-offs are not in the list,
// so ReadBlock drops them.
bool KnownStatus(uint8_t ctrl) {
    switch (ctrl) {
    case kNoteOn:
    case kKeyPressure:
    case kController:
    case kProgramChange:
    case kChannelPressure:
    case kPitchBend:
    case kSysEx:
    case 0xF7:
    case kMeta:
        return true;
    default:
        return false;
    }
}

// "Blocks": the count, then the size of each block.
std::vector<int64_t> ParseNumberList(const std::string& text) {
    // "2,100,50" gives 2, 100 and 50. Empty text gives an empty list, which makes the caller skip
    // the track.
    std::vector<int64_t> numbers;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        try {
            numbers.push_back(std::stoll(item));
        } catch (const std::exception&) {
            // A 0 holds the place of an unreadable or too large number, so that the sizes after it
            // still belong to their blocks.
            numbers.push_back(0);
        }
    }
    return numbers;
}

// Ends at the first zero byte, at n or at kMaxText, whichever comes first.
std::string PayloadText(const uint8_t* p, size_t n) {
    const auto* end = std::find(p, p + n, uint8_t{0});
    const size_t len = std::min(static_cast<size_t>(end - p), kMaxText);
    return Cp1252ToUtf8(std::string(reinterpret_cast<const char*>(p), len));
}

// Decodes the blocks of one track into ti.Data. SysEx data, texts and chords go into lists in io
// shared by the whole song, and the event keeps the index there in Pointr. One reader serves all
// blocks of a track, so its counts and the maxEvents limit run across them.
class ArrTrackReader {
public:
    ArrTrackReader(TMidiIO& io, int track, TrackInfoRec& ti, size_t maxEvents)
        : io_(io), track_(track), ti_(ti), maxEvents_(maxEvents) {}

    // Reads the records of one block until its end or the event limit.
    void ReadBlock(const std::vector<uint8_t>& block) {
        size_t pos = 0;
        // Bytes too few for a whole record at the end are ignored; a record is not continued in
        // the next block.
        while (pos + kRecordSize <= block.size() && ti_.Data.size() < maxEvents_) {
            const uint8_t* r = block.data() + pos;
            pos += kRecordSize;
            const size_t left = block.size() - pos;
            // The high half lies before the low half: 1 at offset 6 and 16 at offset 8 give 65552.
            const uint32_t length = Get16(r + 8) | (Get16(r + 6) << 16);
            TrackDataRec ev;
            ev.When = static_cast<int32_t>(Get32(r));
            ev.Ctrl = r[4];
            ev.Chnl = static_cast<int8_t>(r[5]);
            ev.Vel = r[10];
            ev.Note = r[11];
            ev.NLength = static_cast<int32_t>(Get16(r + 8));
            bool keep = KnownStatus(ev.Ctrl);
            if (keep && ev.Ctrl < kSysEx) {
                // Channel events: the channel slots and key tables end at 63 and 127.
                keep = r[5] <= 63 && ev.Note <= 127;
                if (ev.Ctrl == kNoteOn) {
                    // A length above 2147483647 turns negative and fails the test below.
                    ev.NLength = static_cast<int32_t>(length);
                    // A note has a length and a velocity; note-offs are no events of a track.
                    keep = keep && ev.NLength > 0 && ev.Vel >= 1 && ev.Vel <= 127;
                } else if (ev.Ctrl == kPitchBend) {
                    // A signed 16-bit bend, widened with its sign: 0xFFFF is stored as 0xFFFFFFFF,
                    // that is -1.
                    ev.Pointr = static_cast<uint32_t>(static_cast<int16_t>(Get16(r + 8)));
                    ev.NLength = 0;
                }
            } else if (keep && ev.Ctrl == kMeta) {
                ev.Chnl = -1;
                ev.Note = r[5];
                if (!Meta(ev, r, block.data() + pos, left, length, pos))
                    return; // a short text ends the block
                keep = keep_;
            } else if (keep) { // SysEx
                ev.Chnl = -1;
                // A SysEx cut short by the block's end is kept with the bytes present, where a cut
                // text ends the block.
                const size_t take = std::min<size_t>(length, left);
                ev.NLength = static_cast<int32_t>(take);
                if (take > 0) {
                    io_.SysExData.emplace_back(block.data() + pos, block.data() + pos + take);
                    ev.Pointr = static_cast<uint32_t>(io_.SysExData.size() - 1);
                }
                pos += take;
            }
            // Reading goes on behind this record, with any payload taken above already passed. For
            // an unknown status no payload is assumed.
            if (!keep) {
                ++bad_;
                continue;
            }
            ti_.Data.push_back(ev);
            if (block.size() - pos < 4) break;
        }
    }

    int Bad() const { return bad_; }
    int Texts() const { return texts_; }
    int Lyrics() const { return lyrics_; }

private:
    // A meta record; false when its payload is cut short. Sets keep_.
    bool Meta(TrackDataRec& ev, const uint8_t* r, const uint8_t* payload, size_t left,
              uint32_t length, size_t& pos) {
        // There are two ways to fail: returning false stops the block, as the end of the payload
        // is not in it; keep_ set to false drops this record alone.
        keep_ = true;
        const uint8_t type = ev.Note;
        ev.NLength = 0;
        if (IsPayloadText(type)) {
            if (length > left) return false;
            pos += length;
            io_.TextMessages.push_back({PayloadText(payload, length), nullptr});
            ev.Pointr = static_cast<uint32_t>(io_.TextMessages.size() - 1);
            if (type == 6)
                AddMarker(io_.TextMessages.back().Text, ev.When, mrtMetaEvent,
                          static_cast<uint16_t>(track_));
            if (type == 5) ++lyrics_;
            if (type == 1) ++texts_;
            return true;
        }
        switch (type) {
        case 3: { // older files: the track name
            if (length > left) return false;
            pos += length;
            const std::string name = PayloadText(payload, length);
            if (name != ti_.TrName) ti_.TrName = name;
            break;
        }
        case 0x51:
            ev.Tempo = static_cast<int32_t>(Get32(r + 8));
            ev.Vel = 0;
            // The first non-zero tempo met, in track order, becomes the song's current tempo; 0
            // stands for none found yet.
            if (Song().CurrentTempo == 0) Song().CurrentTempo = ev.Tempo;
            break;
        case 0x58:
            ev.Pointr = Get32(r + 8);
            ev.Vel = 0;
            // For 6/8 the record holds 6 in r[11] and 3 in r[10], giving a BeatSize of 1 << 3 = 8.
            // Powers above 15 do not fit and leave BeatSize unchanged.
            io_.BarSize = r[11];
            if (r[10] <= 15) io_.BeatSize = static_cast<uint16_t>(1u << r[10]);
            break;
        case 0x59:
            ev.Pointr = Get32(r + 8);
            ev.Vel = 0;
            break;
        case 0x7F: {
            const size_t take = std::min<size_t>(length, left);
            pos += take;
            // Seven bytes beginning 43 7B 01 are a chord. Vel tells how to read Pointr afterwards:
            // 1 for an index into Chords, 0 for one into TextMessages.
            if (take == 7 && payload[0] == 0x43 && payload[1] == 0x7B && payload[2] == 0x01) {
                TChord chord;
                chord.when = ev.When;
                chord.cr = payload[3], chord.ct = payload[4], chord.bn = payload[5];
                chord.bt = payload[6];
                chord.name = ChordName(chord.cr, chord.ct, Options().UseShortChords);
                io_.Chords.push_back(chord);
                ev.Vel = 1;
                ev.Pointr = static_cast<uint32_t>(io_.Chords.size() - 1);
            } else if (take > 0 && take == length) {
                // Other sequencer-specific data, kept as the MIDI reader keeps them.
                io_.TextMessages.push_back(
                    {Cp1252ToUtf8(std::string(reinterpret_cast<const char*>(payload), take)),
                     nullptr});
                ev.Vel = 0;
                ev.Pointr = static_cast<uint32_t>(io_.TextMessages.size() - 1);
            } else {
                // Empty or cut data is dropped, but pos has moved past it, so the block can go on.
                keep_ = false;
            }
            break;
        }
        default:
            break;
        }
        return true;
    }

    TMidiIO& io_;
    int track_;
    TrackInfoRec& ti_;
    size_t maxEvents_;
    int bad_ = 0, texts_ = 0, lyrics_ = 0;
    bool keep_ = true;
};

} // namespace

bool TMidiIO::ReadMidiFromArr(const MemIniFile& arrangement) {
    SongGlobals& song = Song();
    const std::string& settings = Common().IniFileName;
    // Read before the tracks, because Meta builds the chord names with this option; the present
    // value stays when the key is missing.
    if (!settings.empty() && FileExists(settings))
        Options().UseShortChords = DirectIniFile(settings).ReadBool("Options", "Use Short Chords",
                                                                    Options().UseShortChords);
    const int numTracks = arrangement.ReadInteger(kSection, "Num tracks", 0);
    // Both refusals come before the song is touched, so it stays as it was.
    if (numTracks <= 0) return false;
    const int ppqn = arrangement.ReadInteger(kSection, "PPQN", 0);
    if (ppqn <= 0) return false;
    song.NumMidiTracks = song.NumTracks = std::min(numTracks, 255);
    PPQN = PPQNorig = ppqn; // the resolution the tempo values were written for
    lastNoteWhen = lastNoteEnd = 0;
    BarSize = BeatSize = 4;
    MultipleTimeSignatures = false;
    TimeSignature.clear();
    // Every track from 1 on is emptied, also those above the new count, so that no events of an
    // earlier song remain.
    for (size_t t = 1; t < song.TrackInfo.size(); ++t)
        song.TrackInfo[t].Data.clear();
    song.CurrentTempo = 0;
    LyricsNote = 255;

    int texts = 0, lyrics = 0;
    for (int t = 1; t <= song.NumMidiTracks; ++t) {
        TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        const std::string section = kTrackSection + std::to_string(t);
        const std::vector<int64_t> blocks =
            ParseNumberList(arrangement.ReadString(section, "Blocks"));
        if (blocks.empty()) continue;
        const int64_t dataSize = arrangement.ReadInteger(section, "Data Size", 0);
        ti.NumNotes = arrangement.ReadInteger(section, "Num notes", 0);
        ti.MidiChnl = ti.DefMidiChnl = static_cast<int8_t>(
            std::clamp(arrangement.ReadInteger(section, "Midi chnl", -1), -1, 63));
        ti.OrigTrack = static_cast<uint16_t>(t);
        // Every block is a key of the section: no more blocks can be there.
        const int64_t count = std::min<int64_t>(
            blocks[0], static_cast<int64_t>(arrangement.ReadSection(section).size()));
        // The blocks are collected first, since the event limit needs their total size before any
        // record is read.
        std::vector<std::vector<uint8_t>> data;
        size_t present = 0;
        for (int64_t k = 0; k < count; ++k) {
            std::vector<uint8_t> block =
                arrangement.ReadBytes(section, Format("Block%.3d", static_cast<int>(k)));
            const int64_t listed =
                static_cast<size_t>(k + 1) < blocks.size() ? blocks[static_cast<size_t>(k + 1)] : 0;
            // With "2,100,50", Block000 must hold at least 100 bytes and Block001 at least 50; a
            // longer block is accepted, and one without a listed size needs just a whole record.
            if (block.size() < kRecordSize || static_cast<int64_t>(block.size()) < listed) continue;
            present += block.size();
            data.push_back(std::move(block));
        }
        // "Data size" can only be trusted as far as the bytes present hold records.
        const size_t maxEvents = static_cast<size_t>(
            std::clamp<int64_t>(dataSize, 0, static_cast<int64_t>(present / kRecordSize)));
        ti.Data.reserve(maxEvents);
        ArrTrackReader reader(*this, t, ti, maxEvents);
        for (const auto& block : data)
            reader.ReadBlock(block);
        if (reader.Bad() > 0)
            ods("ReadMidiFromArr: Skipped %d bad events in track %d", reader.Bad(), t);
        ti.Data.shrink_to_fit();
        texts += reader.Texts();
        lyrics += reader.Lyrics();
    }
    // A name record can change TrName, so the copy waits until the tracks are read; skipped tracks
    // get theirs too.
    for (int t = 1; t <= song.NumMidiTracks; ++t) {
        TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        ti.TrName0 = ti.TrName;
    }
    // Comes after the last text was added, because growth of TextMessages can move its strings.
    RepointTextPool(*this, song.NumMidiTracks);
    midiType = origMidiType = 1;
    FromArrangement = true;
    File_Age = MyFileAge(arrangement.FileName());
    // No tempo event was found: 500000 microseconds per quarter note is the MIDI default of 120
    // beats per minute.
    if (song.CurrentTempo == 0) song.CurrentTempo = 500000;
    BuildLyrics(texts, lyrics);
    return true;
}

} // namespace tv
