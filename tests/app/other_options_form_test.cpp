// "Other Options" in the program: docked on its page, floating and back, reached from the Synth
// Rack's "Metronome" button, its controls storing their keys, an arrangement's options read
// and written back, the initial silence and its "Apply".
#include "app_fixture.h"

#include "app/hosts/app_section_host.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/synth_pages.h"
#include "app/windows/other_options_window.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "options/ui/other_options_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <optional>

namespace tv::test {
namespace {

// Two tracks of 480 ticks per quarter in 4/4: notes on beats 1 and 2 and on bar 2.
std::string TwoTrackSong(const std::string& path) {
    return CsvMidi("0, 0, Header, 1, 3, 480\n"
                   "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, Time_signature, 4, 2, 24, 8\n"
                   "1, 0, End_track\n"
                   "2, 0, Start_track\n2, 0, Note_on_c, 0, 60, 100\n2, 240, Note_off_c, 0, 60, 0\n"
                   "2, 480, Note_on_c, 0, 62, 100\n2, 720, Note_off_c, 0, 62, 0\n"
                   "2, 720, End_track\n"
                   "3, 0, Start_track\n3, 1920, Note_on_c, 9, 36, 100\n"
                   "3, 2160, Note_off_c, 9, 36, 0\n3, 2160, End_track\n"
                   "0, 0, End_of_file\n",
                   path);
}

std::vector<int32_t> NoteTicks() {
    std::vector<int32_t> ticks;
    for (int t = 1; t <= Song().NumTracks; ++t)
        for (const TrackDataRec& e : Song().TrackInfo[size_t(t)].Data)
            if (e.Ctrl == kNoteOn) ticks.push_back(e.When);
    return ticks;
}

class OtherOptionsForm : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        QuietStart();
        song = TwoTrackSong(TempPath("two.mid"));
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
        form = main->Windows.Get<TOtherOptionsForm>();
        ASSERT_NE(form, nullptr);
        pages = SynthPageControlOf(*main);
    }
    // An arrangement of the song with these [Options], [Metronome] and [Arrangement] lines,
    // opened as the user opens it.
    void OpenArrangement(const std::string& keys) {
        arrPath = TempPath("two.t2arr");
        MemIniFile arr;
        arr.SetText(keys);
        arr.SetFileName(arrPath);
        arr.WriteString("Arrangement", "Midi file", song);
        ASSERT_TRUE(arr.UpdateFile());
        main->Doc.MidiFileName = arrPath;
        ASSERT_EQ(main->OpenFile(true, false), 0);
        ASSERT_TRUE(main->Doc.HasArrangement);
    }
    std::string song, arrPath;
    TOtherOptionsForm* form = nullptr;
    QTabWidget* pages = nullptr;
};

TEST_F(OtherOptionsForm, DocksFloatsAndDocksBackAtItsPlace) {
    QWidget* page = SynthPage(*main, kOtherOptionsPage);
    EXPECT_TRUE(page->isAncestorOf(form));
    EXPECT_EQ(form->windowTitle(), "Other options - two.mid");
    pages->setCurrentIndex(kOtherOptionsPage);
    Pump();
    auto* showTab = main->findChild<QPushButton*>("btnShowtabWindow");
    ASSERT_TRUE(showTab->isVisible() && showTab->isEnabled());
    showTab->click();
    Pump();
    ASSERT_TRUE(form->Floating());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(pages->isTabVisible(kOtherOptionsPage));
    form->move(140, 90);
    Pump();
    const QPoint floated = form->pos();
    form->close(); // docks it back
    Pump();
    EXPECT_FALSE(form->Floating());
    EXPECT_TRUE(page->isAncestorOf(form));
    EXPECT_TRUE(pages->isTabVisible(kOtherOptionsPage));
    EXPECT_EQ(pages->currentIndex(), kOtherOptionsPage);
    const std::optional<ToolWindowPlace> place = OtherOptionsPlace(*main);
    ASSERT_TRUE(place);
    EXPECT_TRUE(place->Docked);
    EXPECT_LE((QPoint(place->Left, place->Top) - floated).manhattanLength(), 4);
    form->Showontop(-1, -1, *main); // floats again where it was
    Pump();
    EXPECT_LE((form->pos() - floated).manhattanLength(), 4);
    form->close();
}

