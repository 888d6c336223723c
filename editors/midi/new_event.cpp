/*
 * Builds one track record from a set of entered values, and reads back the settings that earlier
 * records put in force. MakeNewEvent fills the fields its page needs; on the meta page IsTextMeta
 * decides between a text index and a computed value. ScanTrackOne hands signatures back in their
 * packed form but tempo as beats per minute. Nothing here keeps state or changes a track, so
 * inserting the record is left to the caller.
 */
#include "editors/midi/new_event.h"

#include "editors/midi/key_signature_table.h"
#include "platform/format.h"

#include <algorithm>
#include <cmath>

namespace tv {

bool IsTextMeta(NewMetaKind kind) {
    return int(kind) >= 1 && int(kind) <= 6;
}

std::vector<std::pair<std::string, int32_t>> StandardLengths(int32_t ppqn) {
    struct Entry {
        const char* Text;
        double Quarters;
    };
    static constexpr Entry kEntries[] = {
        {"1/1  (%d)", 4},       {"1/2  (%d)", 2},       {"1/3  (%d)", 1.33333},
        {"1/4  (%d)", 1},       {"1/6  (%d)", 0.6667},  {"1/8  (%d)", 0.5},
        {"1/12 (%d)", 0.33333}, {"1/16 (%d)", 0.25},    {"1/24 (%d)", 0.166667},
        {"1/32 (%d)", 0.125},   {"1/48 (%d)", 0.08333}, {"1/64 (%d)", 0.0625},
    };
    std::vector<std::pair<std::string, int32_t>> out;
    for (const Entry& e : kEntries) {
        // The thirds are decimal approximations, so rounding is what lands them on whole ticks:
        // 1/3 at 96 ticks per quarter is 127.99968, which truncation would make 127 instead of
        // 128.
        const auto ticks = int32_t(std::lround(ppqn * e.Quarters));
        out.emplace_back(Format(e.Text, ticks), ticks);
    }
    return out;
}

int32_t StandardLength(int32_t ticks, bool dotted) {
    return dotted ? int32_t(std::lround(ticks * 1.5)) : ticks;
}

int PresetControllerValue(int controller, int current) {
    if (controller == 8 || controller == 10) return 64;
    if (controller == 7 || controller == 11) return 100;
    return current;
}

uint32_t PackTimeSignature(int numerator, int denominator) {
    uint32_t exponent = 0;
    // The denominator is stored as its power of two, so 6/8 packs as 0x06030000. One that is no
    // power of two takes the next higher, 5 giving exponent 3, and the exponent stops at 10.
    while (exponent < 10 && (1 << exponent) < denominator)
        ++exponent;
    return uint32_t(std::clamp(numerator, 0, 255)) << 24 | exponent << 16;
}

TrackDataRec MakeNewEvent(const NewEventValues& v, int track, int8_t channel) {
    TrackDataRec ev;
    ev.When = v.When;
    ev.Chnl = channel;
    ev.Trck = uint16_t(track);
    const auto byte = [](int value) { return uint8_t(std::clamp(value, 0, 127)); };
    switch (v.Page) {
    case NewEventPage::Note:
        ev.Ctrl = kNoteOn;
        ev.Note = byte(v.Note);
        ev.NLength = std::max(v.Length, 0);
        // MIDI treats a note-on with velocity 0 as a note-off, so a note gets at least 1.
        ev.Vel = std::max<uint8_t>(byte(v.Vel), 1);
        break;
    case NewEventPage::Aftertouch:
        ev.Ctrl = kKeyPressure;
        ev.Note = byte(v.Note);
        ev.Vel = byte(v.Vel);
        break;
    case NewEventPage::Controller:
        ev.Ctrl = kController;
        ev.Note = byte(v.Note);
        ev.Vel = byte(v.Vel);
        break;
    case NewEventPage::Program:
        ev.Ctrl = kProgramChange;
        ev.Note = byte(v.Note);
        break;
    case NewEventPage::Meta:
        ev.Ctrl = kMeta;
        ev.Note = uint8_t(v.Meta);
        if (IsTextMeta(v.Meta)) {
            ev.Pointr = v.TextIndex;
        } else if (v.Meta == NewMetaKind::Tempo) {
            // Tempo is held as microseconds per quarter note: 120 becomes 500000. The floor of 1
            // keeps a zero out of the division.
            ev.Tempo = int32_t(std::lround(60000000.0 / std::max(v.TempoBpm, 1)));
        } else if (v.Meta == NewMetaKind::TimeSignature) {
            ev.Pointr = PackTimeSignature(v.Numerator, v.Denominator);
        } else {
            ev.Pointr = uint32_t(uint8_t(KeySignatureOf(v.KeyTonic, v.Minor))) << 24 |
                        uint32_t(v.Minor ? 1 : 0) << 16;
        }
        break;
    }
    return ev;
}

TrackOneDefaults ScanTrackOne(const std::vector<TrackDataRec>& events, int32_t upTo) {
    TrackOneDefaults d;
    for (const TrackDataRec& ev : events) {
        // Stopping here relies on the events being in tick order; those at upTo itself still
        // count.
        if (ev.When > upTo) break;
        if (ev.Ctrl != kMeta) continue;
        if (ev.Note == 81 && ev.Tempo > 0)
            d.TempoBpm = int(std::lround(60000000.0 / ev.Tempo));
        else if (ev.Note == 88)
            d.TimeSignature = ev.Pointr;
        else if (ev.Note == 89)
            d.KeySignature = ev.Pointr;
    }
    return d;
}

} // namespace tv
