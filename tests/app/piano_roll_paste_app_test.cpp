// The roll's paste dialog inside the program: created over the roll, opened from the roll's
// popup, and the clipboard checked each time the program becomes active.
#include "app_fixture.h"

#include "app/main_window.h"
#include "app/windows/piano_roll_windows.h"
#include "core/song.h"
#include "editors/midi/ui/paste_pos_form.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/system_clipboard.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace tv::test {
namespace {

class PianoRollPasteApp : public ThreeTrackSongTest {};

TEST_F(PianoRollPasteApp, ActivationChecksTheClipboardAndThePopupOpensTheDialog) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    TPianoRollForm* roll = PianoRollOf(*main);
    ASSERT_NE(roll, nullptr);
    auto* paste = main->Windows.Get<TPastePosForm>();
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isVisible());

    SystemClipboard().SetText("Tonvale:Evnts=3|PPQN=96|0,144,60,100,96|");
    main->ApplicationEvents1Activate();
    EXPECT_EQ(roll->stClipboard->text(), "3 events");
    EXPECT_TRUE(roll->btnPasteNow->isEnabled());

    ASSERT_TRUE(roll->miPaste->isEnabled());
    roll->miPaste->trigger();
    Pump();
    EXPECT_TRUE(paste->isVisible());
    EXPECT_EQ(paste->windowTitle(), "Paste notes (Insert or Merge)");
    paste->btnCancel->click();
    EXPECT_FALSE(paste->isVisible());
    SystemClipboard().SetText("");
}

} // namespace
} // namespace tv::test