TEST_F(OtherOptionsForm, MetronomeButtonShowsThePageWithTheFocusOnOn) {
    pages->setCurrentIndex(kSynthRackPage);
    main->activateWindow();
    auto* rack = main->Windows.Get<TSynthForm>();
    ASSERT_TRUE(rack->btnMetronome->isVisible() && rack->btnMetronome->isEnabled());
    rack->btnMetronome->click();
    Pump();
    EXPECT_EQ(pages->currentIndex(), kOtherOptionsPage);
    EXPECT_EQ(QApplication::focusWidget(), form->cbMetronome);
    // A click on the focused box switches the metronome on (the space bar plays the song).
    QTest::mouseClick(form->cbMetronome, Qt::LeftButton, {},
                      QPoint(8, form->cbMetronome->height() / 2));
    EXPECT_TRUE(ws->SongOpts.Metronome.On);
    EXPECT_TRUE(engine::LiveValues().MetronomeOn);
    const MemIniFile settings(Common().IniFileName);
    EXPECT_TRUE(settings.ReadBool("Metronome", "Status", false));
    engine::LiveValues().MetronomeOn = false;
}

TEST_F(OtherOptionsForm, VolumeShowsItsFactorAndReachesTheRenderAtOnce) {
    pages->setCurrentIndex(kOtherOptionsPage);
    form->tbOutputVolume->setFocus();
    EXPECT_EQ(form->laVolFactor->text(), "1.00 x");
    const struct {
        Qt::Key key;
        const char* factor;
        int position;
    } steps[] = {{Qt::Key_End, "4.00 x", 12}, {Qt::Key_Home, "0.25 x", -12}};
    for (const auto& s : steps) {
        QTest::keyClick(QApplication::focusWidget(), s.key);
        EXPECT_EQ(form->laVolFactor->text().toStdString(), s.factor);
        EXPECT_EQ(ws->SongOpts.OutputVolume, s.position);
    }
    // The presets: "Old Tonvale" 7 (about 2.24), then "SoundBlaster" 0.
    auto* presets = form->btnMainVolPresets->findChild<QMenu*>();
    ASSERT_NE(presets, nullptr);
    presets->findChild<QAction*>("OldTonvale1")->trigger();
    EXPECT_EQ(form->laVolFactor->text(), "2.24 x");
    EXPECT_NEAR(engine::LiveValues().MasterVolume, 2.2449, 1e-3);
    EXPECT_EQ(ws->Options.OutputVolume, 7);
    // Without an arrangement the change is a program default at once.
    EXPECT_EQ(
        MemIniFile(Common().IniFileName).ReadInteger("Options", "Output volume adjustment", 0), 7);
    presets->findChild<QAction*>("SBLive1")->trigger();
    EXPECT_EQ(form->laVolFactor->text(), "1.00 x");
    EXPECT_FLOAT_EQ(engine::LiveValues().MasterVolume, 1);
}

TEST_F(OtherOptionsForm, PercussionMenusCountFromTheChannelBase) {
    ws->Options.ChannelNumbers = true;
    form->ShowOptions();
    form->pmMidiChans->popup(QPoint(0, 0));
    Pump();
    const QList<QAction*> items = form->pmMidiChans->actions();
    ASSERT_EQ(items.size(), 16);
    EXPECT_EQ(items[0]->text(), "1");
    EXPECT_EQ(items[9]->text(), "10");
    EXPECT_TRUE(items[9]->isChecked());
    EXPECT_FALSE(items[9]->isEnabled()); // MIDI channel 10 stays percussion
    items[10]->trigger();                // channel 11: its track plays bank 128
    form->pmMidiChans->hide();
    EXPECT_EQ(form->btnMidiChnls->text(), "10,11");
    EXPECT_EQ(form->btnLayerChnls->text(), "26");
    EXPECT_EQ(MemIniFile(Common().IniFileName).ReadString("Arrangement", "Aux perc chnls", ""),
              "00000000011000000000000001000000");
    // Track 2 plays channel 1 (0): bank 0 until its channel is flagged.
    TrackInfoRec& piano = Song().TrackInfo[2];
    ASSERT_EQ(piano.MidiChnl, 0);
    EXPECT_EQ(piano.DefBank, 0);
    items[0]->trigger();
    EXPECT_EQ(piano.DefBank, 128);
    items[0]->trigger();
    EXPECT_EQ(piano.DefBank, 0);
    ws->Options.ChannelNumbers = false;
}

