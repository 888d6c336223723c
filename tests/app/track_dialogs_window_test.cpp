// The pan-spread dialog and the merge/split dialog on the main window, with scripted boxes:
// the defaults read from the settings file, the tracks a choice reaches, merging the tracks of
// one channel into a new track and splitting a track by key ranges.
#include "app_fixture.h"

#include "app/tracks/merge_split_form.h"
#include "app/tracks/pan_spread_command.h"
#include "app/tracks/track_commands.h"
#include "core/common.h"
#include "core/song.h"
#include "core/track_reset.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "player/ui/pan_spread_form.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace tv::test {
namespace {

// Gives the song's own record by track number, counted from 1, so a change through the reference
// changes the song.
TrackInfoRec& T(int t) {
    return Song().TrackInfo[size_t(t)];
}

// For a controller event the note field carries the controller number, such as 7 for volume or 10
// for pan. Only note-ons get a length.
TrackDataRec Event(int32_t when, uint8_t ctrl, int8_t channel, uint8_t note, int track) {
    TrackDataRec ev;
    ev.When = when;
    ev.Ctrl = ctrl;
    ev.Note = note;
    ev.Vel = 100;
    ev.Chnl = channel;
    ev.Trck = uint16_t(track);
    if (ctrl == kNoteOn) ev.NLength = 10;
    return ev;
}

// Drum tracks 1 "Kick" (10 events), 2 "Snare" (20) and 4 "Hats" (30) on channel 9, every third
// event of each on a tick the others share; track 3 "Piano" on channel 0 with keys 30, 59, 60,
// 90 and a volume controller; track 5 on channel 9 holds only a pan controller.
class TrackDialogsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Common().IniFileName = SettingsFile();
        ForceDirectories(UserDataFolder());
        // Entry t - 1 describes track t. Piano and Pan have 0 events here because their data is
        // written by hand after the loop.
        const struct {
            const char* name;
            int8_t channel;
            int events;
        } tracks[] = {
            {"Kick", 9, 10}, {"Snare", 9, 20}, {"Piano", 0, 0}, {"Hats", 9, 30}, {"Pan", 9, 0}};
        for (int t = 1; t <= 5; ++t) {
            DefaultTrack(t);
            TrackInfoRec& ti = T(t);
            ti.TrName = tracks[t - 1].name;
            ti.MidiChnl = ti.DefMidiChnl = tracks[t - 1].channel;
            ti.Progs.assign(1, TProgsRec{});
            ti.numProgs = 1;
            // Events 0, 3, 6 and so on fall on i * 10 in every drum track, the others on a tick of
            // their own: event 4 is at 41 in track 1 and at 42 in track 2. The key 35 + t marks
            // the source track, which the merge test reads back.
            for (int i = 0; i < tracks[t - 1].events; ++i)
                ti.Data.push_back(
                    Event(i % 3 == 0 ? i * 10 : i * 10 + t, kNoteOn, 9, uint8_t(35 + t), t));
            ti.NumNotes = tracks[t - 1].events;
        }
        // The volume controller at tick 0 precedes all notes, so a split has something to carry
        // into each part. Keys 59 and 60 lie on both sides of the border used there. NumNotes
        // counts the four notes without the controller.
        T(3).Data = {Event(0, kController, 0, 7, 3)};
        for (uint8_t key : {30, 59, 60, 90})
            T(3).Data.push_back(Event(10, kNoteOn, 0, key, 3));
        T(3).NumNotes = 4;
        T(5).Data = {Event(5, kController, 9, 10, 5)};
        Song().NumMidiTracks = Song().NumTracks = 5;
        Song().MidiIO = std::make_unique<TMidiIO>();
        // The song is complete before the window exists, and the grid is rebuilt once the window
        // is shown. CreateAll makes the dialogs that Windows.Get hands out later, so Spread()
        // works only after it.
        main = std::make_unique<TMainForm>(*ws);
        main->StartupDone = true;
        main->Doc.MidiFileName = "song.mid";
        main->Windows.CreateAll(*ws, *main);
        main->resize(1100, 700);
        main->show();
        main->TrackInfoGrid->Rebuild();
        // An empty hook takes the place of the program choice, so a command that reaches it goes
        // straight on.
        TrackCommandsOf(*main).hooks.ChooseProgram = [] {};
        Pump();
    }
    // The window goes first, while the tracks it displays are still there. The reset covers 255
    // tracks instead of 5 because merging and splitting add tracks behind the original ones.
    void TearDown() override {
        main.reset();
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
        AppTest::TearDown();
    }
    // Track t also serves as the row number, which holds here because there are no layer tracks.
    // The flags are set after the row change, so they replace whatever selection that change
    // makes.
    void Focus(int t, std::initializer_list<int> alsoSelected = {}) {
        main->SetTracksInfoGridRow(t);
        for (int i = 1; i <= Song().NumTracks; ++i)
            T(i).Selected = false;
        T(t).Selected = true;
        for (int s : alsoSelected)
            T(s).Selected = true;
    }
    // Runs the menu command; the dialog it shows is handed to the script.
    template <typename Form> void Run(const char* action, std::function<void(Form&)> script) {
        // Triggering the action blocks in the dialog's own event loop, so the script has to be
        // queued beforehand; the timer then fires inside that loop. A dialog the script leaves
        // open is rejected, since the trigger would otherwise not return. The flag shows that the
        // script ran at all.
        bool scripted = false;
        QTimer::singleShot(0, main.get(), [&] {
            auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            scripted = true;
            script(*form);
            if (form->isVisible()) form->reject();
        });
        main->findChild<QAction*>(action)->trigger();
        EXPECT_TRUE(scripted);
    }
    // Keeps the order of the track data and skips controllers, so a test can compare the notes
    // alone.
    std::vector<int> Keys(int t) {
        std::vector<int> keys;
        for (const TrackDataRec& ev : T(t).Data)
            if (ev.Ctrl == kNoteOn) keys.push_back(ev.Note);
        return keys;
    }
    TPanSpreadDefaultsForm& Spread() { return *main->Windows.Get<TPanSpreadDefaultsForm>(); }
};

