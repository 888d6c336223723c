/*
 * Checks the shared helpers: the name tables, the file type tests by extension, the number and
 * version parsers, and the settings held in Common(). The parsers and tables are driven by lists
 * of input and expected result, with fallbacks in place of errors for bad input. The other tests
 * write to Common(), which outlives a test, and some put the values back at their end. Two helpers
 * work from stored state, so order counts there: GetVersionInfo comes before the version
 * comparisons, and Create_aX follows each change of ScreenScale.
 */
#include "core/common.h"
#include "platform/file_util.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

namespace tv {
namespace {

TEST(Names, NotesDrumKitsAndWhiteKeys) {
    EXPECT_EQ(NoteName(61), "C#");
    // The name depends on the note modulo 12: 61 leaves 1, which is C#. The remainder wraps
    // upwards for negatives, so -1 gives 11 and therefore B.
    EXPECT_EQ(NoteName(11), "B");
    EXPECT_EQ(NoteName(-1), "B"); // never indexes outside the table
    // The octave is the plain quotient by 12 with no offset: 61 / 12 is 5, and 127 is 10 * 12 + 7,
    // hence G10.
    EXPECT_EQ(LongNoteName(61), "C#5");
    EXPECT_EQ(LongNoteName(0), "C0");
    EXPECT_EQ(LongNoteName(127), "G10");
    EXPECT_EQ(DrumPatch(25), "TR-909");
    EXPECT_EQ(DrumPatch(0), "Standard 1");
    EXPECT_EQ(DrumPatch(57), "Rythm FX");
    EXPECT_EQ(DrumPatch(127), "CM 64/32");
    // A program number without a kit of its own gets the fallback text, and so does a negative
    // one.
    EXPECT_EQ(DrumPatch(3), "Unk perc set");
    EXPECT_EQ(DrumPatch(-1), "Unk perc set");
    struct {
        // The index counts white keys only, seven to an octave. Index 9 is one octave plus white
        // key 2, so 12 + 4 = 16; index 74 is ten octaves plus white key 4, so 120 + 7 = 127. A
        // negative index gives key 0.
        int index, key;
    } keys[] = {{0, 0}, {2, 4}, {3, 5}, {6, 11}, {7, 12}, {9, 16}, {-1, 0}, {74, 127}};
    for (auto k : keys)
        EXPECT_EQ(GetWhiteKey(k.index), k.key) << k.index;
}

TEST(Names, ControllerNamesTable) {
    EXPECT_STREQ(ControllerNames[0], "Bank Select (coarse)");
    EXPECT_STREQ(ControllerNames[7], "Volume (coarse)");
    EXPECT_STREQ(ControllerNames[19], "General Slider 4");
    EXPECT_STREQ(ControllerNames[31], "Undefined");
    EXPECT_STREQ(ControllerNames[51], "General Slider 4 (fine)");
    // Fine controllers sit 32 above their coarse partner, so 52 is named after 20. The coarse
    // numbers 20 to 31 still read "Undefined" although their fine partners have names.
    EXPECT_STREQ(ControllerNames[52], "Control #20 (fine)");
    EXPECT_STREQ(ControllerNames[63], "Control #31 (fine)");
    EXPECT_STREQ(ControllerNames[64], "Hold Pedal");
    EXPECT_STREQ(ControllerNames[79], "Sound Control 10");
    EXPECT_STREQ(ControllerNames[84], "Portamento Control");
    EXPECT_STREQ(ControllerNames[88], "High Res Vel Prefix");
    EXPECT_STREQ(ControllerNames[91], "Effects Level");
    EXPECT_STREQ(ControllerNames[101], "RP (coarse)");
    EXPECT_STREQ(ControllerNames[119], "Undefined");
    EXPECT_STREQ(ControllerNames[120], "All Sound Off");
    EXPECT_STREQ(ControllerNames[127], "Poly Operation");
    // Covers the entries not spelled out above: a name missing or shifted by one place puts
    // "Undefined" at a wrong number and fails here.
    for (int cc = 0; cc < 128; ++cc) {
        bool undefined = cc == 3 || cc == 9 || cc == 14 || cc == 15 || (cc >= 20 && cc <= 31) ||
                         (cc >= 85 && cc <= 87) || cc == 89 || cc == 90 || (cc >= 102 && cc <= 119);
        EXPECT_EQ(std::string(ControllerNames[cc]) == "Undefined", undefined) << cc;
    }
}

// The extension comes back in lower case with its dot, and a dot counts only after the last slash
// or backslash. The three type tests are checked separately because they overlap: MIDI files are
// also good files, while arrangement files are good but not MIDI.
TEST(FileTypes, Extensions) {
    struct Case {
        const char* name;
        const char* ext;
        bool midi, good, sound;
    } cases[] = {
        {"song.MID", ".mid", true, true, false},
        {"/a/b/Song.Midi", ".midi", true, true, false},
        {"x.kar", ".kar", true, true, false},
        {"x.rmi", ".rmi", true, true, false},
        {"a.t2arr", ".t2arr", false, true, false},
        {"a.TVARR", ".tvarr", false, true, false},
        {".mid", ".mid", true, true, false},
        {".MID", ".mid", false, false, false}, // a bare extension must be lower case
        {".t2arr", ".t2arr", false, true, false},
        {"", "", false, false, false},
        {"noext", "", false, false, false},
        {"dir.mid/file", "", false, false, false},
        {"C:\\dir.mid\\file", "", false, false, false},
        {"Piano.SF2", ".sf2", false, false, true},
        {"kit.sfArk", ".sfark", false, false, true},
        {"plug.dll", ".dll", false, false, true},
        {"a.sfz", ".sfz", false, false, true},
        {"a.tvgrp", ".tvgrp", false, false, true},
        {"a.404", ".404", false, false, true},
        {"a.ogg", ".ogg", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LowCaseFileExt(c.name), c.ext);
        EXPECT_EQ(IsMidiFile(c.name), c.midi);
        EXPECT_EQ(IsGoodFileExt(c.name), c.good);
        EXPECT_EQ(SupportedSoundSourceType(c.name), c.sound);
    }
}

TEST(FileTypes, MyFileAgeIsZeroForAMissingFile) {
    std::string dir = std::getenv("TMPDIR");
    EXPECT_EQ(MyFileAge(dir + "/missing.mid"), 0.0);
    std::string path = dir + "/a.mid";
    std::ofstream(path) << "x";
    // 2020-01-02 03:04:05 UTC as the file's time; in UTC the day count is exact.
    setenv("TZ", "UTC", 1);
    tzset();
    // The two entries are access and modification time. 1577934245 seconds are 18263 days and
    // 11045 seconds, and 11045 is 3:04:05. Day 0 of the result is 1899-12-30, which puts
    // 1970-01-01 at 25569, and 25569 + 18263 = 43832.
    struct timespec times[2] = {{1577934245, 0}, {1577934245, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_NEAR(MyFileAge(path), 43832.0 + (3 * 3600 + 4 * 60 + 5) / 86400.0, 1e-9);
    // Local time: an hour east of UTC moves the value by an hour.
    setenv("TZ", "UTC-1", 1);
    // POSIX zone strings count hours west of UTC, so "UTC-1" lies east. The C library picks up a
    // changed TZ reliably only after tzset.
    tzset();
    EXPECT_NEAR(MyFileAge(path), 43832.0 + (4 * 3600 + 4 * 60 + 5) / 86400.0, 1e-9);
    // TZ belongs to the whole process, so it is removed before other tests run.
    unsetenv("TZ");
    tzset();
}

// Spaces and commas are dropped as digit grouping, then the whole rest must be a number that fits
// in 32 bits. Anything else gives 0 instead of a partial or clamped value: "12a" is not 12, and
// 2147483648 is not cut to the maximum.
TEST(Numbers, ToInt) {
    struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"1 000", 1000},
        {"1,000,000", 1000000},
        {"12a", 0},
        {"", 0},
        {"-1 000", -1000},
        {"42", 42},
        {"  7 ", 7},
        {"1.5", 0},
        {"-", 0},
        {"x", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", INT32_MIN},
        {"99999999999999999999", 0},
    };
    for (auto c : cases)
        EXPECT_EQ(ToInt(c.text), c.value) << c.text;
}

// Here a comma is a decimal point, unlike in ToInt, where it groups digits. Parsing keeps the
// valid start of the text, so "1,2,3" stops at the second separator and gives 1.2.
TEST(Numbers, GetFloatValTakesPointOrComma) {
    struct {
        const char* text;
        double value;
    } cases[] = {
        {"1,5", 1.5}, {"1.5", 1.5},   {"-0,25", -0.25}, {"3", 3},       {"", 0},
        {"abc", 0},   {" 2.5 ", 2.5}, {"1e3", 1000},    {"1,2,3", 1.2}, {"7.", 7},
    };
    for (auto c : cases)
        EXPECT_DOUBLE_EQ(GetFloatVal(c.text), c.value) << c.text;
}

TEST(Versions, Cardinal) {
    struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"2.3.1.0", 2003001000u},
        {"2.3.1", 0},
        {"", 0},
        {"10.0.0.12", 0},
        {"2.6.0.0", 2006000000u},
        {"1.2.3.4.5", 1002003004u},
        {"1.1234.0.0", 1234000000u},
        {"2.x.0.0", 0},
        {"2..0.0", 2000000000u},
        {"2.147.483.647", 2147483647u},
        {"2.147.483.648", 0},
    };
    for (auto c : cases)
        EXPECT_EQ(GetVersionCardinal(c.text), c.value) << c.text;
}

TEST(Versions, NewerAndOlderThanTheProgram) {
    // Fills in the program's own version, the value that the comparisons below measure their
    // argument against.
    GetVersionInfo();
    EXPECT_EQ(Common().ProgramVersion, "2.6.0.0");
    EXPECT_EQ(Common().ProgramVersionNumber, 2006000000u);
    EXPECT_TRUE(IsNewerVersion("2.6.0.1"));
    EXPECT_FALSE(IsNewerVersion("2.6.0.0"));
    EXPECT_FALSE(IsNewerVersion(""));
    EXPECT_FALSE(IsNewerVersion("2.7")); // fewer than four parts
    EXPECT_TRUE(IsOlderVersion(""));
    EXPECT_TRUE(IsOlderVersion("2.5.9.9"));
    EXPECT_FALSE(IsOlderVersion("2.6.0.0"));
    EXPECT_TRUE(IsOlderVersion("2.7")); // counts as 0
}

TEST(Common, InitCommonAndScaledPixels) {
    Common().IniFileName = "x.ini";
    // The fields are filled first so that the empty strings below prove that InitCommon clears
    // them.
    Common().DataFolder = Common().ArrFolder = Common().TempFolder = "/somewhere/";
    InitCommon();
    EXPECT_EQ(Common().IniFileName, "");
    EXPECT_EQ(Common().DataFolder, "");
    EXPECT_EQ(Common().ArrFolder, "");
    EXPECT_EQ(Common().TempFolder, "");
    ASSERT_FALSE(Common().AppFolder.empty());
    EXPECT_EQ(Common().AppFolder.back(), '/');
    // Ties AppFolder to the folder of the running test program, so this test needs the executable
    // to be called core_tests.
    EXPECT_TRUE(FileExists(Common().AppFolder + "core_tests"));

    Common().ScreenScale = 1.25f;
    // The scaled sizes are computed here from ScreenScale; setting the scale alone does not change
    // them.
    Create_aX();
    const TScaledPixels& p = ScaledPixels();
    // 1.25, 2.5, 3.75, 5, 6.25, 7.5, 8.75, 10, 11.25, 12.5, 17.5, 25: halves go to even.
    int got[] = {p.a1, p.a2, p.a3, p.a4, p.a5, p.a6, p.a7, p.a8, p.a9, p.a10, p.a14, p.a20};
    int want[] = {1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 18, 25};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(got[i], want[i]) << i;
    // Puts the scale back to 1 for later tests and shows that a second call replaces the old
    // sizes.
    Common().ScreenScale = 1.0f;
    Create_aX();
    EXPECT_EQ(ScaledPixels().a20, 20);
}

TEST(Common, SchemesAndFontColour) {
    EXPECT_EQ(GetSchemeName(9), "Tablet Dark");
    EXPECT_EQ(GetSchemeName(5), "Aqua Light Slate");
    EXPECT_EQ(GetSchemeName(15), "Onyx Blue");
    EXPECT_EQ(GetSchemeName(4), "Windows");
    EXPECT_EQ(GetSchemeName(16), "Windows");
    for (int scheme = 0; scheme < 18; ++scheme) {
        Common().ColorScheme = scheme;
        // Scheme 12 is a light one in the middle of the dark range, so the dark schemes cannot be
        // tested as 9 to 15.
        bool dark = scheme == 9 || scheme == 10 || scheme == 11 || (scheme >= 13 && scheme <= 15);
        EXPECT_EQ(GetFontColor(), dark ? 0xFFFFFFu : 0u) << scheme;
        EXPECT_EQ(GetSchemeName(), GetSchemeName(scheme));
    }
    Common().ColorScheme = 0;
}

TEST(Common, BadIniFileShowsTheErrorBox) {
    // Must exist before BadIniFile runs, because the box is recorded in ui.shown and checked from
    // there.
    test::ScriptedUi ui;
    Common().IniFileName = "/cfg/Tonvale.ini";
    BadIniFile();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Tonvale2 cannot access the Configuration file: /cfg/Tonvale.ini!");
    EXPECT_EQ(ui.shown[0].type, DlgType::Error);
    EXPECT_EQ(ui.shown[0].buttons, unsigned{mbOK});
    Common().IniFileName.clear();
}

} // namespace
} // namespace tv
