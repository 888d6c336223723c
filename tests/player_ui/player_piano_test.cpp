// The player piano: keys lit from the follow thread's arrays, the track list and its rules, and
// the fading hint with its timing stepped tick by tick.
#include "core/common.h"
#include "core/song.h"
#include "platform/ini_file.h"
#include "player/hint_fade.h"
#include "player/ui/message_hint.h"
#include "player/ui/piano_keyboard.h"
#include "player/ui/player_piano_form.h"
#include "tests/player_ui/window_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tv {
namespace {

using Look = PianoKeyboard::Look;

// Steps the window through its work by hand. Notes go into Keys with NoteOn and NoteOff, as the
// follow thread would write them; KeysRefresh, called directly or posted and then delivered by
// Pump, carries them over to LiveNotes and the drawn keys. The tests read both sides, since a key
// released in one but not in the other would be wrong. The hint's fade is likewise driven tick by
// tick instead of by its timer. Song and Common are global, so the fixture resets the tracks after
// each test and removes the ini file before it.
class PlayerPiano : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsurePlayerWindowApp(); }
    void SetUp() override {
        Common().IniFileName = std::string(std::getenv("HOME")) + "/Tonvale.ini";
        // "Select all", "Show More" and the hidden hint are stored here; a file left by an earlier
        // test would change how the next form starts.
        std::remove(Common().IniFileName.c_str());
    }
    void TearDown() override { Tracks(0); }
    // n MIDI tracks on channel t - 1; those in noChannel have none.
    static void Tracks(int n, std::initializer_list<int> noChannel = {}) {
        SongGlobals& song = Song();
        song.NumTracks = song.NumMidiTracks = n;
        // Goes through entries 1 to 255 and not just n, so a shorter list leaves no channel or
        // selection behind from a longer one. Channels wrap after 16: track 17 is on channel 0
        // again.
        for (int t = 1; t < 256; ++t) {
            TrackInfoRec& ti = song.TrackInfo[size_t(t)];
            ti.MidiChnl = int8_t(t <= n ? (t - 1) % 16 : -1);
            ti.TrName = "Track" + std::to_string(t);
            ti.Selected = false;
        }
        // Runs after the loop, which has just given these tracks a channel.
        for (int t : noChannel)
            song.TrackInfo[size_t(t)].MidiChnl = -1;
    }
    static void Pump() { QApplication::processEvents(); }
};

TEST_F(PlayerPiano, KeyHeldByTwoTracksShowsRainbowUntilItsLastNoteEnds) {
    TSKeyboardForm piano;
    piano.Keys.Tracks[2] = piano.Keys.Tracks[3] = true;
    piano.Keys.NoteOn(2, 60);
    piano.Keys.NoteOn(3, 60);
    piano.Keys.NoteOn(5, 62); // track 5 is not shown
    piano.PostKeysRefresh(false);
    EXPECT_EQ(piano.LiveNotes[60], 0); // handled in the window thread, later
    Pump();
    // Both tracks hold key 60, and the later NoteOn, from track 3, is the one LiveNotes names.
    EXPECT_EQ(piano.LiveNotes[60], 3);
    EXPECT_EQ(piano.pbKeyboard->KeyLook(60), Look::Rainbow);
    EXPECT_EQ(piano.pbKeyboard->KeyLook(62), Look::Up);
    EXPECT_EQ(piano.RedrawnKeys(), std::vector<int>{60});

    // Track 2 still holds the key, so it stays lit. LiveNotes keeps the 3 of the track that let
    // go, and just the look drops from rainbow to a single colour.
    piano.Keys.NoteOff(3, 60);
    piano.KeysRefresh(false);
    EXPECT_EQ(piano.LiveNotes[60], 3);
    EXPECT_TRUE(piano.RedrawnKeys().empty()); // the holder did not change
    EXPECT_EQ(piano.pbKeyboard->KeyLook(60), Look::Colour);
    piano.Keys.NoteOff(2, 60);
    piano.KeysRefresh(false);
    EXPECT_EQ(piano.LiveNotes[60], 0);
    EXPECT_EQ(piano.pbKeyboard->KeyLook(60), Look::Up);
    EXPECT_EQ(piano.RedrawnKeys(), std::vector<int>{60});

    piano.Keys.NoteOn(2, 40);
    piano.KeysRefresh(false);
    // With true the refresh lets go of key 40 although no NoteOff came. The count in Keys has to
    // return to 0 along with the window's LiveNotes.
    piano.PostKeysRefresh(true);
    Pump();
    EXPECT_EQ(piano.LiveNotes[40], 0);
    EXPECT_EQ(piano.Keys.LiveNotesNumOn[40].load(), 0);
}