// ---- Pan spread ----

TEST_F(TrackDialogsTest, DefaultsNeedExactlyFourFields) {
    DirectIniFile ini(SettingsFile());
    // The fields are the spread type, left, right and the "no MIDI pan" flag. Type 1 is the piano
    // seen from the back, and a bar step is worth 25, so 150 puts both bars at 6.
    ini.WriteString("Pan spread", "Defaults", "1,150,150,1");
    Spread().btnReadDefaultsClick();
    EXPECT_TRUE(Spread().rbPianoBack->isChecked());
    EXPECT_EQ(Spread().tbLeft->value(), 6);
    EXPECT_EQ(Spread().tbRight->value(), 6);
    EXPECT_TRUE(Spread().cbNoMidiPan->isChecked());
    EXPECT_TRUE(Spread().cbNoMidiPan->isEnabled());

    // One field is missing, so the whole entry is ignored. Had it been read in part, the type
    // would be 2 and the bars would stand at 50 / 25 = 2.
    ini.WriteString("Pan spread", "Defaults", "2,50,50");
    Spread().btnReadDefaultsClick();
    EXPECT_TRUE(Spread().rbPianoBack->isChecked());
    EXPECT_EQ(Spread().tbLeft->value(), 6);
    EXPECT_EQ(Spread().Fields(), (PanSpreadValues{1, 150, 150, true}));

    // Without a spread the pan check box is disabled, although the stored flag is 1.
    ini.WriteString("Pan spread", "Defaults", "0,100,100,1");
    Spread().btnReadDefaultsClick();
    EXPECT_TRUE(Spread().rbNoSpread->isChecked());
    EXPECT_FALSE(Spread().cbNoMidiPan->isEnabled());
}

