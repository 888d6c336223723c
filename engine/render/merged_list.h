// The merged event list of a song render: every event of every playing track in tick order,
// plus what the render makes itself (one note-off per note, a beat event on every beat, a
// closing hold-pedal record and the end mark). The render loop walks it by index.
#pragma once
#include "core/track_data.h"
#include "engine/render_settings.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tv {
struct RPresetData;
}

namespace tv::engine {

// A note's note-off made by the render; NoteOn is the note it ends.
struct NoteOffRec : TrackDataRec {
    TrackDataRec* NoteOn = nullptr;
};

// Status values of the render's own records. A beat record holds its beat index in Pointr, its
// bar in NLength and its beat within the bar in Note.
enum : uint8_t {
    kNoteOff = 128,
    kBeat = 245,
    kEndMark = 246,
};
// Vel of the closing hold-pedal record (controller 64).
constexpr uint8_t kClosingPedal = 255;

using ChannelPresets = std::array<RPresetData*, 64>;
using ChannelFlags = std::array<bool, 64>;

// What the merge reads and writes besides the song's tracks.
struct MergeContext {
    const RenderSettings* Settings = nullptr;
    ChannelPresets* Presets = nullptr;
    ChannelFlags* ChannelHasNoteData = nullptr;
    // The preset a track plays for its program index (StartFindPreset).
    std::function<RPresetData*(int track, int prog)> FindPreset;
    // Counting-mode voice start of a note (loads the wave data it needs); may be empty.
    std::function<void(TrackDataRec* e, RPresetData* preset)> PrepareNote;
    std::function<void(const std::string&)> Status;
    // Entries of the song's beat-time table (sizes the list).
    int BeatTableEntries = 0;
    float SamplesPerTickFactor = 0; // samples per tick per microsecond per quarter
};

class TMergedList {
public:
    TMergedList() = default;
    ~TMergedList() = default;
    TMergedList(const TMergedList&) = delete;
    TMergedList& operator=(const TMergedList&) = delete;

    // Builds the list from the song's tracks; false when StopRequested ended it.
    bool Build(MergeContext& ctx);
    // Frees the render's own records and empties the list (ClearEventArray); the note-ons'
    // render data are freed through freeNote first.
    void Clear(const std::function<void(TrackDataRec*)>& freeNote = {});

    std::vector<TrackDataRec*> Events; // MergedEvents
    int32_t LastBarWhen = 0;           // bar start of the last beat event
    int32_t BeatsPerBar0 = 4;          // the song's bar size before the render
    int32_t FirstNoteTick = -1;        // first and last note-on met (-1 = none)
    int32_t LastNoteTick = -1;
    size_t Capacity = 0;

private:
    struct BeatState;
    void AddBeats(BeatState& b, int32_t tick);
    TrackDataRec& Own();

    std::vector<NoteOffRec> noteOffs_;
    std::deque<TrackDataRec> own_; // beats, closing records (stable addresses)
};

} // namespace tv::engine
