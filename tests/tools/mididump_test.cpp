// The mididump tool: stable text of a read song, and a failing exit for a rejected file.
#include "tests/support/smf_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tv {
namespace {

// Runs the tool through the shell and returns its standard output. The status is what pclose
// reports; if popen fails it stays as the caller set it. The path is wrapped in single quotes and
// so must not contain one.
std::string RunDump(const std::string& path, int& status) {
    std::string out;
    FILE* pipe = popen((std::string(MIDIDUMP_PATH) + " '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, pipe))
        out += buf;
    status = pclose(pipe);
    return out;
}

// The note-off has no line of its own: its delta of 48 ticks becomes "len 48" of the note. The
// SysEx has delta 0 after it and so stands at tick 48. End-of-track events are not counted.
TEST(MidiDump, PrintsOneLinePerEvent) {
    test::SmfTrack meta, notes;
    meta.Tempo(0, 400000).Text(0, 3, "Song").EndOfTrack();
    notes.Program(0, 9, 5)
        .NoteOn(0, 9, 36, 100)
        .NoteOff(48, 9, 36)
        .SysEx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
        .EndOfTrack();
    std::string path = (std::filesystem::temp_directory_path() / "dump.mid").string();
    test::WriteFile(path, test::SmfFile(1, 96, {meta, notes}));
    // Starts as a failure, so the 0 below has to come from the tool.
    int status = -1;
    EXPECT_EQ(RunDump(path, status), "song format 1 ppqn 96 tracks 2 tempo 400000 bar 4/4 key 0/0\n"
                                     "track 1 chnl -1 events 2 name \"Song\"\n"
                                     "1 0 FF -1 type 51 tempo 400000\n"
                                     "1 0 FF -1 type 03\n"
                                     "track 2 chnl 9 events 3 name \"Track 2\"\n"
                                     "2 0 C0 9 5 128\n"
                                     "2 0 90 9 36 100 len 48\n"
                                     "2 48 F0 -1 len 6 data F0 7E 7F 09 01 F7\n");
    EXPECT_EQ(status, 0);
}

TEST(MidiDump, FailsOnARejectedFile) {
    std::string path = (std::filesystem::temp_directory_path() / "bad.mid").string();
    // The chunk name is not MThd, though the length 6 fits a header.
    test::WriteFile(path, {'n', 'o', 'p', 'e', 0, 0, 0, 6});
    // Starts as success, so the failure has to come from the tool.
    int status = 0;
    EXPECT_EQ(RunDump(path, status), "");
    EXPECT_NE(status, 0);
    RunDump(path + ".missing", status);
    EXPECT_NE(status, 0);
}

} // namespace
} // namespace tv
