// "Organize tracks" as the user meets it: moves of the focused track, the channel order,
// restore, OK and Cancel, and the auto-order box in the settings file.
#include "editors/midi/ui/track_order_dialog.h"
#include "platform/ini_file.h"
#include "tests/midi_edit_ui/dialog_fixture.h"

#include <QCheckBox>
#include <QPushButton>

#include <filesystem>

namespace tv::test {
namespace {

class TrackOrderDialogWindow : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Tracks({9, 0, -1, 0});
        for (int t = 1; t <= 4; ++t) {
            T(t).TrName = std::string(1, char('A' + t - 1));
            T(t).OrigTrack = uint16_t(t);
        }
        form.Hooks.FocusedTrack = [this] { return focused; };
        form.Hooks.RebuildGrid = [this](int track) {
            ++rebuilds;
            if (track > 0) focused = track;
        };
        form.Hooks.ArrHasChanged = [this] { ++arrChanges; };
    }
    std::string Names() {
        std::string names;
        for (int t = 1; t <= Song().NumMidiTracks; ++t)
            names += T(t).TrName;
        return names;
    }

    std::string ini = (std::filesystem::temp_directory_path() / "Tonvale.ini").string();
    TOrgTracksForm form{model, ini};
    int focused = 1, rebuilds = 0, arrChanges = 0;
};

TEST_F(TrackOrderDialogWindow, MovesFollowTheFocusedTrackAndCancelPutsTheShowingBack) {
    form.ShowOrder();
    EXPECT_FALSE(form.isModal()); // the grid stays usable
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.btnRestore->isEnabled());
    Picture(form, "track-order-dialog");
    Click(form.btnDown);
    Click(form.btnDown);
    EXPECT_EQ(Names(), "BCAD");
    EXPECT_EQ(focused, 3);
    EXPECT_TRUE(form.btnRestore->isEnabled());
    Click(form.btnUp);
    EXPECT_EQ(Names(), "BACD");
    Click(form.btnCancel);
    EXPECT_EQ(Names(), "ABCD");
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(arrChanges, 0);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(TrackOrderDialogWindow, ChannelOrderMarksAtOnceAndRestoreThenOkLeavesItUnchanged) {
    form.ShowOrder();
    Click(form.btnChannels);
    EXPECT_EQ(Names(), "CBDA");
    EXPECT_EQ(arrChanges, 1);
    Click(form.btnRestore);
    EXPECT_EQ(Names(), "ABCD");
    Click(form.btnOK);
    EXPECT_EQ(arrChanges, 1);

    form.ShowOrder();
    focused = 2;
    Click(form.btnDown);
    Click(form.btnOK);
    EXPECT_EQ(Names(), "ACBD");
    EXPECT_EQ(arrChanges, 2);
}

TEST_F(TrackOrderDialogWindow, AutoOrderBoxWritesTheSettingsFile) {
    form.ShowOrder();
    EXPECT_FALSE(form.AutoOrder());
    Click(form.cbAutoOrder);
    EXPECT_TRUE(MemIniFile(ini).ReadBool("Options", "Tracks auto order", false));
    EXPECT_TRUE(TOrgTracksForm(model, ini).cbAutoOrder->isChecked());
    EXPECT_FALSE(TOrgTracksForm(model, "").cbAutoOrder->isEnabled());
}

} // namespace
} // namespace tv::test
