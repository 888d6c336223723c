/*
 * Checks what the program settles when it starts: its arrangement, temporary and document folders,
 * the drives and sound font it finds, what it learns of the machine, and the window settings it
 * reads. The tests run the real lookups against folders and files made under the test's temporary
 * path, with settings kept in a MemIniFile. Several tests work in stages, adding one file or key
 * and asking again, so their later expectations depend on the earlier writes and the steps cannot
 * be reordered freely. The system probes take the path to read as an argument, which lets made-up
 * cpu and meminfo trees stand in for the machine's own.
 */
#include "app/startup/program_settings.h"
#include "app/startup/start_folders.h"
#include "app/startup/startup_state.h"
#include "app/startup/system_probes.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Makes the folder and returns it with a closing slash, since the tests append names to it
// directly and compare results as plain strings. Asking twice for one name is fine:
// create_directories accepts a folder that exists.
std::string Dir(const std::string& name) {
    const std::string path = test::TempPath(name);
    fs::create_directories(path);
    return path.back() == '/' ? path : path + "/";
}

// The temporary stream is closed at the end of the statement, so the file is on disk when this
// returns. Its content is a lone "x", so a lookup that finds it has gone by the name.
void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

TEST(StartFolders, RelativeArrFolderMovesToTheMountedDrive) {
    // Stored on drive D; only drive E, which holds the same tree, is mounted now.
    const std::string d = test::TempPath("D/");
    const std::string e = Dir("E");
    // The tree is made under E only. D stays a bare path, which forces the lookup to match the
    // tail "Music/Arr" under another drive.
    fs::create_directories(e + "Music/Arr");
    MemIniFile ini;
    ini.WriteString("Files", "TvArr folder", d + "Music/Arr");
    ini.WriteBool("Files", "Use relative TvArr folder", true);
    EXPECT_EQ(FindArrFolder(ini, "", {e}), e + "Music/Arr/");

    // A Windows-style stored folder: the drive letter is cut.
    ini.WriteString("Files", "TvArr folder", "D:\\Music\\Arr");
    // The empty entry is what GetMountedDrives gives for an unusable root; it must be passed over
    // and the search go on to E.
    EXPECT_EQ(FindArrFolder(ini, "", {"", e}), e + "Music/Arr/");

    // Not relative: the folder is created where it is stored.
    ini.WriteBool("Files", "Use relative TvArr folder", false);
    ini.WriteString("Files", "TvArr folder", test::TempPath("new/arr"));
    EXPECT_EQ(FindArrFolder(ini, "", {e}), test::TempPath("new/arr/"));
    EXPECT_TRUE(DirectoryExists(test::TempPath("new/arr")));

    // Nowhere to be found: empty.
    ini.WriteBool("Files", "Use relative TvArr folder", true);
    // This tail exists under neither drive. With the relative option on, the folder is not
    // created, unlike in the case above.
    ini.WriteString("Files", "TvArr folder", d + "Gone/Arr");
    EXPECT_EQ(FindArrFolder(ini, "", {e}), "");
    // No key: the document folder.
    EXPECT_EQ(FindArrFolder(MemIniFile(), Dir("docs"), {e}), Dir("docs"));
}

TEST(StartFolders, TempFolderNeedsAWritableFolder) {
    MemIniFile ini;
    const std::string sys = std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/tmp";
    // Compared as paths, not strings: TMPDIR may already end in a slash, and "/tmp//" and "/tmp/"
    // are equal as paths.
    EXPECT_EQ(fs::path(FindTempFolder(ini, {})), fs::path(sys + "/"));

    const std::string mine = Dir("mytemp");
    ini.WriteString("Files", "Temp folder", mine);
    EXPECT_EQ(FindTempFolder(ini, {}), mine);
    // The probe file is gone again.
    EXPECT_TRUE(fs::is_empty(mine));

    // A stored folder that does not exist is not created; the system's folder is used instead.
    ini.WriteString("Files", "Temp folder", test::TempPath("missing/temp"));
    EXPECT_EQ(fs::path(FindTempFolder(ini, {})), fs::path(sys + "/"));
}

TEST(StartFolders, MountedDrivesKeepEmptyEntriesForUnusableRoots) {
    const std::string good = Dir("root1");
    // The result has one entry per root in the same order, so a drive keeps its position even when
    // one before it is missing.
    const auto drives = GetMountedDrives({good, test::TempPath("no-such-root/"), "/"});
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0], good);
    EXPECT_EQ(drives[1], "");
    EXPECT_EQ(drives[2], "/");
}

