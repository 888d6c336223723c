// What the MIDI edit model needs of the program, in narrow slices: the change flags, whether a
// render or live input holds the tracks, the sound assignment, and the views that follow an
// edit. Every call has a headless default, so the model works without windows.
#pragma once

namespace tv {

// The song's files and change flags.
class EditFlagsHost {
public:
    virtual ~EditFlagsHost() = default;
    // A MIDI file is open (default: the song object exists).
    virtual bool HasMidiFile();
    // The song uses an arrangement file.
    virtual bool ArrFileOpen() { return false; }
    // The arrangement counts as changed (user markers).
    virtual void ArrHasChanged() {}
};

// Who else reads the tracks' event arrays: a song render keeps pointers into them, live MIDI
// input plays from them.
class EditStateHost {
public:
    virtual ~EditStateHost() = default;
    virtual bool RenderExists() { return false; }
    virtual bool LiveInputOn() { return false; }
};

// The sound assignment of the main window.
class EditSoundHost {
public:
    virtual ~EditSoundHost() = default;
    // Drops banks no track uses any more.
    virtual void UpdatePool() {}
    // The next sound assignment asks about overrides again.
    virtual void AskOverride() {}
    // Assigns the track's sounds again (program -1: every program of the track).
    virtual void AssignPreset(int /*track*/, int /*program*/) {}
    // Shows the track's current preset.
    virtual void ShowPreset(int /*track*/) {}
};

// The views that follow an edit.
class EditViewHost {
public:
    virtual ~EditViewHost() = default;
    // The controller lane shows the track.
    virtual void ShowInControllerLane(int /*track*/) {}
    // A track that has notes gets its mixer strip when it has none; the grid is repainted.
    virtual void EnsureMixerStrip(int /*track*/) {}
    virtual void RepaintGrid() {}
    // The Synth Rack recomputes its bar range.
    virtual void BarRangeChanged() {}
    // The event list rebuilds its rows for the track and selects the event (-1: none).
    virtual void RowsChanged(int /*track*/, int /*selectIndex*/) {}
    // The piano roll redraws (bar size, undo).
    virtual void RepaintRoll() {}
    // A track's undo depth changed (caption, "Undo" buttons, track combo).
    virtual void UndoDepthChanged(int /*track*/, int /*depth*/) {}
};

// The slices together; each points at a headless default until the program binds its own.
struct MidiEditHost {
    MidiEditHost();
    EditFlagsHost* Flags;
    EditStateHost* State;
    EditSoundHost* Sounds;
    EditViewHost* Views;
};

} // namespace tv
