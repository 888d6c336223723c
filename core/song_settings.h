// The song-level values an arrangement keeps besides the tracks: master volumes, mixer and
// effect state, voice limit, tempo factor, automation, user markers, piano-roll scale, play
// region and loop, alternatives, the override file and the effect chains. The windows bind
// their controls to one SongSettings; the arrangement writer and reader go through it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// One automation point: a tick and an integer (volume lists) or a float (tempo list).
struct TAutoPar {
    int32_t When = 0;
    union {
        int32_t IValue = 0;
        float SValue;
    };
    bool operator==(const TAutoPar& o) const { return When == o.When && IValue == o.IValue; }
};
using TAutoList = std::vector<TAutoPar>;

// A marker the user set (kept in the marker list as mrtUser).
struct UserMarker {
    std::string Txt;
    int32_t When = 0;
    bool operator==(const UserMarker&) const = default;
};

// One effect of a VST effect chain as stored.
struct EffectEntry {
    std::string Name;     // shown name; an effect without one is not stored
    int32_t Instance = 1; // instance number among the open instances of the library
    std::string FileName; // plug-in library
    bool Active = false;  // chk
    int32_t Program = 0;
    bool Replace = false;
    int32_t Left = 0, Top = 0; // editor position
    bool Visible = false;      // editor shown
    int32_t MixVal = 50;       // wet percent
    bool operator==(const EffectEntry&) const = default;
};
using EffectChain = std::vector<EffectEntry>;

constexpr int kNumVstBuses = 16;

struct SongSettings {
    // Synth Rack volumes (1.0 = unity) and their modes.
    double MasterVolL = 1.0, MasterVolR = 1.0;
    bool SyncLRVol = true;     // left/right coupling check box
    bool SyncLRVolMode = true; // "keep both sides at the same level" menu command
    int32_t LogVolMode = 0;    // logarithmic-volume button state
    int32_t MixerState = 0;    // 0 Volume, 1 Pan, 2 Vel dynamics, 3 Transpose, 4 all, 5 LP filter
    bool BypassAll = false;
    int32_t VoiceLimit = -1;      // -1 = no limit
    int32_t ReleaseEnvDecay = -1; // release-decay slope index; -1 = the program's option stays
    float BPMFactor = 1.0f;       // tempo factor of the play controls; 0 = none

    // Automation: saved only after a new one was recorded.
    TAutoList VolAutoL, VolAutoR, BPMAuto;
    bool NewVolAuto = false, NewBPMAuto = false;

    std::vector<UserMarker> UserMarkers;

    // Piano roll.
    std::string MelodicScale;  // scale-mode choice text
    int32_t ScaleKey = -1;     // scale-root choice index; -1 = not stored
    int32_t HorzPosition = -1; // scroll positions (written by the piano roll); -1 = default
    int32_t VertPosition = -1;
    bool MiniPianorollRange = false; // "Show note range only"

    // Play region and loop.
    int32_t MarkerStartAt = 0, MarkerStopAt = 0; // marker choice indexes
    std::string StartMarkerName, StopMarkerName; // older files name the markers instead
    bool UseMarkers = true;
    int32_t StartBar = 1, StartBeat = 1, StopBar = 1, StopBeat = 1;
    bool HasStop = false; // a stop position different from the start is set
    bool Loop = false;
    int32_t LoopCount = 0;
    bool LoopContinue = false;
    bool LoopStartPos = true;

    std::vector<std::string> Alternatives; // alternative arrangement paths
    std::string OverridePath;              // override file in use

    // Effect chains: pre-processing ("VST Main X Effects"), main bus, buses 1..16.
    EffectChain PreProcChain;
    int32_t PreProcUseMode = 0; // 1 speakers, 2 file, 0 both
    EffectChain MainBusChain;
    std::array<EffectChain, kNumVstBuses> BusChains;

    int32_t SelectedTrack = 1; // focused track of the grid; 0 = none

    bool operator==(const SongSettings&) const = default;
};

} // namespace tv
