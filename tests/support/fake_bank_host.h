// Test fakes of the pool's and the sound assignment's hosts: scripted answers, and a record
// of every call the windows and other subsystems would have received.
#pragma once
#include "banks/assignment_host.h"
#include "banks/pool_host.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tv::test {

// Queries answer from public fields that a test sets beforehand, and commands only count. Stopping
// or starting a render also flips renderRunning, so the next RenderRunning call sees the effect.
class FakePoolHost : public PoolHost {
public:
    bool WarnRomSamples() override { return warnRom; }
    bool RenderRunning() override { return renderRunning; }
    void StopRender() override {
        ++stops;
        renderRunning = false;
    }
    void StartRender() override {
        ++starts;
        renderRunning = true;
    }
    // Adds up the requested time without sleeping, so tests run at full speed and can check the
    // total.
    void Pause(int ms) override { pausedMs += ms; }
    // Compares addresses only; the bank is not dereferenced.
    bool EditorInUse(const TSf2Riff* bank) override { return editorHolds.count(bank) > 0; }
    bool DefaultChooserOpen() override { return chooserOpen; }
    void ChooseDefaultSf2() override { ++chooserStarts; }

    bool warnRom = false;
    bool renderRunning = false;
    bool chooserOpen = false;
    int stops = 0, starts = 0, pausedMs = 0, chooserStarts = 0;
    std::set<const TSf2Riff*> editorHolds;
};

// One object plays all eight host roles, so calls through different slices share the same fields.
// All() hands out pointers to this object, which must therefore outlive the AssignmentHost it
// returns. Tests script the answers in the fields and read the recorded calls from them
// afterwards.
class FakeAssignmentHost : public AssignSongHost,
                           public AssignGridHost,
                           public PresetDisplayHost,
                           public AssignDialogHost,
                           public AssignRenderHost,
                           public AssignPluginHost,
                           public AssignOverrideHost,
                           public AssignPlayHost {
public:
    // Every slice of the assignment's host.
    AssignmentHost All() { return {this, this, this, this, this, this, this, this}; }
    bool HasArrangement() override { return hasArrangement; }
    bool FileLoading() override { return fileLoading; }
    bool PlayListRunning() override { return playListRunning; }
    TSf2Riff* SongBank() override { return songBank; }
    void ArrHasChanged() override { ++arrChanged; }

    int FocusedTrack() override { return focused; }
    bool IsTrackSelected(int track) override { return selected.count(track) > 0; }
    bool HasGridRow(int /*track*/) override { return true; }
    void RepaintGridRow(int track) override { repainted.push_back(track); }

    RPresetData* LayersPreset() override { return layers; }
    // The preset shown here is what LayersPreset returns next.
    void ShowLayersPreset(RPresetData* preset, int /*layer*/) override { layers = preset; }

    bool ChoosePreset(PresetChoice& choice) override {
        ++choosers;
        // An empty script acts as a cancelled chooser: the call is counted, but the choice stays
        // untouched.
        if (chooserAnswers.empty()) return false;
        PresetChoice answer = chooserAnswers.front();
        chooserAnswers.pop_front();
        choice.BankNum = answer.BankNum;
        choice.Preset = answer.Preset;
        // A scripted answer without a bank keeps the caller's bank, while the bank number and
        // preset are replaced in either case.
        if (answer.Bank) choice.Bank = answer.Bank;
        return true;
    }
    void OpenPresetChooser(int track) override { openedChooser.push_back(track); }

    Sf2DialogResult SoundFontDialog(const Sf2DialogRequest& request) override {
        dialogs.push_back(request);
        // Runs after the request is recorded and before the answer is read, so the callback can
        // change state, or dialogAnswer itself, as if events arrived while the dialog was open.
        if (whileDialog) whileDialog();
        return dialogAnswer;
    }
    AssignFileChoice AssignFileDialog(int track) override {
        assignDialogs.push_back(track);
        return assignChoice;
    }

    bool SongRenderRunning() override { return songRender; }
    void NewPreset(int track) override { newPresets.push_back(track); }

    bool VstRegistered(const std::string& file) override { return registered.count(file) > 0; }
    TVSTPlugin* AssignVstInstrument(int track, const std::string& file, int program) override {
        vstAssigned.push_back({track, program});
        // The file must be in registered, or at() throws; the call has been recorded by then.
        return registered.at(file);
    }
    bool AssignVstToAll() override { return vstToAll; }
    bool VstKnown(const TVSTPlugin* plugin) override { return knownVst.count(plugin) > 0; }
    void ShowVstEditor(int track) override { editorsShown.push_back(track); }

    OverrideAnswer Override(int track, int bank, int preset) override {
        // Without a script the bank and preset come back unchanged.
        return overrides ? overrides(track, bank, preset) : OverrideAnswer{0, bank, preset, {}};
    }

    void ResetPlayButtons() override { ++playButtonResets; }
    bool MidiInputOn() override { return midiInput; }
    void SwitchMidiInput() override { midiInput = !midiInput; }
    void EndPlayRequest() override { ++playRequestsEnded; }
    void PostPlayEnded() override { ++playEndedPosts; }

    bool hasArrangement = false, fileLoading = false, playListRunning = false;
    TSf2Riff* songBank = nullptr;
    int arrChanged = 0;
    int focused = 0;
    std::set<int> selected;
    std::vector<int> repainted;
    RPresetData* layers = nullptr;
    // Used up from the front, one per ChoosePreset call, unlike dialogAnswer and assignChoice,
    // which serve every call until changed.
    std::deque<PresetChoice> chooserAnswers;
    int choosers = 0;
    std::vector<int> openedChooser;
    std::vector<Sf2DialogRequest> dialogs;
    Sf2DialogResult dialogAnswer;
    std::function<void()> whileDialog;
    AssignFileChoice assignChoice;
    std::vector<int> assignDialogs;
    bool songRender = false;
    std::vector<int> newPresets;
    // Plugins by file name; the pointers are not owned, so the test keeps the plugins alive.
    std::map<std::string, TVSTPlugin*> registered;
    std::vector<std::pair<int, int>> vstAssigned; // track, program
    bool vstToAll = false;
    // Separate from registered: a plugin that VstKnown should accept must be added here as well,
    // since AssignVstInstrument does not do it.
    std::set<const TVSTPlugin*> knownVst;
    std::vector<int> editorsShown;
    std::function<OverrideAnswer(int, int, int)> overrides;
    int playButtonResets = 0, playRequestsEnded = 0, playEndedPosts = 0;
    // Toggled by SwitchMidiInput, so two switches restore the starting value.
    bool midiInput = false;
};

} // namespace tv::test
