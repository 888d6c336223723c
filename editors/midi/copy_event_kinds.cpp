/*
 * Gives each listed event an index in one flat range, counts the song's events by that index and
 * turns the counts into list lines. The parts of the range adjoin: 4 standard kinds, 128
 * controllers up to 131, then 12 meta kinds up to 143. The index goes straight into ByKind, so a
 * new kind means moving the bases and kEventKinds together.
 */
#include "editors/midi/copy_event_kinds.h"

#include "core/names.h"
#include "core/song.h"
#include "platform/format.h"

namespace tv {
namespace {

// The order must match the numbers MetaKind returns.
constexpr std::array<const char*, 12> kMetaKindNames = {
    "Sequence Number", "Text",      "Copyright", "Track name",     "Instrument",    "Lyrics",
    "Marker",          "Cue Point", "Tempo",     "Time Signature", "Key Signature", "Other"};

// The order must match EventKindIndex. Each entry is used as a format string with the count as its
// one argument.
constexpr std::array<const char*, 4> kStandardKinds = {
    "Program change [%d]", "Pitch wheel [%d]", "Aftertouch (poly) [%d]", "Channel press [%d]"};
constexpr int kControllerBase = 4;
constexpr int kMetaBase = 132;

} // namespace

int MetaKind(uint8_t metaType) {
    switch (metaType) {
    case 0x51:
        return 8;
    case 0x58:
        return 9;
    case 0x59:
        return 10;
    default:
        // Types above 7 without a case of their own share the last kind, so 0x2F gives 11.
        return metaType <= 7 ? metaType : 11;
    }
}

int EventKindIndex(const TrackDataRec& ev) {
    switch (ev.Ctrl) {
    case kProgramChange:
        return 0;
    case kPitchBend:
        return 1;
    case kKeyPressure:
        return 2;
    case kChannelPressure:
        return 3;
    case kController:
        // The mask keeps the index between 4 and 131, clear of the meta kinds, even for a byte
        // above 127: 200 & 127 is 72 and gives 76.
        return kControllerBase + (ev.Note & 127);
    case kMeta:
        return kMetaBase + MetaKind(ev.Note);
    default:
        return -1;
    }
}

EventKindCounts CountEventKinds() {
    EventKindCounts counts;
    const SongGlobals& song = Song();
    for (int t = 1; t <= std::min(song.NumMidiTracks, 255); ++t)
        for (const TrackDataRec& ev : song.TrackInfo[static_cast<size_t>(t)].Data)
            if (const int kind = EventKindIndex(ev); kind >= 0)
                ++counts.ByKind[static_cast<size_t>(kind)];
    return counts;
}

std::vector<EventKindItem> EventKindItems(const EventKindCounts& counts) {
    const auto count = [&counts](int kind) { return counts.ByKind[size_t(kind)]; };
    std::vector<EventKindItem> items;
    // The headers are added even when no line follows them.
    items.push_back({"Standard MIDI events", -1});
    for (int kind = 0; kind < 4; ++kind)
        if (count(kind) > 0)
            items.push_back({Format(kStandardKinds[size_t(kind)], count(kind)), kind});
    items.push_back({"Controllers", -1});
    for (int n = 0; n < 128; ++n)
        if (const int object = kControllerBase + n; count(object) > 0)
            items.push_back({Format("%s [%d]", ControllerNames[size_t(n)], count(object)), object});
    items.push_back({"Meta events", -1});
    for (int k = 0; k < 12; ++k)
        if (const int object = kMetaBase + k; count(object) > 0)
            items.push_back({Format("%s [%d]", kMetaKindNames[size_t(k)], count(object)), object});
    return items;
}

} // namespace tv
