// The piano roll with an edit model: a render the test switches on and off, undo depths that
// reach the roll as the program binds them, and scripted message boxes.
#pragma once
#include "editors/midi/midi_edit_model.h"
#include "tests/midi_edit_ui/piano_roll_fixture.h"
#include "tests/support/scripted_ui.h"

#include <memory>

namespace tv::test {

class FakeRender : public EditStateHost {
public:
    bool RenderExists() override { return render; }
    bool render = false;
};

class RollViews : public EditViewHost {
public:
    explicit RollViews(std::unique_ptr<TPianoRollForm>& roll) : roll_(roll) {}
    void UndoDepthChanged(int track, int depth) override {
        if (roll_) roll_->ShowUndoDepth(track, depth);
    }

private:
    std::unique_ptr<TPianoRollForm>& roll_;
};

class PianoRollEditTest : public PianoRollTest {
protected:
    FakeRender state;
    RollViews views{roll};
    MidiEditHost host = [this] {
        MidiEditHost h;
        h.State = &state;
        h.Views = &views;
        return h;
    }();
    MidiEditModel model{host};
    ScriptedUi ui;
};

} // namespace tv::test
