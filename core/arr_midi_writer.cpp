// TMidiIO::SaveMidiInArr: the song's MIDI tracks written into an arrangement as blocks of
// packed event records in hexadecimal text.
#include "core/arr_midi_record.h"
#include "core/bank_select.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tv {
namespace {

using namespace arrmidi;

// Writes the records of one track in blocks; returns the "Blocks" text and the records count.
class BlockWriter {
public:
    // A buffer holds at most 4095 bytes before a record is added, so the 8190 reserved here cover
    // one more record with up to 4083 bytes of payload without a reallocation.
    BlockWriter(MemIniFile& ini, std::string section) : ini_(ini), section_(std::move(section)) {
        buffer_.reserve(2 * kBlockFlush);
    }

    // The size is tested only after the whole record and its payload are in, so neither is split
    // over two blocks. With bare records, 341 of them make 4092 bytes and stay in the buffer; the
    // next makes 4104 and is written out.
    void Add(const uint8_t (&record)[kRecordSize], const std::string& payload) {
        buffer_.insert(buffer_.end(), record, record + kRecordSize);
        buffer_.insert(buffer_.end(), payload.begin(), payload.end());
        ++records_;
        if (buffer_.size() > kBlockFlush) Flush();
    }
    void Flush() {
        if (buffer_.empty()) return;
        ini_.WriteBytes(section_, Format("Block%.3d", blocks_), buffer_.data(), buffer_.size());
        // Each size brings its own leading comma, so BlocksText can put the block count straight
        // in front: two blocks give "2,4104,600".
        sizes_ += "," + std::to_string(buffer_.size());
        ++blocks_;
        buffer_.clear();
    }
    // Counts only flushed blocks, so it has to be called after the last Flush. A track without
    // records gives "0".
    std::string BlocksText() const { return std::to_string(blocks_) + sizes_; }
    int Records() const { return records_; }

private:
    MemIniFile& ini_;
    std::string section_;
    std::vector<uint8_t> buffer_;
    std::string sizes_;
    int blocks_ = 0;
    int records_ = 0;
};

// Type 3 is the track name, which SaveMidiInArr stores under the "Name" key instead of as a
// record.
bool SkippedMeta(uint8_t type) {
    return type == 0 || type == 3 || type == 0x20 || type == 0x2F;
}

} // namespace

void TMidiIO::SaveMidiInArr(MemIniFile& arrangement) {
    SongGlobals& song = Song();
    // Tracks count from 1, and the upper limit keeps the index into TrackInfo at 255 or below.
    const int numTracks = std::clamp(song.NumMidiTracks, 0, 255);
    arrangement.WriteBool("File", "Has midi data", true);
    arrangement.WriteInteger(kSection, "Num tracks", numTracks);
    arrangement.WriteInteger(kSection, "PPQN", PPQN);

    for (int t = 1; t <= numTracks; ++t) {
        const TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        const std::string section = kTrackSection + std::to_string(t);
        arrangement.WriteString(section, "Name", ti.TrName);
        arrangement.WriteInteger(section, "Num notes", ti.NumNotes);
        arrangement.WriteInteger(section, "Midi chnl", ti.DefMidiChnl);
        BlockWriter blocks(arrangement, section);
        int notes = 0;
        for (const TrackDataRec& ev : ti.Data) {
            if (ev.Ctrl == kMeta && SkippedMeta(ev.Note)) continue;
            // A note-on record carries its note's length, so a note shorter than one tick is
            // logged and left out.
            if (ev.Ctrl == kNoteOn && ev.NLength < 1) {
                ods("SaveMidiInArr: NLength<1 ?");
                continue;
            }
            uint8_t rec[kRecordSize] = {};
            // Times are stored without the initial silence, so a reader has to add its own offset
            // again.
            Put32(rec, static_cast<uint32_t>(ev.When - initialSilence));
            rec[4] = ev.Ctrl;
            // Metas have no channel; byte 5 holds their type instead, which keeps it readable when
            // bytes 8..11 are overwritten below.
            rec[5] = ev.Ctrl == kMeta ? ev.Note : static_cast<uint8_t>(ev.Chnl);
            rec[10] = ev.Ctrl == kController ? ControllerFileValue(ev) : ev.Vel;
            rec[11] = ev.Note;
            uint32_t length = static_cast<uint32_t>(ev.NLength);
            std::string payload;
            if (ev.Ctrl == kPitchBend) {
                // The bend value travels in the length field; the mask keeps it to 16 bits, so
                // bytes 6..7 become 0.
                length = ev.Pointr & 0xFFFFu;
            } else if (ev.Ctrl == kSysEx || ev.Ctrl == 0xF7) {
                // A message that is missing stores no bytes, so no record reads past it.
                length = 0;
                if (ev.Pointr < SysExData.size()) {
                    const std::vector<uint8_t>& msg = SysExData[ev.Pointr];
                    // The stored length is the smaller of the event's length and the bytes really
                    // held, with a negative length taken as 0, so the copy below stays inside the
                    // message.
                    length = std::min<uint32_t>(std::max(ev.NLength, 0), msg.size());
                    payload.assign(msg.begin(), msg.begin() + length);
                }
            } else if (ev.Ctrl == kMeta) {
                if (IsPayloadText(ev.Note)) {
                    if (ev.Pointr >= TextMessages.size()) continue;
                    // The length is taken after the conversion because it counts the bytes
                    // written, which can be fewer than those of the UTF-8 text.
                    payload = Utf8ToCp1252(TextMessages[ev.Pointr].Text);
                    if (payload.empty()) continue;
                    length = static_cast<uint32_t>(payload.size());
                } else if (ev.Note == 0x7F) {
                    // Vel selects the source: 1 takes a chord, packed as three fixed bytes and
                    // four chord fields (length 7), and 0 takes a text. When the index is past its
                    // list, the record is still written, with length 0.
                    if (ev.Vel == 1 && ev.Pointr < Chords.size()) {
                        const TChord& c = Chords[ev.Pointr];
                        payload = {'\x43',
                                   '\x7B',
                                   '\x01',
                                   static_cast<char>(c.cr),
                                   static_cast<char>(c.ct),
                                   static_cast<char>(c.bn),
                                   static_cast<char>(c.bt)};
                    } else if (ev.Vel == 0 && ev.Pointr < TextMessages.size()) {
                        payload = Utf8ToCp1252(TextMessages[ev.Pointr].Text);
                    }
                    length = static_cast<uint32_t>(payload.size());
                } else if (ev.Note == 0x51 || ev.Note == 0x58 || ev.Note == 0x59) {
                    // The 32-bit value fills bytes 8..11 and so replaces the velocity and note
                    // bytes set above. The record is added here because the length writes below
                    // would overwrite its low half.
                    Put32(rec + 8, ev.Pointr);
                    blocks.Add(rec, payload);
                    continue;
                }
            }
            // The length is split over two fields: 70000 is 0x11170, so bytes 6..7 get 1 and bytes
            // 8..9 get 0x1170.
            Put16(rec + 6, length >> 16);
            Put16(rec + 8, length);
            if (ev.Ctrl == kNoteOn) ++notes;
            blocks.Add(rec, payload);
        }
        // Writes the remainder that never passed the limit; without it BlocksText would miss the
        // last block.
        blocks.Flush();
        arrangement.WriteString(section, "Blocks", blocks.BlocksText());
        // Note-ons count twice here: 10 records with 4 notes among them give 14.
        arrangement.WriteInteger(section, "Data size", blocks.Records() + notes);
    }
}

} // namespace tv
