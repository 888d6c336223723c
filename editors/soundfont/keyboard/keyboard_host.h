// What the on-screen keyboard asks of the program (KeyboardHost, bound by the program) and of
// the SoundFont editor it sits in (KeyboardEditorSide, null outside the editor).
#pragma once
#include "engine/voice/voice_records.h"

#include <string>

namespace tv {

struct RPresetData;
struct RInstData;

class KeyboardHost {
public:
    virtual ~KeyboardHost() = default;
    // A song render runs: the keyboard does nothing meanwhile.
    virtual bool SongRenderRunning() = 0;
    // The live engine exists.
    virtual bool LiveExists() = 0;
    // Starts the live engine in the keyboard mode and waits, handling events, until it plays
    // (at most 1 s). False when it could not start (the engine has shown its own box).
    virtual bool StartLive() = 0;
    // The running engine sounds a note that carries no sound through the focused track's sound
    // (the main window started it for its keyboard).
    virtual bool LivePlaysTrackSound() = 0;
    virtual void PlayOneNote(const engine::TCreateWaveEx& sound, int midiChnl, int track,
                             int velocity, int note) = 0;
    virtual void KeyOff(int note) = 0;
    virtual bool IsNotePlaying(int note) = 0;
    // Stops a live engine that is not taking MIDI input and waits for it (at most 10 x 100 ms,
    // handling events).
    virtual void StopLive() = 0;
    // The main window's focused track (0: none) and the channel its notes take.
    virtual int FocusedTrack() = 0;
    virtual int TrackChannel(int track) = 0;
    // Panel 0 of the main window's status bar.
    virtual void ShowStatus(const std::string& text) = 0;
    // The program's settings file.
    virtual std::string IniFileName() = 0;
};

// The editor's side: its current preset and instrument, the grids' selection and check boxes
// and their information lines.
class KeyboardEditorSide {
public:
    virtual ~KeyboardEditorSide() = default;
    virtual bool EditorVisible() = 0;
    virtual RPresetData* CurrentPreset() = 0;
    virtual RInstData* CurrentInstrument() = 0;
    // The layers grid: selected layer (Xlayer), "Play all layers", "Play using global layer".
    virtual int SelectedLayer() = 0;
    virtual bool PlayAllLayers() = 0;
    virtual bool PlayUsingGlobalLayer() = 0;
    // The splits grid: selected split (Xsplit), "Play all splits", "Play using global split",
    // "Select split from keyboard (note and velocity)" and its SelectSplit.
    virtual int SelectedSplit() = 0;
    virtual bool PlayAllSplits() = 0;
    virtual bool PlayUsingGlobalSplit() = 0;
    virtual bool SelectSplitFromKeyboard() = 0;
    virtual void SelectSplit(int split) = 0;
    // The information line (stKeyInfo) of the layers grid (layers) or of the splits grid.
    virtual void ShowKeyInfo(const std::string& text, bool layers) = 0;
    // The editor's option "Middle C is C3".
    virtual bool MiddleC3() = 0;
};

} // namespace tv
