// What a new user meets at the first starts: the box of a machine without an audio device and
// the refusal to play to speakers there, one box for a damaged default bank (an sfArk archive
// that crashes its decoder included) or a missing start file, the last song stored from the
// root, and the default-SoundFont command.
#include "app_fixture.h"

#include "app/startup/speakers_device.h"
#include "banks/sf2_pool.h"
#include "banks/sfark.h"
#include "banks/sound_assignment.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "tests/support/sfark_writer.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QPushButton>

#include <filesystem>

namespace tv::test {
namespace {

namespace fs = std::filesystem;

class FirstStart : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    }
    // Boxes whose text starts with the given words.
    int BoxesStartingWith(const std::string& start) const {
        // Matches on the beginning only, because some boxes go on with a reason or further text.
        // Each match adds 1, as true converts to 1.
        int n = 0;
        for (const std::string& text : ui.Texts())
            n += text.starts_with(start);
        return n;
    }
};

TEST_F(FirstStart, WithoutAnAudioDeviceOnlyFilesArePlayed) {
    // Set before StartProgram, because the start itself shows the box about the missing device.
    audioDevice = false;
    QuietStart();
    TMainForm& form = StartProgram({MakeThreeTrackSong(TempPath("song.mid"))});
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kNoAudioDeviceText});
    EXPECT_FALSE(form.btnPlayToLine->isEnabled());
    EXPECT_FALSE(form.btnPlayToBoth->isEnabled());
    EXPECT_TRUE(form.btnPlayToFile->isEnabled());
    // The buttons are disabled, but the menu actions are still triggered. Each must refuse with
    // the same box, which gives 3 in all: one from the start and two from here.
    for (QAction* speakers : {form.PlaytoSpeakers, form.PlaytoBoth}) {
        speakers->trigger();
        Pump();
    }
    EXPECT_EQ(BoxesStartingWith(kNoAudioDeviceText), 3);
    EXPECT_EQ(FakeRender::created, 0);
}

TEST_F(FirstStart, ADamagedDefaultBankIsReportedOnceWithItsReason) {
    const std::string damaged = TempPath("damaged.sf2");
    fs::copy_file(TimGm6mbPath(), damaged);
    // Keeps the first half of the file, so its beginning is still that of a real bank while the
    // data breaks off.
    fs::resize_file(damaged, fs::file_size(damaged) / 2);
    QuietStart();
    // Written before the start, so the program finds the damaged bank as its default.
    DirectIniFile(SettingsFile()).WriteString("Files", "Default SoundFont", damaged);
    StartProgram({MakeThreeTrackSong(TempPath("song.mid"))});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 3; }));
    Pump();
    const std::string box = "Error in file \"" + damaged + "\": ";
    ASSERT_EQ(BoxesStartingWith(box), 1) << ::testing::PrintToString(ui.Texts());
    for (const std::string& text : ui.Texts()) {
        if (text.starts_with(box)) {
            // A text longer than the prefix means that something follows the colon.
            EXPECT_GT(text.size(), box.size()) << "a reason follows";
        }
    }
}

// A default sfArk archive whose damaged block crashes the system's library: the decoder's
// process ends, not the program, which says so once, opens its song and leaves no decoding
// folder behind.
TEST_F(FirstStart, ADamagedSfArkDefaultBankIsReportedAndTheProgramRunsOn) {
    // The library names and the decoder program are settings that outlast the test, so both the
    // skip and the normal path set them back.
    SetSfArkLibNames(TONVALE_SFARK_SHIM, "libsfark.so.0");
    SetSfArkDecodeProgram(TONVALE_SFARK_DECODE);
    // Only probes whether the library can be loaded, then unloads it, so the program starts
    // without it.
    const bool library = LoadSfArkLib();
    UnloadSfArkLib();
    if (!library) {
        SetSfArkLibNames("libtonvale_sfark_shim.so", "libsfark.so.0");
        SetSfArkDecodeProgram("");
        GTEST_SKIP() << "libsfark.so.0 cannot be loaded here";
    }
    Bytes archive = SfArkArchive(ReadBytes(TimGm6mbPath()), "Default.sf2");
    // The exclusive or with a nonzero value always changes the byte, whatever it was, so the
    // archive is certain to be damaged.
    archive[archive.size() / 2] ^= 0x55;
    const std::string damaged = TempPath("Default.sfArk");
    WriteFile(damaged, archive);
    QuietStart();
    DirectIniFile(SettingsFile()).WriteString("Files", "Default SoundFont", damaged);
    TMainForm& form = StartProgram({MakeThreeTrackSong(TempPath("song.mid"))});
    // The result is kept instead of asserted at once: a failed ASSERT leaves the function and
    // would skip the two resets below.
    const bool opened = WaitFor([] { return Song().NumTracks >= 3; }, 60);
    Pump();
    SetSfArkLibNames("libtonvale_sfark_shim.so", "libsfark.so.0");
    SetSfArkDecodeProgram("");
    ASSERT_TRUE(opened) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(BoxesStartingWith("Damaged or unsafe sfArk file: " + damaged), 1)
        << ::testing::PrintToString(ui.Texts());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(ws->Program.Terminating);
    // No half-decoded bank may remain beside the archive.
    EXPECT_FALSE(fs::exists(TempPath("Default.sf2")));
    for (const auto& entry : fs::directory_iterator(Common().TempFolder))
        EXPECT_FALSE(entry.path().filename().string().starts_with("tvsfark-")) << entry.path();
}

