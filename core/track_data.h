// One MIDI event of a track (TrackDataRec): a note is one record with its length; meta and
// SysEx events carry an index into the song object's pools.
#pragma once
#include <cstdint>
#include <type_traits>

namespace tv::engine {
struct ExtraEventRec; // render data of a note
struct NoteOffRec;    // a note's pending note-off during a render
} // namespace tv::engine

namespace tv {

// Status values stored in Ctrl.
enum : uint8_t {
    kNoteOn = 0x90,
    kKeyPressure = 0xA0,
    kController = 0xB0,
    kProgramChange = 0xC0,
    kChannelPressure = 0xD0,
    kPitchBend = 0xE0,
    kSysEx = 0xF0,
    kMeta = 0xFF,
};

struct TrackDataRec {
    int32_t When = 0; // absolute tick
    uint8_t Ctrl = 0; // status without channel
    uint8_t Note = 0; // key, controller, program, bend LSB or meta type
    int8_t Chnl = 0;  // 0..15; -1 for meta and SysEx
    uint8_t Vel = 0;  // velocity, value, bend MSB or per-type value
    uint16_t Trck = 0;
    bool Selected = false;
    bool Silent = false; // kept in the track but not sent
    union {
        engine::ExtraEventRec* E = nullptr; // render data of a note
        float BeatTime;                     // song time in seconds of a render's beat event
    };
    int32_t NLength = 0; // note length; SysEx byte count; 0 otherwise
    uint8_t WExclusiveClass = 0;
    union {
        uint32_t Pointr = 0; // pool index, program-list index, bend value
        int32_t Tempo;       // microseconds per quarter note of a tempo event
    };
    engine::NoteOffRec* NoteOffEvent = nullptr; // a note's pending note-off during a render

    bool operator==(const TrackDataRec& o) const {
        return When == o.When && Ctrl == o.Ctrl && Note == o.Note && Chnl == o.Chnl &&
               Vel == o.Vel && Trck == o.Trck && Selected == o.Selected && Silent == o.Silent &&
               E == o.E && NLength == o.NLength && WExclusiveClass == o.WExclusiveClass &&
               Pointr == o.Pointr && NoteOffEvent == o.NoteOffEvent;
    }
};

static_assert(std::is_trivially_copyable_v<TrackDataRec>);

// Events that carry a channel (notes, controllers, programs, pressure, pitch wheel).
inline bool IsChannelEvent(const TrackDataRec& ev) {
    return ev.Ctrl >= 0x80 && ev.Ctrl < kSysEx;
}

} // namespace tv