TEST(StartFolders, GmSoundFontProgramFolderFirst) {
    const std::string app = Dir("app");
    const std::string sys = Dir("sf2");
    // From here the files appear from the weakest candidate to the strongest, so each new one must
    // win over those already there. The final order is GMGSx.SF2, then DERIROZI.SF2 in the program
    // folder, then default-GM.sf2, then TimGM6mb.sf2 in the system folder.
    EXPECT_EQ(FindGmSoundFont(app, {sys}), "");
    Touch(sys + "TimGM6mb.sf2");
    EXPECT_EQ(FindGmSoundFont(app, {sys}), sys + "TimGM6mb.sf2");
    Touch(sys + "default-GM.sf2");
    EXPECT_EQ(FindGmSoundFont(app, {sys}), sys + "default-GM.sf2");
    Touch(app + "DERIROZI.SF2");
    EXPECT_EQ(FindGmSoundFont(app, {sys}), app + "DERIROZI.SF2");
    Touch(app + "GMGSx.SF2");
    EXPECT_EQ(FindGmSoundFont(app, {sys}), app + "GMGSx.SF2");
}

TEST(StartFolders, DocAndChordFiles) {
    // A missing documents folder gives an empty result, while an existing one gets its "Tonvale"
    // subfolder created by the lookup.
    EXPECT_EQ(FindDocFolder(test::TempPath("nodocs/")), "");
    const std::string docs = Dir("Documents");
    EXPECT_EQ(FindDocFolder(docs), docs + "Tonvale/");
    EXPECT_TRUE(DirectoryExists(docs + "Tonvale/"));
    // The program folder's name comes back as the fallback although the test creates no such file.
    EXPECT_EQ(FindChordFileName(docs + "Tonvale/", "/app/"), "/app/Chords.txt");
    Touch(docs + "Tonvale/Chords.txt");
    EXPECT_EQ(FindChordFileName(docs + "Tonvale/", "/app/"), docs + "Tonvale/Chords.txt");
}

TEST(SystemProbes, CpuCountCountsDistinctPhysicalCores) {
    const std::string sys = Dir("cpu");
    // An existing folder without cpu entries and a missing folder both count as unknown, -1.
    EXPECT_EQ(CPU_Count(sys), -1);
    EXPECT_EQ(CPU_Count(test::TempPath("nothing/")), -1);
    // Two cores with two threads each, and an offline cpu without topology.
    const int core[] = {0, 0, 1, 1};
    // cpu0 and cpu1 become package 0 core 0, cpu2 and cpu3 package 0 core 1: four threads, two
    // distinct pairs.
    for (int i = 0; i < 4; ++i) {
        const std::string top = sys + "cpu" + std::to_string(i) + "/topology/";
        fs::create_directories(top);
        std::ofstream(top + "physical_package_id") << "0\n";
        std::ofstream(top + "core_id") << core[i] << "\n";
    }
    fs::create_directories(sys + "cpu4");
    // The name starts with "cpu" but no number follows, so it must not be counted.
    fs::create_directories(sys + "cpufreq");
    EXPECT_EQ(CPU_Count(sys), 2);
    // A second package with the same core ids counts again.
    fs::create_directories(sys + "cpu5/topology");
    std::ofstream(sys + "cpu5/topology/physical_package_id") << "1\n";
    std::ofstream(sys + "cpu5/topology/core_id") << "0\n";
    EXPECT_EQ(CPU_Count(sys), 3);
    // The real machine may hide its topology, so -1 is accepted here too.
    EXPECT_GE(CPU_Count(), -1);
}

TEST(SystemProbes, MemAvailableFromTheMeminfoFile) {
    const std::string file = test::TempPath("meminfo");
    EXPECT_EQ(MemAvailableBytes(file), 0u); // no file
    std::ofstream(file) << "MemTotal:       16314444 kB\nMemFree:         1234567 kB\n"
                           "MemAvailable:    8000000 kB\nBuffers:          100 kB\n";
    // The file counts in units of 1024 bytes: 8000000 kB is 8192000000 bytes, more than 32 bits
    // hold.
    EXPECT_EQ(MemAvailableBytes(file), 8000000ull * 1024);
    // Opening the stream again truncates the file, so the MemAvailable line is gone. The answer is
    // then 0, not the MemFree or MemTotal figure.
    std::ofstream(file) << "MemTotal:       16314444 kB\n"; // an old kernel without it
    EXPECT_EQ(MemAvailableBytes(file), 0u);
    EXPECT_GT(MemAvailableBytes(), 0u);
}

