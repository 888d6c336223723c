// A MIDI input recording taken into the song: the millisecond-stamped events of each recorded
// channel become track events with note lengths, converted with one tempo, placed so that the
// first recorded note-on lands at a chosen bar (or after the target tracks' last bar), and
// put into track channel + 1 by replacing, appending or mixing.
#pragma once
#include "editors/midi/midi_edit_model.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// One recorded input event: status (0x80 note-off, 0x90 note-on, 0xA0 .. 0xE0), data bytes and
// the input's time stamp.
struct RecordedEvent {
    uint8_t Status = 0;
    uint8_t Note = 0;
    uint8_t Vel = 0;
    uint32_t TimeMs = 0;
};
using RecordedLists = std::array<std::vector<RecordedEvent>, 16>;

// One line of the dialog's check list: "%2d: %d" (channel, events) for each channel that
// recorded events, in channel order.
struct RecordedLine {
    int Channel = 0;
    std::string Text;
};
std::vector<RecordedLine> RecordedLines(const RecordedLists& lists);

enum class RecordingUse { Replace, Append, Mix };

struct RecordingChoice {
    std::array<bool, 16> Taken{}; // the checked channels
    RecordingUse Use = RecordingUse::Replace;
    int AtBar = 1; // where the first recorded note-on lands, unless appending
};

// The recorded events of one channel as track events, shifted by shift ticks (times before 0
// go to 0), msToTicks ticks per millisecond from t0. Note-offs become the lengths of the
// earliest open note-on of their key (at least 1); unclosed notes keep length 0.
TrackEvents ConvertChannel(const std::vector<RecordedEvent>& events, int channel, uint32_t t0,
                           double msToTicks, int32_t shift);

// Takes the chosen channels into tracks 1..16 (each touched track gets an undo step first; a
// track beyond the song's MIDI tracks is skipped with a log line) and analyses the song again.
// A tempo of 0 becomes 500000. The lists are emptied whatever happened. False when editing was
// refused.
bool UseRecording(MidiEditModel& model, RecordedLists& lists, const RecordingChoice& choice);

} // namespace tv
