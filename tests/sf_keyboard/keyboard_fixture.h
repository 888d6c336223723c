// The keyboard's window tests: one QApplication, a host that records what reaches the live
// engine, an editor side with its grids' choices, and the points of keys on the control.
#pragma once
#include "banks/sf2_model.h"
#include "editors/soundfont/keyboard/keyboard_form.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <set>
#include <string>
#include <vector>

namespace tv::test {

void EnsureKeyboardWindowApp();

class RecordingKeyboardHost : public KeyboardHost {
public:
    bool Render = false; // a song render runs
    bool Live = true;    // the live engine exists
    bool StartFails = false;
    bool TrackSound = true; // the engine was started for the main window's keyboard
    int Starts = 0, Stops = 0;
    std::vector<std::string> Played;           // "on 48 121", "off 48", "keyoff 48"
    std::vector<engine::TCreateWaveEx> Sounds; // of the note-ons
    std::set<int> Sounding;                    // what IsNotePlaying answers true for
    std::string Status;
    std::string Ini;

    bool SongRenderRunning() override { return Render; }
    bool LiveExists() override { return Live; }
    bool StartLive() override;
    bool LivePlaysTrackSound() override { return TrackSound; }
    void PlayOneNote(const engine::TCreateWaveEx& sound, int midiChnl, int track, int velocity,
                     int note) override;
    void KeyOff(int note) override { Played.push_back("keyoff " + std::to_string(note)); }
    bool IsNotePlaying(int note) override { return Sounding.contains(note); }
    void StopLive() override {
        ++Stops;
        Live = false;
    }
    int FocusedTrack() override { return 1; }
    int TrackChannel(int) override { return 3; }
    void ShowStatus(const std::string& text) override { Status = text; }
    std::string IniFileName() override { return Ini; }
};

class FakeEditorSide : public KeyboardEditorSide {
public:
    bool Visible = true;
    RPresetData* Preset = nullptr;
    RInstData* Instrument = nullptr;
    int Layer = 0, Split = 0;
    bool AllLayers = false, GlobalLayer = false, AllSplits = false, GlobalSplit = false;
    bool SelectFromKeyboard = false;
    bool C3 = true;
    std::vector<int> SelectedSplits;
    std::string Info;
    bool InfoOfLayers = false;

    bool EditorVisible() override { return Visible; }
    RPresetData* CurrentPreset() override { return Preset; }
    RInstData* CurrentInstrument() override { return Instrument; }
    int SelectedLayer() override { return Layer; }
    bool PlayAllLayers() override { return AllLayers; }
    bool PlayUsingGlobalLayer() override { return GlobalLayer; }
    int SelectedSplit() override { return Split; }
    bool PlayAllSplits() override { return AllSplits; }
    bool PlayUsingGlobalSplit() override { return GlobalSplit; }
    bool SelectSplitFromKeyboard() override { return SelectFromKeyboard; }
    void SelectSplit(int split) override { SelectedSplits.push_back(split); }
    void ShowKeyInfo(const std::string& text, bool layers) override {
        Info = text;
        InfoOfLayers = layers;
    }
    bool MiddleC3() override { return C3; }
};

// The middle of a key on the control: white keys low, black keys high.
QPoint KeyPoint(const QWidget& keys, int note);

class KeyboardTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureKeyboardWindowApp(); }
    void SetUp() override;
};

} // namespace tv::test
