// The sound-file manager's window offscreen: folders added, hidden and dropped with their INI
// values, searches for programs and kits, a bad file never opened again, previews only while
// nothing plays, the wait for live notes, "Play", "SF Info" and "Assign to track".
#include "banks/sf2_pool.h"
#include "banks/ui/sf_manager_form.h"
#include "platform/ini_file.h"
#include "tests/banks_ui/sound_file_fixture.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QButtonGroup>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace tv {
namespace {

// Drives the manager window offscreen over a real folder of small banks, with the hooks replaced
// by lambdas that count, record or answer from fixture flags. SetUp writes the files and loads the
// manager before the form is built on it; AddSounds then clicks the folder in, which fills the
// list the tests select from. Tests steer the form through renderRunning, liveRunning and
// soundingRounds, and read the results from the counters, the recorded notes and the INI file. A
// recorded note with velocity 0 is a release, and its ms is the time since SetUp started the
// clock.
struct Note {
    int key, velocity;
    qint64 ms;
};

class SoundFileManagerForm : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApp(); }
    void SetUp() override {
        // The running test's name goes into the folder name, so no two tests of this suite share
        // files or INI values.
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = test::FreshFolder("sfm_" + name);
        ini = folder + "/Tonvale.ini";
        sounds = folder + "/sounds";
        std::filesystem::create_directories(sounds + "/more");
        // Two presets share program 0 in banks 0 and 8, and one has program 40, so a program
        // search has something to find and something to leave out.
        piano = test::WriteBank(sounds + "/piano.sf2",
                                {{"Grand", 0, 0}, {"Bright", 8, 0}, {"Violin", 0, 40}});
        kits = test::WriteBank(sounds + "/more/kits.sf2", {{"Std", 128, 0}, {"Brush", 128, 40}});
        test::WriteText(sounds + "/bad.sf2", "not a bank");
        // The INI path has to be set before Load, which would otherwise not work on this test's
        // own file.
        manager.IniFileName = ini;
        manager.Load();
        form = std::make_unique<TSFManagerForm>(manager);
        SfManagerHooks& h = form->hooks;
        h.BrowseFolder = [this](const std::string&, const std::string&) { return sounds; };
        h.SongRenderRunning = [this] { return renderRunning; };
        h.LiveRunning = [this] { return liveRunning; };
        h.LiveKeysOff = [this] { ++keysOff; };
        // A negative soundingRounds means the notes never fall silent; otherwise the first
        // soundingRounds calls answer true and later ones false.
        h.LiveNotesSounding = [this] {
            ++soundingAsked;
            return soundingRounds < 0 || soundingAsked <= soundingRounds;
        };
        h.DropChannelPresets = [this] { ++presetsDropped; };
        h.StartPreviewEngine = [] { return true; };
        h.PlayNote = [this](RPresetData* p, int key, int velocity) {
            // A failed assertion returns from this lambda only, so a null preset fails the test
            // and leaves no entry in notes.
            ASSERT_NE(p, nullptr);
            notes.push_back({key, velocity, clock.elapsed()});
        };
        h.CanPlay = [] { return true; };
        h.PlaySpeakers = [this] { ++plays; };
        h.CanAssign = [] { return true; };
        h.AssignToTrack = [this](const std::string& file) { assigned.push_back(file); };
        clock.start();
    }
    // The hooks capture this fixture, and notes, assigned and clock are declared after form, so
    // they would be destroyed before it. Resetting the form here ends it while they still exist.
    void TearDown() override { form.reset(); }

    // Adds the sound folder with its subfolders and waits for the search.
    void AddSounds() {
        // Queued before the click, because the question is asked while the click is being handled.
        ui.Answer({mrYes}); // "Include subfoders?"
        QTest::mouseClick(form->btnAddFolder, Qt::LeftButton);
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (int i = 0; i < form->lvSFFiles->topLevelItemCount(); ++i)
            texts.push_back(form->lvSFFiles->topLevelItem(i)->text(column).toStdString());
        return texts;
    }
    // Reads the folder's value from disk afresh: 1 when listed with subfolders, 3 when also
    // hidden, and -1, the default given here, when the entry is gone.
    int FolderValue() const {
        return MemIniFile(ini).ReadInteger("Sound File Folders", sounds, -1);
    }

    test::ScriptedUi ui;
    std::string folder, ini, sounds, piano, kits;
    TSoundFileManager manager;
    std::unique_ptr<TSFManagerForm> form;
    bool renderRunning = false, liveRunning = false;
    int keysOff = 0, soundingAsked = 0, soundingRounds = 0, presetsDropped = 0, plays = 0;
    std::vector<Note> notes;
    std::vector<std::string> assigned;
    QElapsedTimer clock;
};

