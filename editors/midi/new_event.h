// The new-event dialog's work without its window: the event its pages describe, the standard
// lengths with "Dot", the controller values a choice presets and the defaults track 1 gives
// at a position (tempo, time and key signature in force there).
#pragma once
#include "core/track_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

enum class NewEventPage { Note, Aftertouch, Controller, Program, Meta };
// The "META" page's radio buttons; the text kinds carry their meta type.
enum class NewMetaKind {
    Text = 1,
    Copyright = 2,
    TrackName = 3,
    Instrument = 4,
    Lyrics = 5,
    Marker = 6,
    Tempo = 81,
    TimeSignature = 88,
    KeySignature = 89,
};

struct NewEventValues {
    NewEventPage Page = NewEventPage::Note;
    int32_t When = 0;
    int Note = 60; // key; aftertouch key; controller; program
    int Vel = 100; // velocity; aftertouch value; controller value
    int32_t Length = 0;
    NewMetaKind Meta = NewMetaKind::Text;
    uint32_t TextIndex = 0; // the pooled text of a text kind
    int TempoBpm = 100;
    int Numerator = 4, Denominator = 4;
    int KeyTonic = 0; // 0 "C" .. 11 "B"
    bool Minor = false;
};

// The event "Add" inserts on a track of the given channel.
TrackDataRec MakeNewEvent(const NewEventValues& v, int track, int8_t channel);
// A meta kind that asks for a text first.
bool IsTextMeta(NewMetaKind kind);
// The piano roll's twelve standard lengths ("1/4  (96)", ticks) for a resolution.
std::vector<std::pair<std::string, int32_t>> StandardLengths(int32_t ppqn);
// A standard length, dotted: round(ticks × 1.5).
int32_t StandardLength(int32_t ticks, bool dotted);
// The value a controller choice presets: 64 for balance and pan, 100 for volume and
// expression, else the current value.
int PresetControllerValue(int controller, int current);
// The packed time signature of numerator and a denominator of 1..1024 (a power of two).
uint32_t PackTimeSignature(int numerator, int denominator);

// What track 1's events up to a tick set (the last of each kind wins).
struct TrackOneDefaults {
    std::optional<int> TempoBpm;
    std::optional<uint32_t> TimeSignature;
    std::optional<uint32_t> KeySignature;
};
TrackOneDefaults ScanTrackOne(const std::vector<TrackDataRec>& events, int32_t upTo);

} // namespace tv