TEST_F(PlayerPiano, UntickingATrackReleasesExactlyItsKeys) {
    Tracks(3);
    TSKeyboardForm piano;
    piano.CreateTrackList();
    piano.btnCheckAll->click();
    piano.Keys.NoteOn(1, 60);
    piano.Keys.NoteOn(2, 64);
    piano.Keys.NoteOn(2, 67);
    piano.Keys.NoteOn(3, 70);
    piano.KeysRefresh(false);
    // Row 1 is track 2, since rows count from 0 and tracks from 1. No refresh follows, so the tick
    // itself must release keys 64 and 67 and leave those of tracks 1 and 3 alone.
    piano.clbTracks->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(piano.Keys.Tracks[2].load());
    EXPECT_EQ(piano.LiveNotes[64], 0);
    EXPECT_EQ(piano.LiveNotes[67], 0);
    // The entry in Keys is cleared too, not just the window's copy of it.
    EXPECT_EQ(piano.Keys.LiveNotes1[67].load(), 0);
    EXPECT_EQ(piano.LiveNotes[60], 1);
    EXPECT_EQ(piano.LiveNotes[70], 3);
    piano.Keys.NoteOn(2, 50); // not shown any more
    EXPECT_EQ(piano.Keys.LiveNotes1[50].load(), 0);

    piano.btnClearAll->click();
    EXPECT_FALSE(piano.Keys.Tracks[1].load());
    EXPECT_EQ(piano.LiveNotes[60], 0);
    EXPECT_EQ(piano.LiveNotes[70], 0);
}

