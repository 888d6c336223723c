// A song of a few tracks for the MIDI edit model, with a host that records what the views
// were told and lets a test switch a render or live input on.
#pragma once
#include "editors/midi/midi_edit_model.h"
#include "tests/core/song_fixture.h"
#include "tests/support/scripted_ui.h"

#include <algorithm>
#include <vector>

namespace tv::test {

class RecordingViews : public EditViewHost {
public:
    void RowsChanged(int track, int selectIndex) override { rows.push_back({track, selectIndex}); }
    void UndoDepthChanged(int track, int depth) override { depths.push_back({track, depth}); }
    void RepaintRoll() override { ++rollRepaints; }
    std::vector<std::pair<int, int>> rows, depths;
    int rollRepaints = 0;
};

class SwitchableState : public EditStateHost {
public:
    bool RenderExists() override { return render; }
    bool LiveInputOn() override { return liveInput; }
    bool render = false, liveInput = false;
};

class MidiEditTest : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        EmptyMarkerList();
        Hooks().Document.MidiHasChanged = [this](bool c) { midiChanged.push_back(c); };
    }
    TrackEvents& Data(int t) { return T(t).Data; }
    std::vector<int32_t> Ticks(int t) {
        std::vector<int32_t> ticks;
        for (const auto& ev : Data(t))
            ticks.push_back(ev.When);
        return ticks;
    }
    bool InOrder(int t) {
        const auto ticks = Ticks(t);
        return std::is_sorted(ticks.begin(), ticks.end());
    }

    RecordingViews views;
    SwitchableState state;
    MidiEditHost host = [this] {
        MidiEditHost h;
        h.Views = &views;
        h.State = &state;
        return h;
    }();
    MidiEditModel model{host};
    ScriptedUi ui;
    std::vector<bool> midiChanged;
};

} // namespace tv::test