TEST_F(TrackDialogsTest, SyncMovesTheOtherBarAndIsStored) {
    Spread().cbSync->setChecked(true);
    Spread().tbLeft->setValue(2);
    EXPECT_EQ(Spread().tbRight->value(), 2);
    Spread().cbSync->click(); // off, and written at once
    // Read through a new ini object with true as the default, so false can only come from the
    // file.
    EXPECT_FALSE(DirectIniFile(SettingsFile()).ReadBool("Pan spread", "LR Sync", true));
    Spread().tbRight->setValue(7);
    EXPECT_EQ(Spread().tbLeft->value(), 2);
}

TEST_F(TrackDialogsTest, SpreadReachesTheSelectedTracksOrAllWithoutArrangement) {
    // Without an arrangement both save buttons reach the selected tracks 2 and 4, and "assign to
    // all" widens that to all five. With an arrangement "save as default" writes only the
    // settings, and "save for song" keeps to the selection even with "assign to all" ticked.
    const struct {
        bool arrangement;
        bool assignToAll;
        const char* button;
        std::vector<int> changed;
        bool iniWritten;
    } cases[] = {
        {false, false, "btnSaveForSong", {2, 4}, false},
        {false, true, "btnSaveForSong", {1, 2, 3, 4, 5}, true},
        {false, false, "btnSaveAsDefault", {2, 4}, true},
        {true, true, "btnSaveAsDefault", {}, true},
        {true, true, "btnSaveForSong", {2, 4}, true},
        {false, false, "btnCancel", {}, false},
    };
    for (const auto& c : cases) {
        // Each case starts without stored defaults, without a spread on any track and with cleared
        // fields, so nothing is carried over from the case before.
        std::filesystem::remove(SettingsFile());
        for (int t = 1; t <= 5; ++t)
            SetPanSpread(T(t), {});
        main->Doc.HasArrangement = c.arrangement;
        main->Doc.ArrFileName = c.arrangement ? "song.t2arr" : "";
        Spread().btnReadDefaultsClick(); // nothing stored: "Assign to all tracks" off
        Spread().SetFields({});
        Focus(2, {4});
        Run<TPanSpreadDefaultsForm>("PanSpread1", [&](TPanSpreadDefaultsForm& f) {
            // Only the left bar is moved, to 3 * 25 = 75; the 75 expected on the right depends on
            // the bars moving in step.
            f.rbPianoFront->click();
            f.tbLeft->setValue(3);
            f.cbNoMidiPan->setChecked(true);
            // A click is used because setChecked would not emit the clicked signal.
            if (c.assignToAll) f.cbUseOnAll->click();
            f.findChild<QPushButton*>(c.button)->click();
        });
        std::vector<int> changed;
        // Type 0 means no spread, so any other type marks a track that the dialog reached.
        for (int t = 1; t <= 5; ++t)
            if (T(t).PanSpreadType != 0) {
                changed.push_back(t);
                EXPECT_EQ(PanSpreadOf(T(t)), (PanSpreadValues{2, 75, 75, true}));
            }
        EXPECT_EQ(changed, c.changed) << c.button << c.arrangement << c.assignToAll;
        const std::string stored =
            DirectIniFile(SettingsFile()).ReadString("Pan spread", "Defaults");
        EXPECT_EQ(stored, c.iniWritten ? "2,75,75,1" : "") << c.button << c.arrangement;
    }
}

