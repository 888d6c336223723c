/*
 * Checks what the program opens at start and how its window and toolbar are laid out.
 * ChooseStartFile weighs the command-line argument against the last used file stored in the ini
 * data, sorts the result into a MIDI file, an arrangement or an override file, and reports a
 * missing file in a message box. PlaceSavedWindow turns a stored text into a position scaled to
 * the screen, and GridPanelCaptions picks long or short captions by width. The tests for the file
 * choice create real files, since whether a file exists changes the result.
 */
#include "app/startup/start_file.h"

#include "platform/ini_file.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tv {
namespace {

std::string MakeFile(const std::string& name) {
    const std::string path = test::TempPath(name);
    // Opening a stream does not create folders, so names such as "songs/song.mid" need their
    // parent first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The content doesn't matter. The stream is a temporary that closes at the end of this
    // statement, so the file is complete when the path is returned.
    std::ofstream(path) << "x";
    return path;
}

TEST(StartFile, CommandLineLastFileAndOverride) {
    test::ScriptedUi ui;
    const std::string last = MakeFile("last.mid");
    // The upper-case extension shows that letter case plays no part in the sorting.
    const std::string arg = MakeFile("arg.MID");
    MemIniFile ini;
    ini.WriteString("Files", "Last 2", last);

    StartFileInput in;
    in.OpenLastOption = true;
    // The command-line file wins over the last file.
    in.FirstArgument = arg;
    StartFileResult r = ChooseStartFile(in, ini);
    EXPECT_TRUE(r.StartedWithFile);
    EXPECT_EQ(r.MidiFileName, arg);
    EXPECT_EQ(r.ArrFileName, "");

    // An override file is taken over and the last file is opened as well.
    in.FirstArgument = "/x/banks.SF2OVR";
    r = ChooseStartFile(in, ini);
    EXPECT_FALSE(r.StartedWithFile);
    EXPECT_EQ(r.OverrideFile, "/x/banks.SF2OVR");
    EXPECT_EQ(r.MidiFileName, last);

    // Shift held, or the option off: nothing.
    in.FirstArgument.clear();
    in.ShiftHeld = true;
    EXPECT_EQ(ChooseStartFile(in, ini).MidiFileName, "");
    in.ShiftHeld = false;
    in.OpenLastOption = false;
    EXPECT_EQ(ChooseStartFile(in, ini).MidiFileName, "");
    in.OpenLastOption = true;

    // An arrangement is classified by its extension.
    const std::string arr = MakeFile("song.T2ARR");
    ini.WriteString("Files", "Last 2", arr);
    r = ChooseStartFile(in, ini);
    EXPECT_EQ(r.ArrFileName, arr);
    EXPECT_EQ(r.MidiFileName, "");

    // A bare name is looked up in the arrangement folder.
    MakeFile("arrs/bare.tvarr");
    ini.WriteString("Files", "Last 2", "bare.tvarr");
    in.ArrFolder = test::TempPath("arrs/");
    EXPECT_EQ(ChooseStartFile(in, ini).ArrFileName, test::TempPath("arrs/bare.tvarr"));

    // "-" is nothing, without a message.
    ini.WriteString("Files", "Last 2", "-");
    r = ChooseStartFile(in, ini);
    // Joining the two names checks with one comparison that both are empty.
    EXPECT_EQ(r.MidiFileName + r.ArrFileName, "");
    EXPECT_TRUE(ui.shown.empty());
}

TEST(StartFile, MissingLastFileIsReportedAndForgotten) {
    test::ScriptedUi ui;
    MemIniFile ini;
    const std::string gone = test::TempPath("gone.mid");
    ini.WriteString("Files", "Last 2", gone);
    StartFileInput in;
    in.OpenLastOption = true;
    const StartFileResult r = ChooseStartFile(in, ini);
    EXPECT_EQ(r.MidiFileName, "");
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "Last used file \"" + gone + "\" does not exist!");
    EXPECT_EQ(ui.shown[0].type, DlgType::Error);
    // The key is removed along with the report, so the next start doesn't complain about the same
    // file again.
    EXPECT_FALSE(ini.ValueExists("Files", "Last 2"));

    // Without the key the current MIDI file is the default.
    in.MidiFileName = MakeFile("current.mid");
    EXPECT_EQ(ChooseStartFile(in, ini).MidiFileName, in.MidiFileName);
}

// Runs the start-file choice with the current folder set to folder.
StartFileResult ChooseIn(const std::string& folder, const StartFileInput& in, MemIniFile& ini) {
    // The current folder belongs to the whole process, so it is saved here and put back before
    // returning; later tests would otherwise resolve relative paths from the wrong place.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    StartFileResult r = ChooseStartFile(in, ini);
    std::filesystem::current_path(saved);
    return r;
}

