// The main window's settings written when it closes, in the order the settings file keeps
// them. Groups of windows that do not exist are left out, so their keys keep their values.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class MemIniFile;

// A tool window's place: docked (inside a page) or floating at left, top.
struct ToolWindowPlace {
    bool Docked = true;
    int Left = 0, Top = 0;
};

struct CloseSettings {
    // Main window.
    struct MixerPanel {
        bool Hidden = false; // the mixer splitter is collapsed
        int Width = 0;       // unscaled
    };
    std::optional<MixerPanel> Mixer;
    std::string MidiPath;
    int WindowState = 0; // 0 normal, 1 minimized, 2 maximized
    int Top = 0, Left = 0, Width = 0, Height = 0;
    float ScreenScale = 1.0f;
    std::optional<int> CurrentPage;
    std::optional<bool> AssignToAll;
    // Popup items of "Most recent": the first two are commands, the files follow.
    std::optional<std::vector<std::string>> MostRecentItems;
    struct MiniAllNotes {
        bool Shown = false; // down state of the mini-pianoroll button
        int Height = 0;     // scaled
        bool RangeOnly = false;
    };
    std::optional<MiniAllNotes> MiniPianoroll;
    std::optional<std::array<int, 5>> UserMixerValues;
    // The song: what "Last 2" and "Track" remember.
    std::string ArrFileName, MidiFileName;
    bool PreviewPlaying = false; // a file browser plays a preview
    int FocusedTrack = 0;

    // Synth Rack.
    struct Rack {
        bool FreezeVolumes = false;
        double LeftVolume = 1.0, RightVolume = 1.0;
        int CurrentSynthPage = 0;
    };
    std::optional<Rack> SynthRack;
    // [Floating tabs] "Synth", "Track edit", "VU meters", "More options".
    std::array<std::optional<ToolWindowPlace>, 4> Floating;
    // Track Edit's "Piano Hold (64)" and "Legato (68)" boxes.
    struct MutedControllers {
        bool NoPianoHold = false, NoLegato = false;
    };
    std::optional<MutedControllers> MutedCCs;
    // Piano roll: dark keys; track colours 1..255 when changed in this run.
    std::optional<bool> ShowDarkKeys;
    bool NewColors = false;
    std::vector<uint32_t> TrackColors;
    std::optional<bool> LyricsVisible;
    // Play list.
    struct Playlist {
        bool RememberFileSource = false;
        int FileSource = 2; // 0 the open file, 1 favourites, 2 folders
        int FavoritesHeight = 0;
    };
    std::optional<Playlist> PlayList;
    std::optional<int> EventsListWidth;
};

// Writes the settings into ini; asks "Do you want to save this color set?" when the colours
// changed. Nothing is saved to disk here.
void WriteCloseSettings(MemIniFile& ini, const CloseSettings& s);

} // namespace tv