TEST_F(TrackDialogsTest, WithArrangementTheDialogShowsTheFocusedTrack) {
    main->Doc.HasArrangement = true;
    // Left and right differ on purpose: 50 / 25 = 2 and 125 / 25 = 5. Bars that were swapped or
    // forced into step while loading would show up here.
    SetPanSpread(T(3), {2, 50, 125, false});
    Focus(3);
    Run<TPanSpreadDefaultsForm>("PanSpread1", [](TPanSpreadDefaultsForm& f) {
        EXPECT_TRUE(f.rbPianoFront->isChecked());
        EXPECT_EQ(f.tbLeft->value(), 2);
        EXPECT_EQ(f.tbRight->value(), 5);
        EXPECT_FALSE(f.cbNoMidiPan->isChecked());
        f.btnCancel->click();
    });
    EXPECT_EQ(PanSpreadOf(T(3)), (PanSpreadValues{2, 50, 125, false}));
}

// ---- Merge and split ----

TEST_F(TrackDialogsTest, MergeTakesTheTicksInOrderTiesByTrackIntoANewTrack) {
    Focus(2);
    Run<TMergeSplitForm>("MergeSplit1", [](TMergeSplitForm& f) {
        QStringList items;
        for (int i = 0; i < f.cblbMergeTracks->count(); ++i)
            items << f.cblbMergeTracks->item(i)->text();
        // The focused track is on channel 9, so the piano on channel 0 is not offered. From here
        // on a list index is not a track number: index 2 is track 4.
        EXPECT_EQ(items, (QStringList{"1: Kick", "2: Snare", "4: Hats", "5: Pan"}));
        EXPECT_TRUE(f.btnMerge->isEnabled());
        f.btnMerge->click();
    });
    // The new track follows the last track with notes (4); the pan-only track moved to 6 and
    // its controller is merged too.
    ASSERT_EQ(Song().NumTracks, 6);
    EXPECT_EQ(main->GetFocusedTrack(), 5);
    EXPECT_EQ(T(6).TrName, "Pan");
    const TrackInfoRec& merged = T(5);
    EXPECT_EQ(merged.MidiChnl, 9);
    // 10 + 20 + 30 notes and the one pan controller make 61 events, of which 60 count as notes.
    ASSERT_EQ(merged.Data.size(), 61u);
    EXPECT_EQ(merged.NumNotes, 60);
    // Neighbours must rise by tick and, on the same tick, by source track. At tick 30, for
    // example, keys 36, 37 and 39 have to follow each other in this order.
    for (size_t i = 1; i < merged.Data.size(); ++i) {
        const TrackDataRec &p = merged.Data[i - 1], &e = merged.Data[i];
        // The key tells the source track (35 + track); the controller came from track 5.
        const int pt = p.Ctrl == kNoteOn ? p.Note - 35 : 5,
                  et = e.Ctrl == kNoteOn ? e.Note - 35 : 5;
        EXPECT_TRUE(p.When < e.When || (p.When == e.When && pt < et)) << i;
        // The copied events must carry the number of the new track, not that of their source.
        EXPECT_EQ(e.Trck, 5);
    }
    EXPECT_EQ(T(1).Data.size(), 10u); // the originals stay
}

TEST_F(TrackDialogsTest, MergeDeletesOnlyTheTickedOriginals) {
    Focus(2);
    // The answer is queued before the dialog runs, because deleting the originals asks first.
    ui.Answer({mrYes});
    Run<TMergeSplitForm>("MergeSplit1", [](TMergeSplitForm& f) {
        f.cblbMergeTracks->item(0)->setCheckState(Qt::Unchecked); // Kick stays
        f.cblbMergeTracks->item(3)->setCheckState(Qt::Unchecked);
        f.cbDeleteMerged->setChecked(true);
        f.btnMerge->click();
    });
    const std::vector<std::string> texts = ui.Texts(); // preset lookups may add their own
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Delete the original tracks now?"),
              texts.end());
    // Five tracks plus the merged one minus Snare and Hats leave four. The merged track was made
    // as number 5 and keeps that name after moving up to 3; it holds 20 + 30 = 50 events.
    ASSERT_EQ(Song().NumTracks, 4);
    std::vector<std::string> names;
    for (int t = 1; t <= 4; ++t)
        names.push_back(T(t).TrName);
    EXPECT_EQ(names, (std::vector<std::string>{"Kick", "Piano", "Track 5", "Pan"}));
    EXPECT_EQ(T(3).Data.size(), 50u);
}

