// The event kinds of the multi-track copy window's "show" list: how many events of each kind
// the song holds, the list's lines, and which kinds the user wants shown and selected.
#pragma once
#include "core/track_data.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// A kind's index: 0 program change, 1 pitch wheel, 2 polyphonic aftertouch, 3 channel
// pressure, 4 + n controller n, 132 + k meta kind k; -1 for kinds the list never holds (notes,
// SysEx).
int EventKindIndex(const TrackDataRec& ev);
// Meta kinds 0-7 are the meta types 0-7, 8 tempo, 9 time signature, 10 key signature, 11 other.
int MetaKind(uint8_t metaType);
constexpr int kEventKinds = 144;

struct EventKindCounts {
    std::array<int32_t, kEventKinds> ByKind{};
    bool operator==(const EventKindCounts&) const = default;
};
// Counts the kinds in every MIDI track of the song.
EventKindCounts CountEventKinds();

struct EventKindItem {
    std::string Text;
    int Kind = -1; // -1 for a header line
};
// The list's lines: the three headers and one line per kind the song holds.
std::vector<EventKindItem> EventKindItems(const EventKindCounts& counts);

// Which kinds are shown (all at first); kinds outside the list always count as shown.
class EventKindShow {
public:
    EventKindShow() { shown_.fill(true); }
    bool Shown(const TrackDataRec& ev) const {
        const int kind = EventKindIndex(ev);
        return kind < 0 || shown_[static_cast<size_t>(kind)];
    }
    bool KindShown(int kind) const {
        return kind < 0 || kind >= kEventKinds || shown_[static_cast<size_t>(kind)];
    }
    void Set(int kind, bool shown) {
        if (kind >= 0 && kind < kEventKinds) shown_[static_cast<size_t>(kind)] = shown;
    }

private:
    std::array<bool, kEventKinds> shown_{};
};

} // namespace tv
