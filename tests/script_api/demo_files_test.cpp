// The demo's kinds of procedures on real files: songs written with csvmidi, read and saved by a
// script through ReadMidiFile and SaveMidiFile, and checked with midicsv.
#include "tests/script_api/script_api_fixture.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tv::test {
namespace {

// Two tracks: notes with velocity 100 and length 96, a pan, a program change, a hold pedal.
constexpr const char* kSongCsv = "0, 0, Header, 1, 2, 96\n"
                                 "1, 0, Start_track\n"
                                 "1, 0, Tempo, 500000\n"
                                 "1, 0, End_track\n"
                                 "2, 0, Start_track\n"
                                 "2, 0, Program_c, 0, 24\n"
                                 "2, 0, Control_c, 0, 10, 20\n"
                                 "2, 0, Control_c, 0, 64, 127\n"
                                 "2, 0, Note_on_c, 0, 60, 100\n"
                                 "2, 96, Note_off_c, 0, 60, 0\n"
                                 "2, 96, Note_on_c, 0, 64, 90\n"
                                 "2, 192, Note_off_c, 0, 64, 0\n"
                                 "2, 200, Control_c, 0, 64, 0\n"
                                 "2, 200, End_track\n"
                                 "0, 0, End_of_file\n";

// Songs are made by csvmidi and judged by midicsv, so a test sees what really reached the disk and
// does not depend on the program reading back its own output. The helpers split the work: MakeSong
// writes the input, EveryEvent runs a script over it, and Lines and NoteLengths turn the saved
// file into short strings that compare as a whole.
class ScriptApiDemoFiles : public ScriptApiTest {
protected:
    // The base fixture is set up before the check for the tools. GTEST_SKIP inside SetUp also
    // keeps the test body from running, so no test starts without csvmidi and midicsv.
    void SetUp() override {
        ScriptApiTest::SetUp();
        if (!HaveTool("csvmidi") || !HaveTool("midicsv")) GTEST_SKIP() << "midicsv is missing";
    }
    std::string MakeSong(const std::string& path) {
        // An ofstream does not create missing directories, so the folder has to exist before the
        // CSV is opened beside the song.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string csv = path + ".csv";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file. A named stream would still be open when csvmidi reads it.
        std::ofstream(csv) << kSongCsv;
        // The qualifier matters: a plain Run in this class is the fixture's, which runs a script,
        // while test::Run runs a shell command and returns its output.
        test::Run("csvmidi '" + csv + "' '" + path + "' 2>&1");
        std::filesystem::remove(csv);
        return path;
    }
    // midicsv's lines of a kind ("Note_on_c"), each as its fields after the kind.
    static std::vector<std::string> Lines(const std::string& file, const std::string& kind) {
        std::istringstream in(test::Run("midicsv '" + file + "' 2>&1"));
        std::vector<std::string> found;
        // The line "2, 0, Note_on_c, 0, 60, 33" becomes "2:0, 60, 33": the track, a colon, then
        // what follows the kind. The 4 added to the kind's length skips the comma and space on
        // both sides of it. The time is dropped, so these strings cannot show that an event moved.
        for (std::string line; std::getline(in, line);)
            if (auto at = line.find(", " + kind + ", "); at != std::string::npos)
                found.push_back(line.substr(0, line.find(',')) + ":" +
                                line.substr(at + kind.size() + 4));
        return found;
    }
    // "key:length" of every note, from midicsv's note-on and note-off lines.
    static std::vector<std::string> NoteLengths(const std::string& file) {
        std::istringstream in(test::Run("midicsv '" + file + "' 2>&1"));
        // Starts are kept by key alone, without track or channel, so a song checked here must not
        // sound the same key twice at once. Results come in the order of the note ends.
        std::map<int, int> started;
        std::vector<std::string> lengths;
        for (std::string line; std::getline(in, line);) {
            char kind[32] = {};
            int track = 0, time = 0, chan = 0, key = 0, vel = 0;
            // A line needs all six fields to count: Program_c yields five and Start_track three,
            // so both are passed over. Control_c lines also yield six and are sorted out by the
            // kind tests below. The width 31 leaves room for the terminator in kind.
            if (std::sscanf(line.c_str(), "%d, %d, %31[^,], %d, %d, %d", &track, &time, kind, &chan,
                            &key, &vel) != 6)
                continue;
            const std::string k = kind;
            // By MIDI convention a note-on with velocity 0 ends a note, so it is handled with the
            // note-offs. An end whose key was never started is ignored.
            if (k == "Note_on_c" && vel > 0)
                started[key] = time;
            else if ((k == "Note_on_c" || k == "Note_off_c") && started.count(key))
                lengths.push_back(std::to_string(key) + ":" + std::to_string(time - started[key]));
        }
        return lengths;
    }
    // Reads the file, walks every event of every track with body, saves.
    void EveryEvent(const std::string& file, const std::string& body,
                    const std::string& before = "") {
        // The text in before runs once after the file is read, and body runs inside the loop,
        // where it can use m, t, v and f. The test for more than 0 events is needed because repeat
        // runs its body before checking the condition, even on an empty track. A failed ASSERT
        // leaves this helper but not the calling test.
        ASSERT_EQ(Run("if ReadMidiFile('" + file + "') <> 0 then Exit;\n" + before +
                          "for t := 1 to GetNumTracks do begin\n"
                          "  if m.GetFirstEvent(t, 0) > 0 then repeat\n" +
                          body +
                          "\n  until not m.GetNextEvent;\n"
                          "  m.UpdateTrack;\n"
                          "end;\nSaveMidiFile;",
                      "var m: RMidiData; t, v: Integer; f: Single;\n"),
                  "");
    }
};

TEST_F(ScriptApiDemoFiles, NoteVelocity) {
    const std::string file = MakeSong(TempPath("demo/velocity.mid"));
    host.answers = {"33"};
    EveryEvent(file, "if m.IsNote then m.Velocity := v;", "v := AskInteger('New velocity', 33);\n");
    // The velocities were 100 and 90. Comparing the whole list also proves that the note ends were
    // not saved as note-ons with velocity 0, which would appear here as further entries.
    EXPECT_EQ(Lines(file, "Note_on_c"), (std::vector<std::string>{"2:0, 60, 33", "2:0, 64, 33"}));
}

TEST_F(ScriptApiDemoFiles, NoteLengthTimesAFactor) {
    const std::string file = MakeSong(TempPath("demo/length.mid"));
    host.answers = {"1.5"};
    EveryEvent(file, "if m.IsNote then m.Length := Round(m.Length * f);",
               "f := AskFloat('Length factor', 1.0);\n");
    // Both notes are 96 ticks long and 96 * 1.5 = 144. The first now lasts beyond the start of the
    // second at 96, which NoteLengths can still pair because the keys differ. The second ends at
    // 240, past the old end of the track at 200.
    EXPECT_EQ(NoteLengths(file), (std::vector<std::string>{"60:144", "64:144"}));
}

TEST_F(ScriptApiDemoFiles, PanToTheMiddleAndProgramZero) {
    const std::string file = MakeSong(TempPath("demo/pan.mid"));
    EveryEvent(file, "if m.IsCPan then m.CValue := PanCenter;\n"
                     "if m.IsMidiProg then m.MidiProg := 0;");
    EXPECT_EQ(Lines(file, "Program_c"), (std::vector<std::string>{"2:0, 0"}));
    const auto controls = Lines(file, "Control_c");
    // The pan is searched for instead of comparing the list, because the two hold pedal events are
    // also Control_c lines.
    EXPECT_NE(std::find(controls.begin(), controls.end(), "2:0, 10, 64"), controls.end());
}

TEST_F(ScriptApiDemoFiles, HoldPedalInEveryFileOfAFolder) {
    const std::string dir = TempPath("demo/folder");
    // The name b.MID checks that the script's '*.mid' filter finds files whatever the case of
    // their extension.
    for (const char* name : {"a.mid", "b.MID", "c.mid"})
        MakeSong(dir + "/" + name);
    host.folder = dir;
    host.answers = {"0"};
    ASSERT_EQ(Run("d := BrowseForFolder(MyDocuments + 'temp'); if d = '' then Exit;\n"
                  "files := GetFilesInFolder(d, '*.mid');\n"
                  "v := AskInteger('New Hold Pedal (0=OFF)', 0);\n"
                  "for i := 0 to GetArrayLength(files) - 1 do begin\n"
                  "  if StopNow then Break;\n"
                  "  if ReadMidiFile(files[i]) = 0 then begin\n"
                  "    for t := 1 to GetNumTracks do begin\n"
                  "      if m.GetFirstEvent(t, 0) > 0 then repeat\n"
                  "        if m.IsCHoldPedal then m.CValue := v;\n"
                  "      until not m.GetNextEvent;\n"
                  "      m.UpdateTrack;\n"
                  "    end;\n"
                  "    SaveMidiFile;\n"
                  "  end;\n"
                  "end;",
                  "var m: RMidiData; t, v, i: Integer; d: string; files: Variant;\n"),
              "");
    for (const char* name : {"a.mid", "b.MID", "c.mid"}) {
        std::vector<std::string> pedals;
        // Lines gives "2:0, 64, 127" for a pedal event and "2:0, 10, 20" for the pan, so looking
        // for ", 64, " picks the controller number. Both pedal events must end at 0, the one that
        // was 127 and the one that was 0 already.
        for (const std::string& c : Lines(dir + "/" + name, "Control_c"))
            if (c.find(", 64, ") != std::string::npos) pedals.push_back(c);
        EXPECT_EQ(pedals, (std::vector<std::string>{"2:0, 64, 0", "2:0, 64, 0"})) << name;
    }
}

} // namespace
} // namespace tv::test
