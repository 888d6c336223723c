// "Organize tracks" as the user meets it: moves of the focused track, the channel order,
// restore, OK and Cancel, and the auto-order box in the settings file.
#include "editors/midi/ui/track_order_dialog.h"
#include "platform/ini_file.h"
#include "tests/midi_edit_ui/dialog_fixture.h"

#include <QCheckBox>
#include <QPushButton>

#include <filesystem>
#include <memory>

namespace tv::test {
namespace {

class TrackOrderDialogWindow : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        formOwner = std::make_unique<TOrgTracksForm>(model, ini);
        // The numbers are the channels of tracks 1 to 4, which are named A to D below. Two tracks
        // share channel 0, so sorting by channel also shows what happens to equal ones.
        Tracks({9, 0, -1, 0});
        for (int t = 1; t <= 4; ++t) {
            T(t).TrName = std::string(1, char('A' + t - 1));
            T(t).OrigTrack = uint16_t(t);
        }
        Form().Hooks.FocusedTrack = [this] { return focused; };
        // The form reports where the moved track went and the focus follows it, so the next click
        // moves the same track again. Zero or less leaves the focus alone.
        Form().Hooks.RebuildGrid = [this](int track) {
            ++rebuilds;
            if (track > 0) focused = track;
        };
        Form().Hooks.ArrHasChanged = [this] { ++arrChanges; };
    }
    std::string Names() {
        std::string names;
        for (int t = 1; t <= Song().NumMidiTracks; ++t)
            names += T(t).TrName;
        return names;
    }

    // A member initialiser, so the path is ready before SetUp hands it to the form.
    std::string ini = (std::filesystem::temp_directory_path() / "Tonvale.ini").string();
    TOrgTracksForm& Form() { return *formOwner; }

    std::unique_ptr<TOrgTracksForm> formOwner; // made once the application exists
    int focused = 1, rebuilds = 0, arrChanges = 0;
};

TEST_F(TrackOrderDialogWindow, MovesFollowTheFocusedTrackAndCancelPutsTheShowingBack) {
    Form().ShowOrder();
    EXPECT_FALSE(Form().isModal()); // the grid stays usable
    EXPECT_TRUE(Form().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(Form().btnRestore->isEnabled());
    Picture(Form(), "track-order-dialog");
    // A starts in focus on track 1: ABCD becomes BACD, then BCAD, and the focus ends on 3.
    Click(Form().btnDown);
    Click(Form().btnDown);
    EXPECT_EQ(Names(), "BCAD");
    EXPECT_EQ(focused, 3);
    EXPECT_TRUE(Form().btnRestore->isEnabled());
    Click(Form().btnUp);
    EXPECT_EQ(Names(), "BACD");
    Form().ShowOrder(); // "Track" again keeps the order of the first showing
    Click(Form().btnCancel);
    // Had the second ShowOrder taken a new starting order, Cancel would stop at BACD.
    EXPECT_EQ(Names(), "ABCD");
    EXPECT_EQ(focused, 1);
    // Moves alone do not report a changed arrangement, and Cancel has nothing left to report.
    EXPECT_EQ(arrChanges, 0);
    EXPECT_FALSE(Form().isVisible());
}

TEST_F(TrackOrderDialogWindow, ChannelOrderMarksAtOnceAndRestoreThenOkLeavesItUnchanged) {
    Form().ShowOrder();
    Click(Form().btnChannels);
    // Channels -1, 0, 0, 9 belong to C, B, D, A; B stays before D because equal channels keep
    // their order.
    EXPECT_EQ(Names(), "CBDA");
    EXPECT_EQ(arrChanges, 1);
    Click(Form().btnRestore);
    EXPECT_EQ(Names(), "ABCD");
    Click(Form().btnOK);
    // The count stays at 1: after Restore the order is that of the showing, so OK finds no change
    // to report.
    EXPECT_EQ(arrChanges, 1);

    Form().ShowOrder();
    // Focus on B, so one step down swaps it with C and OK reports the second change.
    focused = 2;
    Click(Form().btnDown);
    Click(Form().btnOK);
    EXPECT_EQ(Names(), "ACBD");
    EXPECT_EQ(arrChanges, 2);
}

TEST_F(TrackOrderDialogWindow, AnotherSongClosesItWithoutTouchingTheTracks) {
    Form().ShowOrder();
    Click(Form().btnDown);
    // The names change under the open dialog, whose saved order belongs to the old tracks. Putting
    // that order back now would shuffle the new ones and show up in EFGH.
    for (int t = 1; t <= 4; ++t)
        T(t).TrName = std::string(1, char('E' + t - 1)); // a new song
    Form().SongReplaced();
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(Names(), "EFGH");
    EXPECT_EQ(arrChanges, 0);
}

TEST_F(TrackOrderDialogWindow, AutoOrderBoxWritesTheSettingsFile) {
    Form().ShowOrder();
    EXPECT_FALSE(Form().AutoOrder());
    Click(Form().cbAutoOrder);
    // Read straight after the click: the box is stored at once, without waiting for OK.
    EXPECT_TRUE(MemIniFile(ini).ReadBool("Options", "Tracks auto order", false));
    EXPECT_TRUE(TOrgTracksForm(model, ini).cbAutoOrder->isChecked());
    EXPECT_FALSE(TOrgTracksForm(model, "").cbAutoOrder->isEnabled());
}

} // namespace
} // namespace tv::test