TEST(StartFile, PathsFromAnyFolderAreTakenFromTheRoot) {
    const std::string song = MakeFile("songs/song.mid");
    const std::string songs = test::TempPath("songs/"), other = test::TempPath("");
    struct Case {
        const char* what;
        std::string folder, argument, last2;
        std::string midi;               // expected MidiFileName
        std::vector<std::string> boxes; // expected box texts
    };
    const std::string missing = test::TempPath("songs/missing.mid");
    // A relative argument is resolved against the current folder, and dots are folded away:
    // "./songs/../songs/song.mid" becomes the plain path to song.mid. In the last row the argument
    // is missing; it gives one box with the full path, and the valid last file is not opened
    // instead.
    const Case cases[] = {
        {"relative argument", songs, "song.mid", "", song, {}},
        {"dotted argument", other, "./songs/../songs/song.mid", "", song, {}},
        {"stored path, start elsewhere", other, "", song, song, {}},
        {"missing argument: one box, no last file",
         songs,
         "missing.mid",
         song,
         "",
         {"MIDI file not found: " + missing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedUi ui;
        MemIniFile ini;
        // An empty last2 means that the key is not written at all, which is not the same as a key
        // with an empty value.
        if (!c.last2.empty()) ini.WriteString("Files", "Last 2", c.last2);
        StartFileInput in;
        in.OpenLastOption = true;
        in.FirstArgument = c.argument;
        const StartFileResult r = ChooseIn(c.folder, in, ini);
        EXPECT_EQ(r.MidiFileName, c.midi);
        // True only if an argument was given and led to a file; the row with the stored path opens
        // a song but did not start with one.
        EXPECT_EQ(r.StartedWithFile, !c.argument.empty() && !c.midi.empty());
        EXPECT_EQ(ui.Texts(), c.boxes);
    }
}

TEST(StartFile, SavedWindowPlacement) {
    struct Case {
        const char* coords;
        int screenWidth, workHeight;
        float scale;
        WindowPlacement::Kind kind;
        int top, left, width, height;
    };
    // The four fields are top, left, width and height, each multiplied by the scale: 10,20,800,600
    // at 1.5 gives 15,30,1200,900. A width beyond the screen maximizes, while a height of 2000 is
    // cut to the work height 1040 with top 0. Any other number of fields keeps the designed
    // placement, and a field that is no number counts as 0. The last row would leave the int range
    // when doubled and is held at -2000000.
    const Case cases[] = {
        {"10,20,800,600", 1920, 1040, 1.0f, WindowPlacement::Place, 10, 20, 800, 600},
        {"10,20,800,600", 1920, 1040, 1.5f, WindowPlacement::Place, 15, 30, 1200, 900},
        {"10,20,5000,600", 1920, 1040, 1.0f, WindowPlacement::Maximize, 0, 0, 0, 0},
        {"10,20,800,2000", 1920, 1040, 1.0f, WindowPlacement::Place, 0, 20, 800, 1040},
        {"10,20,800", 1920, 1040, 1.0f, WindowPlacement::Designed, 0, 0, 0, 0},
        {"", 1920, 1040, 1.0f, WindowPlacement::Designed, 0, 0, 0, 0},
        {"a,20,b,600", 1920, 1040, 1.0f, WindowPlacement::Place, 0, 20, 0, 600},
        {"1,1,1,1,1", 1920, 1040, 1.0f, WindowPlacement::Designed, 0, 0, 0, 0},
        {"5,5,5,5", 1920, 1040, 1.5f, WindowPlacement::Place, 8, 8, 8, 8}, // 7.5 -> 8
        {"-2147483648,0,10,10", 1920, 1040, 2.0f, WindowPlacement::Place, -2000000, 0, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coords);
        const WindowPlacement p = PlaceSavedWindow(c.coords, c.screenWidth, c.workHeight, c.scale);
        EXPECT_EQ(p.kind, c.kind);
        // The numbers are compared only for Place; the zeros in the other rows just fill the
        // table.
        if (p.kind != WindowPlacement::Place) continue;
        EXPECT_EQ(p.Top, c.top);
        EXPECT_EQ(p.Left, c.left);
        EXPECT_EQ(p.Width, c.width);
        EXPECT_EQ(p.Height, c.height);
    }
}

// The captions change at a width of 750: 749 still gets the short ones. The limit grows with the
// scale, so at 1.5 it lies at 1125 and a width of 1000 gets the short captions again.
TEST(StartFile, ToolbarCaptions) {
    EXPECT_STREQ(GridPanelCaptions(749, 1.0f).SaveArr, "Save &Arr.");
    EXPECT_STREQ(GridPanelCaptions(749, 1.0f).Open, "&Open\nMidi/Arr.");
    EXPECT_STREQ(GridPanelCaptions(749, 1.0f).PlaySpeakers, "Play\n&Speakers");
    EXPECT_STREQ(GridPanelCaptions(750, 1.0f).SaveArr, "Save\n&Arrangement");
    EXPECT_STREQ(GridPanelCaptions(750, 1.0f).Open, "&Open Midi or\nArrangement");
    EXPECT_STREQ(GridPanelCaptions(750, 1.0f).PlaySpeakers, "Play to\n&Speakers");
    EXPECT_STREQ(GridPanelCaptions(1000, 1.5f).SaveArr, "Save &Arr.");
}

} // namespace
} // namespace tv