// Opening an arrangement shows its options and marks nothing; a save writes them back.
TEST_F(OtherOptionsForm, ArrangementOpensUnchangedAndSavesItsKeysBack) {
    OpenArrangement("[Options]\nOutput volume adjustment=-6\nNew note turns off=1\n"
                    "Note Cut Short Time 1=30\n[Metronome]\nStatus=1\nVolume=7\nPan=10\n"
                    "[Arrangement]\nMidi fade out=30\nMidi fade out, use=1\nStd A=442\n");
    EXPECT_FALSE(main->Doc.ArrChanged);
    EXPECT_EQ(form->laVolFactor->text(), "0.50 x");
    EXPECT_TRUE(form->rbOverlapTurnOff->isChecked());
    EXPECT_EQ(form->cbCutShortTime->currentText(), "25");
    EXPECT_TRUE(form->cbMetronome->isChecked());
    EXPECT_EQ(form->spedStdAPitch->value(), 442);
    EXPECT_EQ(form->windowTitle(), "Other options - two.t2arr");
    EXPECT_EQ(ws->Options.OutputVolume, -6);

    MemIniFile saved;
    main->SectionHostOfApp->SaveSongOptions(saved);
    const MemIniFile stored(arrPath);
    for (const auto& [section, key] : {std::pair{"Options", "Output volume adjustment"},
                                       {"Options", "New note turns off"},
                                       {"Metronome", "Volume"},
                                       {"Metronome", "Pan"},
                                       {"Arrangement", "Midi fade out"},
                                       {"Arrangement", "Std A"}})
        EXPECT_EQ(saved.ReadString(section, key), stored.ReadString(section, key)) << key;
    EXPECT_EQ(saved.ReadInteger("Options", "Note Cut Short Time 1", 0), 25);

    // A change by the user marks the arrangement and leaves the settings file alone.
    form->cbUseSBLiveCutOff->click();
    EXPECT_TRUE(main->Doc.ArrChanged);
    EXPECT_FALSE(MemIniFile(Common().IniFileName).ValueExists("Options", "Use SBLive LP cutoff"));
}

// The stored silence moves the events; "Apply" keeps them there as song data.
TEST_F(OtherOptionsForm, ApplyKeepsTheEventsMoved) {
    const std::vector<int32_t> original = NoteTicks();
    OpenArrangement("[Arrangement]\nInitial silence=2\n");
    std::vector<int32_t> moved = original;
    for (int32_t& t : moved)
        t += 960;
    EXPECT_EQ(NoteTicks(), moved);
    EXPECT_EQ(form->spedInitialSilence->value(), 2);
    EXPECT_FALSE(main->Doc.ArrChanged);
    pages->setCurrentIndex(kOtherOptionsPage);
    Pump();
    ASSERT_TRUE(form->btnApplySilence->isVisible() && form->btnApplySilence->isEnabled());
    form->btnApplySilence->click();
    EXPECT_EQ(NoteTicks(), moved);
    EXPECT_EQ(form->spedInitialSilence->value(), 0);
    EXPECT_FALSE(form->btnApplySilence->isEnabled());
    EXPECT_TRUE(main->Doc.MidiChanged) << main->Doc.FileLoading << " " << main->Doc.MidiFileName;
    EXPECT_EQ(Song().MidiIO->initialSilence, 0);
    EXPECT_EQ(MemIniFile(arrPath).ReadInteger("Arrangement", "Initial silence", -1), 0);

    // A silence typed by the user moves them on and back.
    form->spedInitialSilence->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    for (int32_t& t : moved)
        t += 480;
    EXPECT_EQ(NoteTicks(), moved);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    for (int32_t& t : moved)
        t -= 480;
    EXPECT_EQ(NoteTicks(), moved);
}

// A silence of two beats typed by the user moves the events, yet the MIDI file saved then holds
// the song as one saved without it: midicsv lists the same rows, notes at their old ticks.
TEST_F(OtherOptionsForm, SavedMidiFileLeavesTheSilenceOut) {
    if (!HaveTool("midicsv")) GTEST_SKIP() << "midicsv is not installed";
    std::string target;
    Hooks().Document.SaveMidiDialog = [&](const std::string&, bool, int, bool) {
        return std::optional<SaveMidiChoice>(SaveMidiChoice{target, 1});
    };
    auto* saveAs = main->findChild<QAction*>("SaveMIDIfileAs1");
    ASSERT_NE(saveAs, nullptr);
    const auto saveAsFile = [&](const std::string& name) {
        target = TempPath(name);
        saveAs->trigger();
        EXPECT_TRUE(FileExists(target));
        return MidicsvRows(target);
    };
    const auto plain = saveAsFile("plain.mid");
    pages->setCurrentIndex(kOtherOptionsPage);
    Pump();
    form->spedInitialSilence->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    ASSERT_EQ(form->spedInitialSilence->value(), 2);
    ASSERT_EQ(NoteTicks().front(), 960);
    EXPECT_EQ(saveAsFile("silence.mid"), plain);
    const auto notesOf = [](const std::vector<std::vector<std::string>>& rows) {
        std::vector<std::vector<std::string>> notes;
        for (const auto& r : rows)
            if (r.size() > 2 && r[2].rfind("Note_", 0) == 0) notes.push_back(r);
        return notes;
    };
    EXPECT_EQ(notesOf(plain), notesOf(MidicsvRows(song)));
    EXPECT_EQ(NoteTicks().front(), 960); // the open song keeps its silence
}

} // namespace
} // namespace tv::test
