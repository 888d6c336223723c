// The MIDI edit model's host in the program: the workspace's render and live engine, its song
// document and its sound assignment.
#pragma once
#include "editors/midi/midi_edit_host.h"

namespace tv {

class Workspace;

class AppMidiEditHost final : public EditFlagsHost, public EditStateHost, public EditSoundHost {
public:
    explicit AppMidiEditHost(Workspace& ws) : ws_(ws) {}
    // The slices for the model; the views stay headless until the editors' windows bind them.
    MidiEditHost Slices();

    bool HasMidiFile() override;
    bool ArrFileOpen() override;
    void ArrHasChanged() override;
    bool RenderExists() override;
    bool LiveInputOn() override;
    void UpdatePool() override;
    void AskOverride() override;
    void AssignPreset(int track, int program) override;
    void ShowPreset(int track) override;

private:
    Workspace& ws_;
};

} // namespace tv