TEST(SystemProbes, ComPortsWithBaudRates) {
    MemIniFile ini;
    ini.WriteInteger("COM Baud Rates", "3", 31250);
    const auto ports = GetComPorts({"COM1", "COM3", "COMX", "COM4"}, ini);
    ASSERT_EQ(ports.size(), 2u); // "COMX" ends the list
    EXPECT_EQ(ports[0].PortNr, 1);
    // COM1 has no key in the section, so it gets 9600; COM3 takes its own value from the key "3".
    EXPECT_EQ(ports[0].BaudRate, 9600);
    EXPECT_EQ(ports[1].PortNr, 3);
    EXPECT_EQ(ports[1].BaudRate, 31250);
    EXPECT_TRUE(GetComPorts({}, ini).empty());
}

TEST(ProgramSettings, TableValues) {
    MemIniFile ini;
    StartupState s;
    AudioOutputChoice out;
    MainWindowSettings w = ReadMainWindowSettings(ini, s, out);
    EXPECT_EQ(w.MixerPanelWidth, 145);
    EXPECT_EQ(w.WindowState, 2);
    EXPECT_TRUE(w.ShowHints && w.ReadMidiFromArr && w.ShowMiniPianoroll && w.MoveToolbar);
    EXPECT_FALSE(w.HideMixerPanel || w.VerticalScrollbar);

    const std::string recent = test::TempPath("recent.mid");
    Touch(recent);
    ini.WriteInteger("Options", "Mixer Panel Width", 1);
    ini.WriteInteger("Most recent files", "Count", 3);
    ini.WriteString("Most recent files", "0", recent);
    ini.WriteString("Most recent files", "1", test::TempPath("gone.mid"));
    ini.WriteString("Most recent files", "2", recent);
    ini.WriteBool("Files", "Skip converted", true);
    ini.WriteInteger("Audio Output", "Dest folder type", 2);
    ini.WriteString("Audio Output", "Dest folder name", "Out");
    ini.WriteString("Files", "AudioFilesPath", test::TempPath("nope"));
    ini.WriteInteger("Audio Output", "VBR type", 3);
    // The same s and out go through all three reads, so the later checks also show that a read
    // replaces what an earlier one left.
    w = ReadMainWindowSettings(ini, s, out);
    EXPECT_EQ(out.VBRPreset, 3);
    // The stored width of 1 is not taken over; the panel keeps 145.
    EXPECT_EQ(w.MixerPanelWidth, 145);
    // Count is 3, but the missing file is left out. The repeated name stays twice, as duplicates
    // are not merged.
    EXPECT_EQ(w.RecentFiles, (std::vector<std::string>{recent, recent}));
    EXPECT_TRUE(out.SkipConverted); // [Files] when [Audio Output] has no key
    EXPECT_EQ(out.OutputFolder, "Out");
    // A stored folder that does not exist is read as empty.
    EXPECT_EQ(s.AudioFilesPath, "");
    // [Files] still says true, so a false result shows that the key in [Audio Output] wins when
    // both exist.
    ini.WriteBool("Audio Output", "Skip converted", false);
    ini.WriteInteger("Most recent files", "Count", -2);
    // Stored without its closing slash, which the read has to add.
    ini.WriteString("Files", "AudioFilesPath", Dir("audio").substr(0, Dir("audio").size() - 1));
    w = ReadMainWindowSettings(ini, s, out);
    EXPECT_FALSE(out.SkipConverted);
    EXPECT_TRUE(w.RecentFiles.empty());
    EXPECT_EQ(s.AudioFilesPath, Dir("audio"));
}

TEST(ProgramSettings, VoiceLimitsAndFirstRunSong) {
    int32_t tag = 0;
    const auto values = VoiceLimitValues(VoiceLimitItems(), tag);
    // Both ends of the list are "No limit", read as -1; tag receives 100000, the value just before
    // the closing entry.
    ASSERT_EQ(values.size(), 14u);
    EXPECT_EQ(values.front(), -1);
    EXPECT_EQ(values.back(), -1);
    EXPECT_EQ(values[1], 100);
    EXPECT_EQ(values[8], 1000);
    EXPECT_EQ(values[12], 100000);
    EXPECT_EQ(tag, 100000);
    // Commas and blanks inside a number are dropped, so "1,000 0" reads as 10000.
    EXPECT_EQ(VoiceLimitValues({"No limit", "1,000 0", "No limit"}, tag)[1], 10000);

    const std::string app = Dir("fresh");
    EXPECT_EQ(FirstRunSong(app), "");
    Touch(app + "33H_R&P.MID");
    EXPECT_EQ(FirstRunSong(app), app + "33H_R&P.MID");
}

} // namespace
} // namespace tv
