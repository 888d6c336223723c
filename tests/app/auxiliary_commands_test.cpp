// The main window's auxiliary commands around windows of other subsystems (through their
// hooks), the keyboard-shortcut window, "Tracks" (F6) and files dropped on the main window.
#include "app_fixture.h"

#include "app/file_drops.h"
#include "app/key_shortcuts_dialog.h"
#include "app/song_files/open_menu.h"
#include "app/startup/play_request.h"
#include "app/synth_rack/synth_pages.h"
#include "app/windows/auxiliary_commands.h"
#include "app/windows/sound_file_windows.h"
#include "banks/sf2_riff.h"
#include "core/common.h"
#include "core/song.h"
#include "editors/midi/ui/lyrics_memo_form.h"
#include "player/ui/track_list.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

// A render that stands for a playing song.
class IdleRender : public SongRender {
public:
    void Stop() override {}
    void StoreRecordedAudio() override {}
};

// A fresh folder of the test's own temporary folder, with a trailing "/".
std::string EmptyFolder(const std::string& name) {
    const std::string folder = TempPath(name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder + "/";
}

// The three-track song open; the hooks of this file put back after each test.
class AuxiliaryCommands : public ThreeTrackSongTest {
protected:
    void SetUp() override {
        ThreeTrackSongTest::SetUp();
        if (IsSkipped()) return;
        saved_ = AuxiliaryWindows();
        savedDrops_ = FileDrops();
    }
    void TearDown() override {
        AuxiliaryWindows() = saved_;
        FileDrops() = savedDrops_;
        ThreeTrackSongTest::TearDown();
    }
    void Open() {
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    }
    static int FirstTrackOn(int chnl) {
        for (int t = 1; t <= Song().NumTracks; ++t)
            if (Track(t).MidiChnl == chnl) return t;
        return 0;
    }
    void Focus(int track) {
        main->TrackInfoGrid->SetCurrentGridRow(main->GetRowForTrack(track));
        Pump();
    }

private:
    AuxiliaryWindowHooks saved_;
    FileDropHooks savedDrops_;
};

// Opened only with MIDI tracks and never twice at once.
TEST_F(AuxiliaryCommands, SoundFileManagerNeedsMidiTracksAndOpensOnce) {
    int opened = 0;
    auto fake = [&] {
        ++opened;
        SoundFileManagerClick(*main); // from inside: the guard holds
    };
    StartProgram();
    AuxiliaryWindows().ShowSoundFileManager = fake;
    ASSERT_EQ(Song().NumMidiTracks, 0);
    main->findChild<QAction*>("SoundFileManager")->trigger();
    EXPECT_EQ(opened, 0);
    main.reset();
    NewWorkspace();
    Open();
    AuxiliaryWindows().ShowSoundFileManager = fake;
    main->findChild<QAction*>("SoundFileManager")->trigger();
    EXPECT_EQ(opened, 1);
}

// The real windows from their keys: Ctrl+W shows the manager modally and "Close" ends it;
// Ctrl+G shows the group editor and Esc closes it.
TEST_F(AuxiliaryCommands, SoundFileManagerAndGroupEditorOpenFromTheirKeys) {
    Open();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QString seen;
    bool closeVisible = false, managerShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        seen = modal->windowTitle();
        if (auto* close = modal->findChild<QPushButton*>("btnClose")) {
            closeVisible = close->isVisible();
            // The play command tells the shown manager when it stopped a playback.
            managerShown = SoundManagerPlayHostOf(*main)->SoundFileManagerVisible();
            QTest::mouseClick(close, Qt::LeftButton);
        } else {
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    closer.start(100);
    QTest::keyClick(main.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(seen.toStdString(), "Sound File and Presets Manager");
    EXPECT_TRUE(closeVisible);
    EXPECT_TRUE(managerShown);
    EXPECT_FALSE(SoundManagerPlayHostOf(*main)->SoundFileManagerVisible());
    seen.clear();
    Focus(FirstTrackOn(0)); // the group editor opens for the focused track
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // The shortcut goes by the widgets' active window, which follows the window system's a
    // moment later; until then the closed manager still counts as active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }));
    QTest::keyClick(main.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(seen.toStdString(), "Group file");
    closer.stop();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A SoundFont track opens an empty dialog; a track on a group file loads that file.
TEST_F(AuxiliaryCommands, GroupFileDialogGetsTheFocusedTracksGroupFile) {
    Open();
    std::vector<std::string> opened;
    AuxiliaryWindows().ShowGroupFile = [&](const std::string& file) { opened.push_back(file); };
    const int piano = FirstTrackOn(0);
    ASSERT_GT(piano, 0);
    Focus(piano);
    CreateGroupfile1Click(*main);
    TSf2Riff group;
    group.FileType = ftype::Group;
    group.FileName = "/banks/strings.grp";
    TProgsRec& program = Track(piano).Progs.at(Track(piano).currProg);
    TSf2Riff* const bank = program.Sf2;
    program.Sf2 = &group;
    CreateGroupfile1Click(*main);
    program.Sf2 = bank;
    EXPECT_EQ(opened, (std::vector<std::string>{"", "/banks/strings.grp"}));
}

// Nothing for an audio track, a track without channel or while a song plays; a shown
// keyboard hides.
TEST_F(AuxiliaryCommands, VirtualKeysOnlyForAChannelTrackWhileNothingPlays) {
    Open();
    QWidget keys;
    AuxiliaryWindows().KeyboardWindow = [&] { return &keys; };
    const int piano = FirstTrackOn(0);
    ASSERT_GT(piano, 0);
    Focus(piano);
    Track(piano).MidiChnl = -1;
    btnShowKeyBoardClick(*main);
    EXPECT_FALSE(keys.isVisible());
    Track(piano).MidiChnl = 0;
    AudioTrackRec audio;
    Track(piano).AudioData = &audio;
    btnShowKeyBoardClick(*main);
    Track(piano).AudioData = nullptr;
    EXPECT_FALSE(keys.isVisible());
    ws->Render = std::make_unique<IdleRender>();
    btnShowKeyBoardClick(*main);
    EXPECT_FALSE(keys.isVisible());
    ws->Render.reset();

    keys.show();
    btnShowKeyBoardClick(*main);
    EXPECT_FALSE(keys.isVisible());
}

TEST_F(AuxiliaryCommands, LyricsItemCaptionFollowsTheWindow) {
    StartProgram();
    QAction* item = main->findChild<QAction*>("KaraokeLyrics1");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(AuxiliaryWindows().LyricsWindow);
    auto* lyrics = qobject_cast<TLyricsMemoForm*>(AuxiliaryWindows().LyricsWindow());
    ASSERT_NE(lyrics, nullptr);
    EXPECT_EQ(item->text(), "Show Karaoke Lyrics");
    item->trigger();
    EXPECT_TRUE(lyrics->isVisible());
    EXPECT_EQ(lyrics->windowTitle(), "Karaoke Lyrics");
    EXPECT_EQ(item->text(), "Hide Karaoke Lyrics");
    item->trigger();
    EXPECT_FALSE(lyrics->isVisible());
    EXPECT_EQ(item->text(), "Show Karaoke Lyrics");
    // Its own Close button hides it too, and the item offers it again.
    item->trigger();
    QTest::mouseClick(lyrics->btnClose, Qt::LeftButton);
    EXPECT_FALSE(lyrics->isVisible());
    EXPECT_EQ(item->text(), "Show Karaoke Lyrics");
}

// The user opens each menu with the mouse: items whose windows do not exist yet are there but
// disabled, and their keys do nothing; the manual's item follows its file in the program folder.
TEST_F(AuxiliaryCommands, ItemsWithoutTheirWindowsAreDisabled) {
    const std::string folder = EmptyFolder("program");
    const std::string saved = Common().AppFolder;
    Common().AppFolder = folder;
    TMainForm& form = StartProgram();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QMenuBar* bar = form.menuBar();
    // The states of the menu's named items as the opened menu shows them.
    auto opened = [&](const QString& caption, const std::vector<const char*>& names) {
        QMenu* menu = form.MenuOf(caption);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        EXPECT_TRUE(WaitFor([menu] { return menu->isVisible(); })) << caption.toStdString();
        std::vector<bool> enabled;
        for (const char* name : names) {
            QAction* item = menu->findChild<QAction*>(name);
            EXPECT_NE(item, nullptr) << name;
            if (!item) continue;
            EXPECT_TRUE(item->isVisible()) << name;
            enabled.push_back(item->isEnabled());
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        Pump();
        return enabled;
    };
    // The on-screen keyboard, the karaoke lyrics, the practice window, the sound-file manager and
    // the script editor are the program's own: their items are there from the start.
    EXPECT_EQ(opened("&View", {"ViewKeyboard", "KaraokeLyrics1", "Pontaro1"}),
              (std::vector<bool>{true, true, true}));
    EXPECT_EQ(opened("SF2-&Tools", {"SoundFileManager"}), std::vector<bool>{true});
    EXPECT_EQ(opened("&Scripts", {"JVEditor", "mnuScriptHelp"}), (std::vector<bool>{true, false}));
    EXPECT_EQ(opened("&Help", {"Help2", "AboutThisVersion", "ShowShortcuts", "About1"}),
              (std::vector<bool>{false, true, true, true}));
    std::ofstream(folder + "Tonvale.html") << "<html></html>";
    EXPECT_EQ(opened("&Help", {"Help2"}), std::vector<bool>{true});

    // The issue that builds a window sets its hook: the item is enabled from then on.
    QWidget keys;
    AuxiliaryWindows().KeyboardWindow = [&] { return &keys; };
    EXPECT_EQ(opened("&View", {"ViewKeyboard"}), std::vector<bool>{true});
    AuxiliaryWindows().KeyboardWindow = {};
    Common().AppFolder = saved;
}

// The rack's Metronome button shows the metronome settings on the "Other options" page.
TEST_F(AuxiliaryCommands, MetronomeButtonShowsItsSettings) {
    TMainForm& form = StartProgram();
    QTest::keyClick(&form, Qt::Key_F6);
    QTabWidget* pages = SynthPageControlOf(form);
    ASSERT_NE(pages, nullptr);
    QTabBar* tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kSynthRackPage).center());
    Pump();
    auto* button = form.findChild<QPushButton*>("btnMetronome");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    Pump();
    EXPECT_EQ(pages->currentIndex(), kOtherOptionsPage);
}

TEST_F(AuxiliaryCommands, AboutThisVersionOnlyWithItsFile) {
    StartProgram();
    std::vector<std::string> shown;
    AuxiliaryWindows().ShowAboutVersion = [&](const std::string& file) {
        shown.push_back(file);
        return true;
    };
    const std::string folder = EmptyFolder("program");
    const std::string saved = Common().AppFolder;
    Common().AppFolder = folder;
    AboutThisVersionClick(*main);
    EXPECT_TRUE(shown.empty());
    std::ofstream(folder + "New2.rtf") << "{\\rtf1 new}";
    AboutThisVersionClick(*main);
    Common().AppFolder = saved;
    EXPECT_EQ(shown, (std::vector<std::string>{folder + "New2.rtf"}));
}

TEST_F(AuxiliaryCommands, SaveForMidiInputAsksFirst) {
    StartProgram();
    ui.Answer({mrNo});
    const size_t before = ui.shown.size();
    SaveforMIDIInputmodeClick(*main);
    ASSERT_EQ(ui.shown.size(), before + 1);
    EXPECT_EQ(ui.shown.back().text,
              "Save as an Arrangement to be used with Live Midi Input playback?");
    EXPECT_EQ(ui.shown.back().buttons, unsigned(mbYes | mbNo));
}

TEST_F(AuxiliaryCommands, F6GoesToTheTrackGrid) {
    StartProgram();
    main->PageControl1->setCurrentIndex(0);
    QAction* item = main->findChild<QAction*>("nmuGoToTracks");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F6));
    item->trigger();
    EXPECT_EQ(main->PageControl1->currentWidget(), main->tabTracksInfo);
}

// On the track page the first file opens and joins the recent files; on another page all
// of them go to the play list.
TEST_F(AuxiliaryCommands, DroppedFilesByPage) {
    StartProgram();
    const std::string second = MakeThreeTrackSong(TempPath("second.mid"));
    const std::vector<std::string> files = {song, second, TempPath("third.mid")};
    std::vector<std::string> listed;
    FileDrops().AddToPlayList = [&](const std::vector<std::string>& f) { listed = f; };

    main->PageControl1->setCurrentIndex(1);
    DropFiles(*main, files);
    EXPECT_EQ(listed, files);
    EXPECT_TRUE(main->Doc.MidiFileName.empty());

    main->PageControl1->setCurrentWidget(main->tabTracksInfo);
    DropFiles(*main, files);
    EXPECT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    EXPECT_EQ(main->Doc.MidiFileName, song);
    const std::vector<std::string> recent = OpenMenuOf(*main).MostRecentItems();
    EXPECT_NE(std::find(recent.begin(), recent.end(), song), recent.end());
}

// A file that does not exist gets the open's own error and stays out of the recent files.
TEST_F(AuxiliaryCommands, DroppedMissingFileIsNotRecent) {
    StartProgram();
    main->PageControl1->setCurrentWidget(main->tabTracksInfo);
    const std::string missing = TempPath("missing.mid");
    const size_t before = ui.shown.size();
    DropFiles(*main, {missing});
    EXPECT_GT(ui.shown.size(), before);
    const std::vector<std::string> recent = OpenMenuOf(*main).MostRecentItems();
    EXPECT_EQ(std::find(recent.begin(), recent.end(), missing), recent.end());
}

class KeyShortcuts : public AppTest {};

TEST_F(KeyShortcuts, ShowsTheFileOrFileNotFound) {
    const std::string path = EmptyFolder("shortcuts");
    EXPECT_EQ(TfKeyShortcuts(path, false, nullptr).Memo->toPlainText(), "File not found");
    std::ofstream(path + "ShortKeys.txt") << "F6  Tracks\nCtrl+K  Virtual keyboard\n";
    TfKeyShortcuts window(path, false, nullptr);
    EXPECT_EQ(window.windowTitle(), "Keyboard shortcuts");
    EXPECT_EQ(window.Memo->toPlainText(), "F6  Tracks\nCtrl+K  Virtual keyboard\n");
    EXPECT_TRUE(window.Memo->isReadOnly());
    EXPECT_EQ(TfKeyShortcuts(path, true, nullptr).Memo->toPlainText(), "File not found");
}

} // namespace
} // namespace tv::test
