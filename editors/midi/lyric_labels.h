// The lyrics lane of the multi-track copy window: one label per sung lyric event, held by
// (track, index, generation) so that a label notices when its track changed, and the edits a
// label makes: moving its lyric in time, changing its text, adding a lyric.
#pragma once
#include "editors/midi/midi_edit_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class TMidiIO;

// The meta type new lyrics get in a song that has none.
inline constexpr uint8_t kNewLyricsType = 5;

struct LyricLabel {
    EventRef Ref;
    int32_t When = 0;
    std::string Caption; // the trimmed text
};

// Every lyric event of the song's lyrics type whose text is sung (not empty, not a karaoke
// control text starting with '@' or '%'), track by track in event order.
std::vector<LyricLabel> CollectLyricLabels(const MidiEditModel& model, const TMidiIO& io);

// The label's left edge on the ruler.
int32_t LyricLabelX(int32_t when, double tickWidth);
// The tick of a lyric dragged by movedPx pixels: never before the song start.
int32_t DraggedLyricTick(int32_t when, int movedPx, double tickWidth);

// Moves the lyric to tick `when`, in its track's time order; the label's new reference, or the
// old one unchanged when refused (a render runs, the reference is stale).
bool MoveLyric(MidiEditModel& model, LyricLabel& label, int32_t when);
// Stores a new text for the lyric in the song's text pool (and the sung lyrics list).
bool SetLyricText(MidiEditModel& model, TMidiIO& io, const LyricLabel& label,
                  const std::string& text);
// Inserts a lyric meta event into track 1 at `when`; the song gets lyrics type 5 when it had
// none. False when refused or the text is empty.
bool AddLyric(MidiEditModel& model, TMidiIO& io, int32_t when, const std::string& text);

} // namespace tv