TEST_F(FirstStart, AMissingFileOnTheCommandLineGivesOneBoxAndNoTitle) {
    QuietStart();
    TMainForm& form = StartProgram({TempPath("missing.mid")});
    // Comparing the whole list proves that this box is the only one.
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"MIDI file not found: " + TempPath("missing.mid")});
    EXPECT_FALSE(form.windowTitle().contains("missing"));
    EXPECT_TRUE(form.Doc.MidiFileName.empty());
}

TEST_F(FirstStart, TheLastSongIsStoredFromTheRootAndFoundFromAnotherFolder) {
    QuietStart();
    fs::create_directories(TempPath("songs"));
    const std::string song = MakeThreeTrackSong(TempPath("songs/song.mid"));
    // The current folder belongs to the whole process, so it is saved here and restored before the
    // last checks.
    const fs::path saved = fs::current_path();
    fs::current_path(TempPath("songs/"));
    // A bare file name, which resolves only against the current folder. The stored entry must
    // still be the full path.
    StartProgram({"song.mid"});
    Close();
    // Leaves the song's folder before the second start, so a stored relative name would no longer
    // lead to the song.
    fs::current_path(TempPath(""));
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadString("Files", "Last 2", ""), song);
    NewWorkspace();
    // Started without a file, so the song has to come from the stored entry.
    TMainForm& again = StartProgram();
    fs::current_path(saved);
    EXPECT_EQ(again.Doc.MidiFileName, song);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

TEST_F(FirstStart, ChangingTheDefaultSoundFontMovesTheSongsTracks) {
    QuietStart();
    StartProgram({MakeThreeTrackSong(TempPath("song.mid"))});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 4; }));
    const std::string other = TempPath("banks/Other.sf2");
    fs::create_directories(TempPath("banks"));
    fs::copy_file(TimGm6mbPath(), other);
    // The sound-source dialog answers with the other bank.
    struct Chooser : AssignDialogHost {
        std::string file;
        std::vector<Sf2DialogRequest> requests;
        // Records the request for the checks below and answers at once as if the user had picked
        // the file and pressed OK.
        Sf2DialogResult SoundFontDialog(const Sf2DialogRequest& request) override {
            requests.push_back(request);
            Sf2DialogResult result;
            result.Ok = true;
            result.FileName = file;
            return result;
        }
    } chooser;
    chooser.file = other;
    // The chooser is a local object, so the earlier host is put back before the first ASSERT;
    // leaving the test early must not keep a pointer to it.
    AssignDialogHost* const dialogs = main->Assignment.Host().Dialogs;
    main->Assignment.Host().Dialogs = &chooser;
    // Queued before the command runs, as the answer to the question whether all tracks should
    // change.
    ui.Answer({mrYes});
    main->SetDefSf2File1->trigger();
    Pump();
    main->Assignment.Host().Dialogs = dialogs;
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].Caption, "Select default SoundFont");
    EXPECT_TRUE(chooser.requests[0].DefaultSoundFont);
    EXPECT_FALSE(chooser.requests[0].ShowPresets);
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadString("Files", "Default SoundFont", ""), other);
    EXPECT_EQ(ws->Program.DefSf2FileName, other);
    ASSERT_NE(Sf2Pool().DefSf2(), nullptr);
    EXPECT_EQ(Sf2Pool().DefSf2()->FileName, other);
    EXPECT_EQ(BoxesStartingWith("Do you want to change the SoundFont now for all tracks"), 1);
    // The bank's name shows that the track moved, and the preset pointer shows that its sound was
    // found in the new bank.
    for (int t = 2; t <= 4; ++t) {
        SCOPED_TRACE(t);
        const TProgsRec& prog = Song().TrackInfo[t].Progs.at(0);
        ASSERT_NE(prog.Sf2, nullptr);
        EXPECT_EQ(prog.Sf2->FileName, other);
        EXPECT_NE(prog.PPreset, nullptr);
    }
    // Bank 128 is where SoundFonts keep their percussion presets.
    EXPECT_EQ(Song().TrackInfo[4].Progs.at(0).PPreset->Bank, 128) << "the drums stay drums";
}

} // namespace
} // namespace tv::test
