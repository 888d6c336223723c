// The plain-text form in which the piano roll puts copied events on the clipboard, so that they
// travel between two running programs and into text tools:
// "Tonvale:Evnts=<count>|PPQN=<ppqn>|" then "When,Ctrl,Note,Vel,NLength|" per event. The older
// "Tonvale:Notes=" form carries "When,Note,Vel,NLength|" per note and is read, never written.
#pragma once
#include "core/song_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kClipNotesPrefix = "Tonvale:Notes=";  // version 1
inline constexpr std::string_view kClipEventsPrefix = "Tonvale:Evnts="; // version 2
// A longer text is foreign: no copy of the program writes that much.
inline constexpr size_t kMaxClipboardText = size_t{16} << 20;

// The text of the events (Vel as the file holds it) at the song's PPQN.
std::string ClipboardTextOf(const TrackEvents& events, int32_t ppqn);

// The version (1 or 2; 0 for a foreign text) and the count the header announces, read from the
// digits among the five characters after the prefix.
struct ClipboardHeader {
    int Version = 0;
    int Count = 0;
};
ClipboardHeader ReadClipboardHeader(std::string_view text);

// The events of a text and its PPQN (songPpqn when the header gives 0). Only whole groups of
// sane values are taken: a channel-voice status, note and value 0..127, a tick and length not
// below 0 and a note at least one tick long; the rest is dropped. A foreign text gives none.
struct ClipboardEvents {
    TrackEvents Events;
    int32_t Ppqn = 0;
};
ClipboardEvents ParseClipboardText(std::string_view text, int32_t songPpqn);

// A tick or length of a text written at fromPpqn in the song's PPQN: rounded half to even and
// kept within 0..2^31-1.
int32_t RescaleTicks(int32_t value, int32_t songPpqn, int32_t fromPpqn);

} // namespace tv
