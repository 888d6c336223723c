// The track mixer beside the grid: strips level with their rows, values written into the
// selected tracks, typed values, the up-down, quick and custom values, the kind switch, and the
// play switches (mute, solo, layer solo, play all) with what running engines are told.
#include "app_fixture.h"

#include "app/tracks/main_window_mixer.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/ini_file.h"
#include "player/ui/mixer_up_down.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>

namespace tv::test {
namespace {

// Exercises the mixer beside the track grid by changing its controls and reading the result back
// from the song records, the strip texts and a recording render. Most tests share one fixture,
// which fills the global song with seven tracks before it builds the window and puts the song back
// afterwards. A test selects tracks, picks a value kind and moves a bar, types or clicks; the
// mixer then writes into the song that T() reads by its one-based track number. The last test
// starts the whole program instead, to follow the mixer's settings through the ini file.
TrackInfoRec& T(int t) {
    return Song().TrackInfo[size_t(t)];
}

// A render that records what the mixer tells it.
class RecordingRender : public SongRender {
public:
    void Stop() override {}
    void TrackNotesOff(int track) override { notesOff.push_back(track); }
    void ChangePan(int chnl, int pan) override { pans.emplace_back(chnl, pan); }
    std::vector<int> notesOff;
    std::vector<std::pair<int, int>> pans;
};

// Seven tracks: 1..5 on channels 0, 1, 9 (drums), 3 and 4 (a MIDI out port); 6 without
// channel; 7 a layer of track 1.
class TrackMixerTest : public AppTest {
protected:
    // The tracks are in place before the window is constructed. Track 7 counts in NumTracks but
    // not in NumMidiTracks, because it is a layer and not a track of the MIDI file.
    void SetUp() override {
        AppTest::SetUp();
        MakeTracks({0, 1, 9, 3, 4, -1, 32});
        T(5).MidiOutPort = 1;
        T(6).Play = false;
        T(7).ParentTrack = 1;
        Song().NumMidiTracks = 6;
        Song().NumTracks = 7;
        main = std::make_unique<TMainForm>(*ws);
        main->StartupDone = true;
        main->Doc.MidiFileName = "song.mid"; // the arrangement's change flag works
        main->resize(1100, 700);
        main->show();
        // No key an earlier test pressed counts as held for the grid's selection.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QApplication::sendEvent(main.get(), &press);
        main->TrackInfoGrid->Rebuild();
        // Tests set `held` to act as the pressed modifier keys, so no real key state is involved.
        Mixer().Modifiers = [this] { return held; };
        Mixer().AskCustomValue = [this](const CustomValueAsk& ask) {
            asked.push_back(ask);
            // Each ask takes one prepared answer from the front. With none left the result is
            // nullopt, which the mixer treats as Cancel, so an unexpected ask shows up in `asked`
            // and does not block the test.
            std::optional<CustomValueAnswer> a = answers.empty() ? std::nullopt : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return a;
        };
        Pump();
    }
    void TearDown() override {
        // The render is reached through the window's workspace reference, so it has to go before
        // the window does. The tracks are reset last, since the song is global and would carry its
        // values into later tests.
        main->Ws.Render.reset();
        main.reset();
        for (int t = 1; t <= 7; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
        AppTest::TearDown();
    }
    MainWindowMixer& Mixer() { return MixerOf(*main); }
    MixerStrip& Strip(int t) { return *Mixer().Panel->Strip(t); }
    std::string Std(int t) { return Strip(t).MixEditStd->text().toStdString(); }
    // Extended fields are numbered from 1: volume, pan, velocity dynamics, transpose. The array
    // behind them starts at 0, hence the subtraction.
    std::string Ext(int t, int field) {
        return Strip(t).MixEdit[size_t(field - 1)]->text().toStdString();
    }
    // The first track of the list becomes the focused row, so the list must not be empty. The
    // flags are set after the row, which makes them final whatever the row change does to the
    // selection.
    void Select(std::initializer_list<int> tracks) {
        main->SetTracksInfoGridRow(*tracks.begin());
        for (int t : tracks)
            T(t).Selected = true;
    }
    // Field 0 is the single field of the standard view, 1 and up are the extended ones. Setting
    // text from code does not count as finished editing in Qt, so the commit is called directly.
    void Type(int t, int field, const char* text) {
        QLineEdit* e = field == 0 ? Strip(t).MixEditStd : Strip(t).MixEdit[size_t(field - 1)];
        e->setText(text);
        Mixer().MixEditCommit(t, field);
    }
    // The workspace owns the render. The returned reference stays good after the move, because
    // only the pointer changes hands, but it ends when Ws.Render is replaced or reset.
    RecordingRender& Playing() {
        auto render = std::make_unique<RecordingRender>();
        RecordingRender& r = *render;
        main->Ws.Render = std::move(render);
        return r;
    }
    Qt::KeyboardModifiers held = Qt::NoModifier;
    std::vector<CustomValueAsk> asked;
    std::vector<std::optional<CustomValueAnswer>> answers;
};

TEST_F(TrackMixerTest, StripsForChannelTracksLevelWithTheirRows) {
    TrackList& grid = *main->TrackInfoGrid;
    EXPECT_TRUE(main->tabTracksInfo->isAncestorOf(Mixer().Panel));
    EXPECT_EQ(Mixer().Panel->MixerPageControl->tabText(0), "&Q Standard");
    EXPECT_EQ(Mixer().Panel->MixerPageControl->tabText(1), "&R Extended");
    EXPECT_EQ(Mixer().Panel->Strip(6), nullptr); // no channel
    // The two tabs share the page control's width.
    QTabWidget* pages = Mixer().Panel->MixerPageControl;
    // A page control that has not been laid out yet would make the width comparison below
    // meaningless. At a width of 300, each tab has to measure 300 / 2 - 2 = 148.
    ASSERT_GE(pages->width(), 100);
    for (int tab : {0, 1})
        EXPECT_EQ(pages->tabBar()->tabRect(tab).width(), pages->width() / 2 - 2) << tab;
    // Strips and rows live in different widgets, so both tops are turned into screen coordinates
    // before they are compared. GridRow counts from 1 and the model from 0.
    auto rowTop = [&](int t) {
        const QRect cell = grid.visualRect(grid.Model().index(T(t).GridRow - 1, 0));
        return grid.viewport()->mapToGlobal(cell.topLeft()).y();
    };
    auto stripTop = [&](int t) { return Strip(t).paMixerStd->mapToGlobal(QPoint(0, 0)).y(); };
    for (int t : {1, 2, 7})
        EXPECT_NEAR(stripTop(t), rowTop(t), 1) << t;
    // A layer has no number of its own in the tip: track 7 is named after its parent, track 1,
    // with an L added.
    EXPECT_EQ(Strip(7).TrackBar->toolTip(), "Change Mixer for Track 1L");
    // The extended view's headings sit above the first strip, inside the page.
    pages->setCurrentIndex(1);
    Pump();
    auto* headBand = pages->findChild<QWidget*>("paMixerHeadExt");
    ASSERT_NE(headBand, nullptr);
    const int headBottom = headBand->mapToGlobal(QPoint(0, headBand->height())).y();
    EXPECT_NEAR(headBottom, rowTop(1), 1);
    for (QLabel* heading : headBand->findChildren<QLabel*>()) {
        EXPECT_GE(heading->y(), 0) << heading->text().toStdString();
        EXPECT_LE(heading->mapToGlobal(QPoint(0, heading->height())).y(), rowTop(1));
    }
    pages->setCurrentIndex(0);
    // Scrolling the grid moves the strips with it; the head band covers the strips scrolled
    // above the first visible row.
    grid.setFixedHeight(grid.horizontalHeader()->height() + 3 * grid.rowHeight(0));
    Pump();
    grid.verticalScrollBar()->setValue(2);
    Pump();
    EXPECT_NEAR(stripTop(4), rowTop(4), 1);
    auto* standardHead = pages->findChild<QWidget*>("paMixerHeadStd");
    ASSERT_NE(standardHead, nullptr);
    EXPECT_NEAR(standardHead->mapToGlobal(QPoint(0, standardHead->height())).y(),
                grid.viewport()->mapToGlobal(QPoint(0, 0)).y(), 1);
    // Qt paints sibling widgets in the order of the parent's child list, later ones on top. The
    // head must therefore come after the strips' page, or scrolled strips would show over it.
    const QObjectList& stack = standardHead->parentWidget()->children();
    EXPECT_GT(stack.indexOf(standardHead), stack.indexOf(Mixer().Panel->paTabMixerStd));
}

TEST_F(TrackMixerTest, VolumeBarReachesEverySelectedTrack) {
    Select({1, 2, 3});
    // Moving the bar from code emits the same value signal as a drag. The bar counts hundredths,
    // so 250 reads as "2.50" in both views.
    Strip(1).TrackBar->setValue(250);
    for (int t : {1, 2, 3}) {
        EXPECT_EQ(T(t).NewVol, 250) << t;
        EXPECT_EQ(Std(t), "2.50");
        EXPECT_EQ(Ext(t, 1), "2.50");
        EXPECT_EQ(Strip(t).TrackBar->value(), 250);
    }
    EXPECT_EQ(T(4).NewVol, 100);
    EXPECT_TRUE(main->Doc.ArrChanged);
}

TEST_F(TrackMixerTest, TransposeLeavesDrumsAndTransposeAllTakesEveryTrack) {
    Select({1, 3});
    // Track 3 is selected too but plays on the drum channel, where a transpose would pick other
    // drums. Track 2 stays at 0 because it is not selected.
    Mixer().ChooseKind(MixerKind::Transpose, true);
    Strip(1).TrackBar->setValue(5);
    EXPECT_EQ(T(1).Transpose, 5);
    EXPECT_EQ(T(3).Transpose, 0);
    EXPECT_EQ(T(2).Transpose, 0);
    Mixer().ChooseKind(MixerKind::TransposeAll, true);
    // The selection is still tracks 1 and 3, yet the value has to reach tracks 2, 4, 5 and 7 as
    // well. Only the drum track is checked to stay at 0; track 6, without a channel, is not
    // checked.
    Strip(2).TrackBar->setValue(-3);
    for (int t : {1, 2, 4, 5, 7})
        EXPECT_EQ(T(t).Transpose, -3) << t;
    EXPECT_EQ(T(3).Transpose, 0);
    EXPECT_EQ(Ext(4, 4), "-3");
}

TEST_F(TrackMixerTest, TracksSharingAnInstrumentShareOneVolume) {
    // Any non-null address will do, since the test needs only two tracks holding the same pointer.
    // It does not point to a real instrument and must not be used as one.
    auto* instrument = reinterpret_cast<TVSTPlugin*>(&T(2));
    T(2).VSTInstrument = T(4).VSTInstrument = instrument;
    Select({2});
    // Only track 2 is selected. Track 4 follows because of the shared instrument, and its bar has
    // to move along with its value.
    Strip(2).TrackBar->setValue(600);
    EXPECT_EQ(T(4).NewVol, 600);
    EXPECT_EQ(Strip(4).TrackBar->value(), 600);
    EXPECT_EQ(T(1).NewVol, 100);
}

TEST_F(TrackMixerTest, PanReachesARunningRenderAtOnce) {
    RecordingRender& render = Playing();
    Select({2});
    Mixer().ChooseKind(MixerKind::Pan, true);
    Strip(2).TrackBar->setValue(-40);
    // The render is told the channel, not the track: track 2 sits on channel 1. Comparing the
    // whole list also proves that there was exactly one call.
    EXPECT_EQ(render.pans, (std::vector<std::pair<int, int>>{{1, -40}}));
}

TEST_F(TrackMixerTest, TypedValuesAreCheckedAndApplied) {
    Select({1, 2});
    // A pan of 100 is refused: the message appears, the track keeps 0 and the field goes back to
    // "0", although the text was already replaced.
    Type(1, 2, "100");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Invalid number"});
    EXPECT_EQ(T(1).NewPan, 0);
    EXPECT_EQ(Ext(1, 2), "0");
    Type(1, 3, "std");
    EXPECT_EQ(T(1).VelDyn, 0);
    EXPECT_EQ(Ext(1, 3), "STD");
    // The typed factor is stored in units of 51, so 2 becomes 2 * 51 = 102. It is typed in strip 1
    // and must arrive in track 2 through the selection.
    Type(1, 3, "2");
    EXPECT_EQ(T(2).VelDyn, 102);
    EXPECT_EQ(Ext(2, 3), "2.00");
    Type(1, 0, "1.5"); // the standard field edits the current kind (Volume)
    EXPECT_EQ(T(2).NewVol, 150);
    Type(1, 0, "-");
    // The one message is still the refusal of the pan value, so neither "std" nor a lone minus
    // sign raised another.
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST_F(TrackMixerTest, UpDownNeedsAFieldAndStepsByOneWithCtrl) {
    Select({1});
    Mixer().Panel->SetExtended(true);
    Pump();
    MixerUpDown& ud = *Mixer().Panel->udMixer3;
    // No field has been entered yet, so the step has no target and must ask for one instead of
    // changing a value.
    ud.Step(true);
    Pump();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Click on a value you want to edit at first!"});
    Mixer().MixEditEnter(1, 1);
    EXPECT_TRUE(ud.isVisible());
    // With Ctrl the volume goes from 100 to 101. Without it the step is 12, which gives 101 + 12 =
    // 113.
    held = Qt::ControlModifier;
    ud.Step(true);
    EXPECT_EQ(T(1).NewVol, 101);
    held = Qt::NoModifier;
    ud.Step(true);
    EXPECT_EQ(T(1).NewVol, 113);
    EXPECT_EQ(Ext(1, 1), "1.13");
    Mixer().MixEditEnter(1, 2); // pan steps by 8
    ud.Step(false);
    // The 12 used for the volume is still in force after the move to the pan field, so 0 becomes
    // -12 and not -8.
    EXPECT_EQ(T(1).NewPan, -12); // the step stays coarse until Ctrl
}

TEST_F(TrackMixerTest, QuickDefaultsAndStepCommands) {
    Select({1, 2});
    Mixer().ChooseKind(MixerKind::VelDyn, true);
    Mixer().Minimum1Click(QuickValue::Default);
    // 51 is the stored form of factor 1, which the field shows as "STD" and not as "1.00".
    EXPECT_EQ(T(2).VelDyn, 51);
    EXPECT_EQ(Std(2), "STD");
    Mixer().ChooseKind(MixerKind::LPFilter, true);
    Mixer().Minimum1Click(QuickValue::Default);
    EXPECT_EQ(T(1).LPFIlterAmount, 127);
    EXPECT_EQ(Std(2), "50%");
    // The coarse step adds 25 to the default of 127 and gives 152; the fine step then takes 2 away
    // and leaves 150. Both selected tracks move together, so checking either one is enough.
    Mixer().StepUp1Click(true, true);
    EXPECT_EQ(T(2).LPFIlterAmount, 152);
    Mixer().StepUp1Click(false, false);
    EXPECT_EQ(T(1).LPFIlterAmount, 150);
    // The extended view applies transpose quick values to the selection too.
    Mixer().Panel->SetExtended(true);
    Mixer().ChooseKind(MixerKind::Transpose, true);
    Mixer().Minimum1Click(QuickValue::Maximum);
    EXPECT_EQ(T(1).Transpose, 24);
    EXPECT_EQ(T(2).Transpose, 24);
}

TEST_F(TrackMixerTest, CustomValueAsksFirstThenOnlyWhenWanted) {
    Select({1});
    EXPECT_EQ(Mixer().Panel->btnMixCustomVal->text(), "Vol?");
    answers = {std::nullopt};
    // An empty quick value stands for the custom button. After Cancel neither the track nor the
    // remembered custom volume in Values[0] may change.
    Mixer().Minimum1Click(std::nullopt); // Cancel: nothing changes
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(T(1).NewVol, 100);
    EXPECT_EQ(Mixer().User.Values[0], 100);
    // The second member says whether the value may be used again without asking. It is false here,
    // so the next click has to ask once more.
    answers = {CustomValueAnswer{300, false}};
    Mixer().Minimum1Click(std::nullopt);
    EXPECT_EQ(T(1).NewVol, 300);
    answers = {CustomValueAnswer{320, true}}; // the box unticked: asks again, now ticked
    Mixer().Minimum1Click(std::nullopt);
    EXPECT_EQ(asked.size(), 3u);
    // The volume is moved away from 320 first, so that the next click visibly writes the
    // remembered value without a new ask.
    T(1).NewVol = 100;
    Mixer().Minimum1Click(std::nullopt);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(T(1).NewVol, 320);
    // Ctrl brings the question back although the last answer switched it off. The ask then offers
    // the remembered 320 as its starting value.
    held = Qt::ControlModifier;
    answers = {CustomValueAnswer{330, true}};
    Mixer().Minimum1Click(std::nullopt);
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked.back().Value, 320);
    EXPECT_EQ(T(1).NewVol, 330);
}

TEST_F(TrackMixerTest, KindSwitchReconfiguresStripsAndMidiOutShowsNA) {
    Mixer().ChooseKind(MixerKind::Transpose, true);
    // Track 5 goes to a MIDI out port. It can be transposed, but its volume bar is disabled below
    // and its field reads "N/A".
    EXPECT_TRUE(Strip(5).TrackBar->isEnabled());
    EXPECT_EQ(Mixer().GetMixerValueKind(), "Transpose");
    EXPECT_EQ(Strip(1).TrackBar->minimum(), -24);
    Mixer().KindItems[0]->trigger();
    EXPECT_EQ(Mixer().GetMixerValueKind(), "Volume");
    EXPECT_FALSE(Strip(5).TrackBar->isEnabled());
    EXPECT_EQ(Std(5), "N/A");
    EXPECT_EQ(Std(1), "1.00");
    EXPECT_EQ(Strip(1).TrackBar->maximum(), 1600);
    EXPECT_EQ(Mixer().Panel->btnTrackExtras1->text(), "Volume");
    EXPECT_EQ(Mixer().Panel->btnMixMax->text(), "16.0");
    // A pan-spread track opens the pan-spread dialog instead.
    int spread = 0;
    // With a pan-spread track focused, choosing Pan calls this hook with the track number and
    // leaves the kind at Volume.
    Mixer().OpenPanSpread = [&spread](int t) { spread = t; };
    T(1).PanSpreadType = 1;
    Select({1});
    Mixer().ChooseKind(MixerKind::Pan, true);
    EXPECT_EQ(spread, 1);
    EXPECT_EQ(Mixer().Kind(), MixerKind::Volume);
}

TEST_F(TrackMixerTest, MuteAndSoloTellTheRenderAndShowOnTheButtons) {
    RecordingRender& render = Playing();
    const TrackRowButtons& b1 = main->TrackInfoGrid->RowButtons(1);
    // Emitting the button's signal stands in for a mouse press. Image 1 is the mute button's "on"
    // picture.
    b1.btnMute->pressed();
    EXPECT_FALSE(T(1).Play);
    EXPECT_TRUE(T(1).Muted);
    EXPECT_EQ(b1.btnMute->property("image").toInt(), 1);
    EXPECT_EQ(render.notesOff, std::vector<int>{1});
    b1.btnMute->pressed();
    EXPECT_TRUE(T(1).Play);
    // Solo one track; its button shows on, the others are told to stop.
    render.notesOff.clear();
    main->TrackInfoGrid->RowButtons(2).btnSolo->pressed();
    // Every track except the soloed one is told to stop, including track 6, which was not playing,
    // and the layer 7. Images 3 and 2 are the solo button's on and off pictures.
    EXPECT_EQ(render.notesOff, (std::vector<int>{1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(main->TrackInfoGrid->RowButtons(2).btnSolo->property("image").toInt(), 3);
    for (int t = 1; t <= 7; ++t)
        EXPECT_EQ(T(t).Play, t == 2) << t;
    // Again on the only playing track: undone.
    Mixer().SoloClick();
    EXPECT_TRUE(T(1).Play && T(3).Play && T(7).Play);
    EXPECT_EQ(main->TrackInfoGrid->RowButtons(2).btnSolo->property("image").toInt(), 2);
}

TEST_F(TrackMixerTest, SoloOfOneTrackAsksForItsMarkerOnlyWhenNotPlaying) {
    int marker = 0;
    // The hook receives the track number. Zero means that it was not called, which is why the
    // marker is cleared before the second solo.
    Mixer().SelectTrackMarker = [&marker](int t) { marker = t; };
    Select({3});
    Mixer().SoloClick();
    EXPECT_EQ(marker, 3);
    Mixer().SoloClick(); // undo
    marker = 0;
    Select({1, 2, 4});
    Mixer().SoloClick();
    EXPECT_EQ(marker, 0);
    for (int t = 1; t <= 7; ++t)
        EXPECT_EQ(T(t).Play, t == 1 || t == 2 || t == 4) << t;
}

TEST_F(TrackMixerTest, LayerSoloAndDoubleClick) {
    const TrackRowButtons& layer = main->TrackInfoGrid->RowButtons(7);
    layer.btnSolo->pressed();
    // Soloing a layer silences its parent and leaves the layer playing. The parent's mute button
    // has to show this, and a second press undoes it.
    EXPECT_FALSE(T(1).Play);
    EXPECT_TRUE(T(7).Play);
    EXPECT_EQ(layer.btnSolo->property("image").toInt(), 5);
    EXPECT_EQ(main->TrackInfoGrid->RowButtons(1).btnMute->property("image").toInt(), 1);
    EXPECT_TRUE(main->Doc.ArrChanged);
    layer.btnSolo->pressed();
    EXPECT_TRUE(T(1).Play);
    // The double click toggles the focused track and silences it in a running render.
    RecordingRender& render = Playing();
    Select({2});
    Mixer().TrackInfoGridDblClick();
    EXPECT_FALSE(T(2).Play);
    EXPECT_TRUE(T(2).Muted);
    EXPECT_EQ(render.notesOff, std::vector<int>{2});
    Mixer().TrackInfoGridDblClick();
    EXPECT_TRUE(T(2).Play);
}

TEST_F(TrackMixerTest, VoiceLimitLastEntryShowsTheFirstAndMarksTheArrangement) {
    QComboBox& box = *Mixer().cbVoiceLimit;
    // The ini name is shared by the whole program, so it is borrowed here and put back at the end.
    // No ASSERT stands in between, so a failed check does not skip the restoring.
    const std::string iniBefore = Common().IniFileName;
    Common().IniFileName = SettingsFile();
    std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
    main->Doc.HasArrangement = true;
    // The last entry means no limit: the box jumps back to its first entry and the setting becomes
    // -1.
    box.setCurrentIndex(box.count() - 1);
    Mixer().cbVoiceLimitChange(true);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(main->Settings.VoiceLimit, -1);
    box.setCurrentIndex(3);
    Mixer().cbVoiceLimitChange(true);
    EXPECT_EQ(main->Settings.VoiceLimit, 200);
    EXPECT_TRUE(main->Doc.ArrChanged);
    // Getting the fallback "none" back proves that the key was not written. With an arrangement
    // open the limit belongs to the arrangement; without one, as below, it goes to the ini file.
    EXPECT_EQ(MemIniFile(Common().IniFileName).ReadString("Options", "Max polyphony", "none"),
              "none");
    main->Doc.HasArrangement = false;
    box.setCurrentIndex(1);
    Mixer().cbVoiceLimitChange(true);
    EXPECT_EQ(MemIniFile(Common().IniFileName).ReadInteger("Options", "Max polyphony", 0), 100);
    Common().IniFileName = iniBefore;
}

// A picture of the extended view beside the grid, for people to look at; written only when
// asked for.
TEST_F(TrackMixerTest, ScreenshotOfTheExtendedView) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    Select({1, 2});
    Mixer().Panel->MixerPageControl->setCurrentIndex(1);
    Type(1, 1, "2.5");
    Type(2, 2, "-20");
    Pump();
    // Saving does not create folders, so the named folder must exist or this check fails.
    EXPECT_TRUE(main->grab().save(QString(folder) + "/mixer-extended-view.png"));
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

// The mixer's settings over a start and a close of the program.
class TrackMixerSettings : public ThreeTrackSongTest {};

TEST_F(TrackMixerSettings, WidthAndCustomValuesAreReadAtStartAndWrittenAtClose) {
    // Both entries must be written before the start, because the program reads them then. The five
    // custom values are joined by bars, in the order of User.Values.
    DirectIniFile(SettingsFile()).WriteInteger("Options", "Mixer Panel Width", 1);
    DirectIniFile(SettingsFile()).WriteString("Options", "User mixer values", "150|-5|3|60|200");
    StartProgram({song});
    MainWindowMixer& mixer = MixerOf(*main);
    EXPECT_EQ(mixer.MixerPanelWidth(), 145); // below 2: the default
    EXPECT_EQ(mixer.User.Values, (std::array<int, 5>{150, -5, 3, 60, 200}));
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 3; }));
    for (int t = 1; t <= Song().NumTracks; ++t)
        EXPECT_EQ(mixer.Panel->Strip(t) != nullptr, T(t).MidiChnl >= 0) << t;
    EXPECT_FALSE(mixer.MixerPanelHidden());
    mixer.User.Values[0] = 400;
    Close();
    // Opened after Close, which writes the settings. The width on disk is the 145 in use, not the
    // 1 that was read.
    const DirectIniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadString("Options", "User mixer values"), "400|-5|3|60|200");
    EXPECT_EQ(ini.ReadString("Options", "Mixer Panel Width"), "145");
    EXPECT_EQ(ini.ReadString("Options", "Hide Mixer Panel"), "0");
}

} // namespace
} // namespace tv::test