TEST_F(SoundFileManagerForm, FolderValuesAndABadFileNeverOpenedAgain) {
    form->show();
    AddSounds();
    ASSERT_EQ(form->lbFolders->count(), 1);
    EXPECT_EQ(form->lbFolders->item(0)->text().toStdString(), sounds + "\\**\\...");
    EXPECT_EQ(FolderValue(), 1);
    EXPECT_EQ(ui.shown.at(0).text, "Include subfoders?");
    EXPECT_EQ(MemIniFile(ini).ReadInteger("Bad SF files", sounds + "/bad.sf2", 0), 1);
    // Only the two presets of program 0 are listed, both from one file. "Violin" has program 40,
    // and "Std" has program 0 but sits in bank 128, so a melodic search leaves it out.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"piano.sf2", "piano.sf2"}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"000", "008"}));
    EXPECT_TRUE(form->btnInfo->isEnabled());
    EXPECT_TRUE(form->btnAssignToTrack->isEnabled());

    QTest::mouseClick(form->btnHideFolder, Qt::LeftButton);
    EXPECT_EQ(FolderValue(), 3);
    EXPECT_EQ(form->lvSFFiles->topLevelItemCount(), 0);
    QTest::mouseClick(form->btnHideFolder, Qt::LeftButton);
    EXPECT_EQ(FolderValue(), 1);

    // Now a good bank under the bad file's name: the search still passes it over.
    test::WriteBank(sounds + "/bad.sf2", {{"Grand", 0, 0}});
    QTest::mouseClick(form->btnSearchNow, Qt::LeftButton);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"piano.sf2", "piano.sf2"}));

    QTest::mouseClick(form->btnDropFolder, Qt::LeftButton);
    EXPECT_EQ(FolderValue(), -1);
    EXPECT_EQ(form->lbFolders->count(), 0);
}

TEST_F(SoundFileManagerForm, KitSearchListsOnlyBank128AndSortsByColumn) {
    // Kit 40 matches "Brush" at bank 128, program 40. "Violin" shares the program but not the
    // bank, and "Std" shares the bank but not the program.
    form->hooks.ChooseDrumKit = [](int) { return std::optional<int>(40); };
    form->show();
    AddSounds();
    QTest::mouseClick(form->btnPercussion, Qt::LeftButton);
    EXPECT_EQ(form->btnPercussion->text().toStdString(), "040 Brush");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"128"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Brush"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{kits}));

    form->hooks.ChooseGmProgram = [](int) { return std::optional<int>(0); };
    form->hooks.ChooseDrumKit = [](int) { return std::optional<int>(); };
    QTest::mouseClick(form->btnMelodics,
                      Qt::LeftButton); // same program: searched by the kit button only
    // A different program does start a search, now outside bank 128: "Violin" is found and "Brush"
    // is not.
    form->hooks.ChooseGmProgram = [](int) { return std::optional<int>(40); };
    QTest::mouseClick(form->btnMelodics, Qt::LeftButton);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Violin"}));

    // Back to program 0, which gives two rows to sort. By bank they stand as "Grand", "Bright", so
    // the order by name is a visible change.
    form->hooks.ChooseGmProgram = [](int) { return std::optional<int>(0); };
    QTest::mouseClick(form->btnMelodics, Qt::LeftButton);
    // Sorting by the preset name puts "Bright" (bank 8) first.
    form->lvSFFiles->header()->sectionClicked(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Bright", "Grand"}));
    // The clicked column's index is what gets stored; the default -9 is no column, so a missing
    // entry cannot pass.
    EXPECT_EQ(MemIniFile(ini).ReadInteger("Sound File Folders", "Sort type", -9), 1);
}

TEST_F(SoundFileManagerForm, PreviewsOnlyWhileNothingPlaysAndArpeggioSteps) {
    form->show();
    AddSounds();
    EXPECT_EQ(form->CEGC->interval(), 500);
    // "Middle C" plays key 60 on the selected row's preset.
    form->previewChoice->button(1)->click();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].key, 60);
    EXPECT_EQ(notes[0].velocity, 100);
    EXPECT_EQ(form->bank, 0);
    // While a song renders nothing previews.
    renderRunning = true;
    // Row 1 is "Bright". Its bank is taken over even though the note is held back, so a render
    // mutes the preview but not the selection.
    form->lvSFFiles->setCurrentItem(form->lvSFFiles->topLevelItem(1));
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(form->bank, 8);
    renderRunning = false;

    // Shortened from 500 ms to keep the test quick; the elapsed-time check further down counts on
    // this 40.
    form->SetArpeggioInterval(40);
    notes.clear();
    form->previewChoice->button(2)->click();
    const std::vector<int> expected = {60, 64, 67, 72, 67, 64, 60};
    // Each step after the first releases the previous key and then plays the next, so 7 notes make
    // 7 + 6 = 13 calls. Note i is at index 2i and the release of the note before it at 2i - 1; for
    // i = 1, key 64 is at 2 and the release of 60 at 1.
    QTest::qWaitFor([&] { return notes.size() >= 2 * expected.size() - 1; }, 10000);
    form->previewChoice->button(0)->click();
    // At least, not exactly, 13: stopping the arpeggio may add a release or a step of its own
    // after the wait has ended.
    ASSERT_GE(notes.size(), 2 * expected.size() - 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(notes[2 * i].key, expected[i]) << i;
        EXPECT_EQ(notes[2 * i].velocity, 100) << i;
        if (i > 0) {
            EXPECT_EQ(notes[2 * i - 1].key, expected[i - 1]) << i; // previous one released
            EXPECT_EQ(notes[2 * i - 1].velocity, 0) << i;
        }
    }
    // The steps follow the timer: six intervals from the first to the seventh note.
    EXPECT_GE(notes[2 * expected.size() - 2].ms - notes[0].ms, 6 * 40 * 8 / 10);
    const size_t count = notes.size();
    // Three intervals of 40 ms, long enough for a timer that was still running to add notes.
    QTest::qWait(120);
    EXPECT_EQ(notes.size(), count); // "Nothing" stopped the steps
}