TEST_F(PlayerPiano, TrackListTextsStatesAndColumns) {
    struct Case {
        // One and four tracks fit one column, while five already take three. 23 and 24 lie on
        // either side of the step from six columns to seven.
        int tracks, columns;
    } cases[] = {{1, 1}, {4, 1}, {5, 3}, {8, 3}, {10, 4}, {12, 4}, {16, 5}, {23, 6}, {24, 7}};
    for (const Case& c : cases) {
        Tracks(c.tracks);
        TSKeyboardForm piano;
        piano.CreateTrackList();
        EXPECT_EQ(piano.Columns(), c.columns) << c.tracks;
        EXPECT_EQ(piano.clbTracks->count(), c.tracks);
    }

    Tracks(4, {3});
    Song().TrackInfo[2].Selected = true;
    TSKeyboardForm piano;
    piano.CreateTrackList();
    EXPECT_EQ(piano.clbTracks->item(0)->text(), "1 - Track1");
    EXPECT_FALSE(piano.clbTracks->item(2)->flags() & Qt::ItemIsEnabled); // no channel
    EXPECT_TRUE(piano.clbTracks->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(piano.clbTracks->item(1)->checkState(), Qt::Checked); // from Selected
    EXPECT_EQ(piano.clbTracks->item(0)->checkState(), Qt::Unchecked);
    // The tick set from Selected must reach Keys as well: NoteOn drops the notes of a track whose
    // flag is off.
    EXPECT_TRUE(piano.Keys.Tracks[2].load());

    // "Always play all" by the user: stored, and every enabled track ticked.
    piano.cbSelectAll->click();
    EXPECT_TRUE(DirectIniFile(Common().IniFileName).ReadBool("Player Piano", "Select all", false));
    EXPECT_EQ(piano.clbTracks->item(0)->checkState(), Qt::Checked);
    // Row 2 is track 3, which has no channel; the click passes over its disabled row.
    EXPECT_EQ(piano.clbTracks->item(2)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(piano.Keys.Tracks[4].load());

    // The next list starts with every track ticked, the box following after the posted call.
    TSKeyboardForm next;
    next.CreateTrackList();
    // The same track without a channel is ticked here, unlike after the click above: a list
    // created with the stored switch ticks its row too.
    EXPECT_EQ(next.clbTracks->item(2)->checkState(), Qt::Checked);
    EXPECT_FALSE(next.cbSelectAll->isChecked());
    Pump();
    EXPECT_TRUE(next.cbSelectAll->isChecked());
}

TEST_F(PlayerPiano, MoreOrLessIsStoredAndKeyColoursShowTheirHint) {
    Tracks(2);
    TSKeyboardForm piano;
    piano.show();
    EXPECT_FALSE(piano.ShowsMore());
    EXPECT_EQ(piano.height(), TSKeyboardForm::kLessHeight);
    piano.btnMoreOrLess->click();
    EXPECT_TRUE(piano.ShowsMore());
    EXPECT_EQ(piano.btnMoreOrLess->text(), "Less");
    EXPECT_EQ(piano.height(), TSKeyboardForm::kMoreHeight);
    EXPECT_TRUE(DirectIniFile(Common().IniFileName).ReadBool("Player Piano", "Show More", false));
    TSKeyboardForm next;
    // The new form gets its state from the ini file, as the two forms share nothing else that
    // holds it.
    next.CreateTrackList();
    EXPECT_TRUE(next.ShowsMore());

    piano.NoteClrClick(TSKeyboardForm::ncBlue);
    EXPECT_EQ(piano.btnNoteClr->text(), "Blue");
    EXPECT_EQ(piano.KeyColor(7), QColor(0, 0, 255));
    ASSERT_TRUE(piano.Hint->isVisible());
    EXPECT_EQ(piano.Hint->Text->text(), "Blue colors will be used for keys played");
    EXPECT_EQ(piano.Hint->height(), 80);
    // "Do not show this message again" writes the key; no hint after that.
    piano.Hint->cbDoNotShow->click();
    EXPECT_FALSE(piano.Hint->isVisible());
    EXPECT_TRUE(TMessageHint::Hidden("Hide Note Colors Hint"));
    // The colour still changes; the stored key holds back just the hint.
    piano.NoteClrClick(TSKeyboardForm::ncRed);
    EXPECT_FALSE(piano.Hint->isVisible());
    EXPECT_EQ(piano.KeyColor(7), QColor(255, 0, 0));
}

TEST(HintFadeTiming, FadesInStaysAndFadesOut) {
    HintFade fade(3000);
    fade.Start();
    EXPECT_EQ(fade.Opacity, 15);
    EXPECT_EQ(fade.Interval, 100);
    std::vector<int> in;
    // Nine steps of 25 lead from 15 to 240.
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(fade.Tick());
        in.push_back(fade.Opacity);
    }
    EXPECT_EQ(in, (std::vector<int>{40, 65, 90, 115, 140, 165, 190, 215, 240}));
    // A further 25 would make 265, so the opacity stops at 255, and the interval becomes the time
    // to stay.
    ASSERT_TRUE(fade.Tick());
    EXPECT_EQ(fade.Opacity, 255);
    EXPECT_EQ(fade.Interval, 3000);
    ASSERT_TRUE(fade.Tick()); // after the 3 s wait
    EXPECT_EQ(fade.Opacity, 230);
    EXPECT_EQ(fade.Interval, 100);
    int ticks = 0, elapsed = 0;
    while (fade.Tick()) {
        ++ticks;
        elapsed += fade.Interval;
    }
    EXPECT_EQ(ticks, 8); // 205 .. 30, the ninth tick reaches 5 and closes
    EXPECT_EQ(elapsed, 800);
    EXPECT_TRUE(fade.Closed);
    EXPECT_FALSE(fade.Tick());

    // A wait as short as a step still fades out and closes.
    HintFade quick(100);
    quick.Start();
    int steps = 0;
    // The limit of 100 ends the test should the fade not close; 19 steps are expected before the
    // tick that closes it.
    while (quick.Tick() && steps < 100)
        ++steps;
    EXPECT_TRUE(quick.Closed);
}

TEST_F(PlayerPiano, HintWindowFollowsItsTicks) {
    TMessageHint hint;
    hint.ShowHint("Text", "Some Hint", 3000);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_NEAR(hint.windowOpacity(), 15 / 255.0, 0.01);
    EXPECT_EQ(hint.Timer1.interval(), 100);
    // Nine ticks reach 240 and the tenth reaches 255, where the timer takes on the 3 s wait.
    for (int i = 0; i < 10; ++i)
        hint.Timer1Timer();
    EXPECT_EQ(hint.Timer1.interval(), 3000);
    EXPECT_NEAR(hint.windowOpacity(), 1.0, 0.01);
    // Ten ticks are just enough: one to 230, eight down to 30 and one that closes the window.
    for (int i = 0; i < 10 && hint.isVisible(); ++i)
        hint.Timer1Timer();
    EXPECT_FALSE(hint.isVisible());
    hint.ShowHint("Text", "Some Hint", 3000);
    // Closing by the button hides this one showing and does not write the key that the check box
    // writes.
    hint.btnClose->click();
    EXPECT_FALSE(hint.isVisible());
    EXPECT_FALSE(TMessageHint::Hidden("Some Hint"));
}

} // namespace
} // namespace tv