TEST_F(TrackDialogsTest, MergeNeedsTwoTickedTracks) {
    Focus(1);
    Run<TMergeSplitForm>("MergeSplit1", [](TMergeSplitForm& f) {
        for (int i = 1; i < f.cblbMergeTracks->count(); ++i)
            f.cblbMergeTracks->item(i)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(f.btnMerge->isEnabled());
        // A disabled button ignores clicks, so the handler is called directly to reach its own
        // check for two tracks.
        f.btnMergeClick();
        f.cblbMergeTracks->item(2)->setCheckState(Qt::Checked);
        EXPECT_TRUE(f.btnMerge->isEnabled());
    });
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nothing to do!"});
    EXPECT_EQ(Song().NumTracks, 5);
}

TEST_F(TrackDialogsTest, SplitMakesOneTrackPerLineAndMayDeleteTheOriginal) {
    // The second round needs the original five tracks again, so it tears the fixture down and sets
    // it up by hand; the test framework still makes its own calls around the whole test.
    for (const bool deleteOriginal : {false, true}) {
        if (deleteOriginal) { // a fresh song for the second round
            TearDown();
            SetUp();
        }
        Focus(3);
        if (deleteOriginal) ui.Answer({mrYes});
        Run<TMergeSplitForm>("MergeSplit1", [&](TMergeSplitForm& f) {
            // The piano is alone on its channel, so there is nothing to merge it with.
            EXPECT_EQ(f.cblbMergeTracks->count(), 1);
            EXPECT_FALSE(f.btnMerge->isEnabled());
            // The line break at the end must not count as a third range: 5 tracks become 7, or 6
            // when the original goes.
            f.mmSplit->setPlainText("0-59\n60-127\n");
            f.cbDeleteSplit->setChecked(deleteOriginal);
            f.btnSplit->click();
        });
        // Both copies follow the last track with notes (4), in line order.
        const int low = deleteOriginal ? 4 : 5;
        ASSERT_EQ(Song().NumTracks, deleteOriginal ? 6 : 7);
        // Both ends of a range belong to it: key 59 stays in the first part and key 60 starts the
        // second.
        EXPECT_EQ(Keys(low), (std::vector<int>{30, 59}));
        EXPECT_EQ(Keys(low + 1), (std::vector<int>{60, 90}));
        for (int t : {low, low + 1}) {
            EXPECT_EQ(T(t).MidiChnl, 0);
            EXPECT_EQ(T(t).Data.front().Ctrl, kController); // the volume comes along
        }
        EXPECT_EQ(T(3).TrName, deleteOriginal ? "Hats" : "Piano");
    }
}

// Pictures of both dialogs for people to look at, written only when asked for.
TEST_F(TrackDialogsTest, ScreenshotsOfTheDialogs) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    DirectIniFile(SettingsFile()).WriteString("Pan spread", "Defaults", "1,150,150,1");
    Spread().btnReadDefaultsClick();
    Focus(2);
    Run<TPanSpreadDefaultsForm>("PanSpread1", [&](TPanSpreadDefaultsForm& f) {
        // Pending layout and paint events are handled before the picture is taken. The script
        // closes nothing, so Run rejects the dialog afterwards.
        Pump();
        EXPECT_TRUE(f.grab().save(QString(folder) + "/pan-spread.png"));
    });
    Run<TMergeSplitForm>("MergeSplit1", [&](TMergeSplitForm& f) {
        f.cblbMergeTracks->item(2)->setCheckState(Qt::Unchecked);
        f.mmSplit->setPlainText("0-59\n60-127");
        Pump();
        EXPECT_TRUE(f.grab().save(QString(folder) + "/merge-split.png"));
    });
}

} // namespace
} // namespace tv::test