TEST_F(SoundFileManagerForm, SelectingARowWithTheLiveEngineWaitsForSilence) {
    form->show();
    AddSounds();
    liveRunning = true;
    soundingRounds = 2;
    form->lvSFFiles->setCurrentItem(form->lvSFFiles->topLevelItem(1));
    EXPECT_EQ(keysOff, 1);
    // Two rounds report sounding notes and the third reports silence, which ends the wait.
    EXPECT_EQ(soundingAsked, 3);
    EXPECT_EQ(presetsDropped, 1);
    // A note held by a pedal never ends: the wait gives up after 30 rounds.
    soundingAsked = 0;
    soundingRounds = -1;
    QElapsedTimer waited;
    waited.start();
    form->lvSFFiles->setCurrentItem(form->lvSFFiles->topLevelItem(0));
    EXPECT_EQ(soundingAsked, 30);
    // The presets are dropped even though the notes never went silent, so a held pedal delays the
    // change of row but cannot block it.
    EXPECT_EQ(presetsDropped, 2);
    // 30 rounds within 6000 ms leave at most 200 ms for each on average.
    EXPECT_LT(waited.elapsed(), 6000);
}

TEST_F(SoundFileManagerForm, PlayInfoAndAssign) {
    form->show();
    AddSounds();
    QTest::mouseClick(form->btnPlay, Qt::LeftButton);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(form->btnPlay->text().toStdString(), "Stop");
    EXPECT_FALSE(form->btnAddFolder->isEnabled());
    EXPECT_FALSE(form->lvSFFiles->isEnabled());
    // PlaySpeakers only counts here, so the test itself reports the end of playing; that call
    // turns "Stop" back into "Play" and enables the controls again.
    form->PlayStopped();
    EXPECT_EQ(form->btnPlay->text().toStdString(), "Play");
    EXPECT_TRUE(form->btnAddFolder->isEnabled());

    // Adding the folder already showed a question, so the list is emptied to count only the box
    // that "SF Info" opens.
    ui.shown.clear();
    QTest::mouseClick(form->btnInfo, Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 1u);
    const std::string& info = ui.shown[0].text;
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // of the text.
    EXPECT_EQ(info.rfind("File = " + piano + "\nInternal name = ", 0), 0u) << info;
    EXPECT_NE(info.find("SF spec version = 2.1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Number of presets = 3"), std::string::npos) << info;

    QTest::mouseClick(form->btnAssignToTrack, Qt::LeftButton);
    EXPECT_EQ(assigned, (std::vector<std::string>{piano}));

    // The row stays listed while its file is overwritten, so the error shows that the info is read
    // from the file at the click and not kept from the search.
    test::WriteText(piano, "broken now");
    ui.shown.clear();
    QTest::mouseClick(form->btnInfo, Qt::LeftButton);
    ASSERT_FALSE(ui.shown.empty()); // the reader's own box comes first
    EXPECT_EQ(ui.shown.back().text, "Unknown file");
    EXPECT_EQ(ui.shown.back().type, DlgType::Error);
}

TEST_F(SoundFileManagerForm, ScreenshotAfterAKitSearch) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    // Written before the folder is added, so the search sees it. Kit 40 then has two hits, "Brush"
    // and "Brush Kit", while "Jazz" at program 32 stays out.
    test::WriteBank(sounds + "/more/gs.sf2", {{"Brush Kit", 128, 40}, {"Jazz", 128, 32}});
    form->hooks.ChooseDrumKit = [](int) { return std::optional<int>(40); };
    form->show();
    AddSounds();
    QTest::mouseClick(form->btnPercussion, Qt::LeftButton);
    // setChecked marks the choice for the picture without emitting the clicked signal that a press
    // would send.
    form->previewChoice->button(1)->setChecked(true);
    // Runs the event loop for a moment so that pending layout and paint events are handled before
    // the grab.
    QTest::qWait(100);
    EXPECT_TRUE(form->grab().save(QString(shots) + "/sound-file-manager-kits.png"));
}

} // namespace
} // namespace tv
