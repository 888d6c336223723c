// The song's time commands of the roll's "Miscellaneous" page: the resolution (PPQN) changed
// in place, the tempos corrected for it, and the stretch of one track or of the whole song.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tv {

class MidiEditModel;

// Tempo values fit the file's 24-bit field.
inline constexpr int32_t kMinTempo = 1;
inline constexpr int32_t kMaxTempo = 16777215;
int32_t ClampTempo(double microsPerQuarter);

// The PPQN field: the song's resolution becomes ppqn (at least 1; the events keep their ticks,
// so the music is read anew). A change without an undo step. False when refused.
bool SetSongPPQN(MidiEditModel& model, int ppqn);

// "Change BPM accordingly" after a resolution change: every tempo value is scaled by
// PPQN / PPQNorig, the first becomes the current tempo (500000 without any) and PPQNorig
// follows PPQN. The current tempo to show, or none when the resolution did not change or the
// command was refused.
std::optional<int32_t> ChangeTempoForPPQN(MidiEditModel& model);

// The stretch amount's text without the locale: "1,5" reads as "1.5"; unreadable text is 0.
float ParseStretchAmount(const std::string& text);

struct StretchRequest {
    float Amount = 1;
    bool AllTracks = false; // "Apply to ALL tracks and Markers"
    bool ChangeBPM = false; // "Change BPM accordingly" (with all tracks only)
};
enum class StretchResult { Refused, Nothing, TooLong, Done };
// "Apply" of "Amount": every event's tick and every note's length times the amount on the
// edited track or on every track with the markers; with all tracks and the BPM the tempo
// values are divided by it. A stretch whose ticks would leave the 32-bit range is refused with
// a message (TooLong).
StretchResult StretchTracks(MidiEditModel& model, int editTrack, const StretchRequest& request);

} // namespace tv
