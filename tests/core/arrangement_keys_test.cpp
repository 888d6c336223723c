// Value formats of the arrangement's keys and their read-back.
#include "core/arrangement_keys.h"
#include "core/document_host.h"
#include "core/song_settings_io.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "tests/core/song_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

using namespace test;

// Adds nothing to the song fixture; it only gives these tests their own suite name.
class ArrangementKeysTest : public SongTest {};

TEST_F(ArrangementKeysTest, PlayFlagsAndTrackOrder) {
    Tracks({0, 1, 2});
    T(2).Play = false;
    T(3).Active = false;
    // With false the text comes from Play and with true from Active. Each flag is preceded by a
    // comma, so the text starts with one.
    EXPECT_EQ(PlayFlagsText(false), ",1,0,1");
    EXPECT_EQ(PlayFlagsText(true), ",1,1,0");
    EXPECT_EQ(TracksOrderText(), "1,2,3");
    // Table order differs from the file order: flags follow OrigTrack.
    T(1).OrigTrack = 3;
    T(3).OrigTrack = 1;
    // Table row 3 is the inactive one and now stands for track 1 of the file, so the 0 moves to
    // the front.
    EXPECT_EQ(PlayFlagsText(true), ",0,1,1");
    EXPECT_EQ(TracksOrderText(), "3,2,1");
}

TEST_F(ArrangementKeysTest, PlayFlagsReadBack) {
    // The play vector lists the expected flag of each track from track 1 on. Where the text is not
    // used, the flags keep their default of true.
    struct Case {
        int tracks;
        int32_t version;
        const char* key;
        const char* text;
        std::vector<bool> play;
    };
    const Case cases[] = {
        {3, 2502, "Play Tracks", ",0,1,0", {false, true, false}},
        {3, 2502, "Play Tracks", "010", {false, true, false}}, // old one-character form
        {1, 2502, "Play Tracks", ",0", {true}},                // needs more than two parts
        {2, 962, "ShowTracks", "01", {false, true}},
        {2, 962, "Play Tracks", ",0,0", {true, true}}, // not read by old versions
    };
    for (const Case& c : cases) {
        // Starts each case from fresh tracks. Case 2 leaves track 1 muted, and case 3 expects it
        // to play because its text is ignored.
        SetUp();
        for (int t = 1; t <= c.tracks; ++t)
            T(t).MidiChnl = 0;
        Song().NumTracks = Song().NumMidiTracks = c.tracks;
        MemIniFile arr;
        arr.WriteString("Arrangement", c.key, c.text);
        ReadPlayFlags(arr, c.version);
        for (int t = 1; t <= c.tracks; ++t)
            EXPECT_EQ(T(t).Play, c.play[static_cast<size_t>(t - 1)]) << c.text << " track " << t;
    }
}

TEST_F(ArrangementKeysTest, ExtrasFormatAndReadBack) {
    Tracks({3});
    TrackInfoRec& ti = T(1);
    // The fields are volume, pan, transpose, velocity dynamics, groove, a 1, channel and filter
    // amount. Volume is scaled from 0..100 to 0..127, so 100 gives 127. The channel is -1 as long
    // as the track still has the one it started with.
    EXPECT_EQ(ExtrasText(ti), "127,0,0,0,0,1,-1,255,");
    ti.NewVol = 50;
    ti.NewPan = -20;
    ti.Transpose = -12;
    ti.VelDyn = 30;
    ti.Groove = 2;
    ti.MidiChnl = 5;
    ti.LPFIlterAmount = 40;
    // 50 * 127 / 100 is 63.5 and is written as 64. The channel field now holds 5, since it differs
    // from the original 3.
    EXPECT_EQ(ExtrasText(ti), "64,-20,-12,30,2,1,5,40,");

    struct Case {
        const char* text;
        int32_t version;
        bool layer;
        uint16_t vol;
        int8_t chnl;
    };
    // Reading scales the volume back: 64 * 100 / 127 is about 50.4 and becomes 50, so the round
    // trip keeps the value. A channel that is ignored or out of range leaves 3 in place, while the
    // other fields are still used.
    const Case cases[] = {
        {"127,0,0,0,0,1,-1,255,", 2502, false, 100, 3},
        {"64, 0,0,0,0,1,7,255,", 2502, false, 50, 7}, // blanks separate too
        {"64,0,0,0,0,1,7,255,", 974, false, 50, 3},   // channel ignored in version 974
        {"64,0,0,0,0,1,7,255,", 2502, true, 50, 3},   // and for layer tracks
        {"64,0,0,0,0,1,99,255,", 2502, false, 50, 3}, // out of range
        {"", 2502, false, 100, 3},
    };
    for (const Case& c : cases) {
        TrackInfoRec r;
        // The current and the original channel are both 3, so a result of 3 means that the text
        // didn't change it.
        r.MidiChnl = r.DefMidiChnl = 3;
        ParseExtras(c.text, c.version, c.layer, r);
        EXPECT_EQ(r.NewVol, c.vol) << c.text;
        EXPECT_EQ(r.MidiChnl, c.chnl) << c.text;
    }
}

TEST_F(ArrangementKeysTest, PanSpreadFormatAndReadBack) {
    TrackInfoRec ti;
    ti.PanSpreadNoPan = true;
    EXPECT_EQ(PanSpreadText(ti), "0,100,100,0"); // no-pan cleared for type 0
    ti.PanSpreadType = 2;
    ti.PanSpreadAmountLeft = 40;
    ti.PanSpreadNoPan = true;
    EXPECT_EQ(PanSpreadText(ti), "2,40,100,1");

    struct Case {
        const char* text;
        uint8_t type, left, right;
        bool noPan;
    };
    // The text must have exactly four parts, and the type must be a number. Three parts, a
    // trailing comma or "x" bring back all defaults (0, 100, 100, false), and type 0 drops the
    // no-pan flag even if the text has 1.
    const Case cases[] = {
        {"2,40,60,1", 2, 40, 60, true},     {"0,40,60,1", 0, 40, 60, false},
        {"2,40,60,0", 2, 40, 60, false},    {"2,40,60", 0, 100, 100, false},
        {"2,40,60,1,", 0, 100, 100, false}, {"x,40,60,1", 0, 100, 100, false},
        {"", 0, 100, 100, false},
    };
    for (const Case& c : cases) {
        TrackInfoRec r;
        // A type that no case expects shows that the parser resets the record even when it rejects
        // the text.
        r.PanSpreadType = 9;
        ParsePanSpread(c.text, r);
        EXPECT_EQ(r.PanSpreadType, c.type) << c.text;
        EXPECT_EQ(r.PanSpreadAmountLeft, c.left) << c.text;
        EXPECT_EQ(r.PanSpreadAmountRight, c.right) << c.text;
        EXPECT_EQ(r.PanSpreadNoPan, c.noPan) << c.text;
    }
}

TEST_F(ArrangementKeysTest, ProgramListNamesEachBankOnce) {
    TrackInfoRec ti;
    ti.Progs.resize(4);
    // The path contains ";", which also separates the programs in the list, so it has to be
    // written as "?".
    const std::vector<BankPathResult> banks = {
        {"/b/A;1.sf2", ""}, {"/b/A;1.sf2", ""}, {"/b/A;1.sf2", ""}, {"", "bank gone"}};
    for (size_t i = 0; i < 4; ++i) {
        // The programs get presets 0, 3, 6 and 9. The last one is in bank 128 and is the one whose
        // path lookup fails.
        ti.Progs[i].ArrBank = static_cast<uint8_t>(i == 3 ? 128 : 0);
        ti.Progs[i].ArrPreset = static_cast<uint8_t>(i * 3);
    }
    std::vector<std::string> log;
    SetLogCapture([&](const std::string& line) { log.push_back(line); });
    const std::string text = ProgListText(
        ti, [&](int p) { return banks[static_cast<size_t>(p)]; }, "/d/Def.sf2");
    // The capture refers to the local log, so it must be removed before the test ends, including
    // an early end through ASSERT_EQ.
    SetLogCapture(nullptr);
    // The bank path is written only where it changes: programs 1 and 2 follow as "0:3" and "0:6".
    // The failed lookup falls back to the default bank and logs its error once.
    EXPECT_EQ(text, "/b/A?1.sf2>0:0; 0:3; 0:6; /d/Def.sf2>128:9");
    // numProgs was not set by the test; producing the text brings it in line with the size of
    // Progs.
    EXPECT_EQ(ti.numProgs, 4);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "SaveTrackProgData error bank gone");
}

TEST_F(ArrangementKeysTest, SilentProgramsAndGigaDims) {
    TrackInfoRec ti;
    ti.Progs.resize(3);
    // With no silent program the text is empty. As soon as one is silent, every program gets a
    // flag, so that the position identifies the program.
    EXPECT_EQ(SilentProgsText(ti), "");
    ti.Progs[1].Silent = true;
    EXPECT_EQ(SilentProgsText(ti), "0,1,0");
    EXPECT_EQ(ParseSilentProgs("0,1,0"), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ParseGigaDims("1,0,1,0,1"), 0b10101);
    // Each flag is one bit, and the text counts only with at least five parts. Four parts give 0,
    // and a sixth part is ignored, so six ones still give 0b11111.
    EXPECT_EQ(ParseGigaDims("1,1,1,1"), 0); // needs four commas
    EXPECT_EQ(ParseGigaDims("1,1,1,1,1,1"), 0b11111);
}

TEST_F(ArrangementKeysTest, VstiAndMidiOutPort) {
    VstiInfo v{"/p/synth.so", 2, 5, true, false, false, 0, 0};
    // The window position is added only for a plugin with an editor, so the text has either five
    // or seven fields.
    EXPECT_EQ(VstiText(v), "/p/synth.so>2>5>1>0");
    v.HasEditor = true;
    v.Left = 10;
    v.Top = -4;
    EXPECT_EQ(VstiText(v), "/p/synth.so>2>5>1>0>10>-4");
    auto name = [](int port) { return "Port " + std::to_string(port); };
    // An ordinary port is stored by name, while 1002 is written as a number without using the name
    // function.
    EXPECT_EQ(MidiOutPortText(3, name), "Port 3");
    EXPECT_EQ(MidiOutPortText(1002, name), "1002");
}

TEST_F(ArrangementKeysTest, BusTableResetsChannelsWithoutTracks) {
    Tracks({0, 9});
    std::array<int32_t, 64> table{};
    table[0] = 3;
    table[5] = 4; // no track on channel 5
    table[9] = 16;
    // The table is changed as well as written: the bus of channel 5 becomes 0 both in the text and
    // in the caller's array.
    const std::string text = MidiChnlToVSTBusText(table);
    EXPECT_EQ(text.substr(0, 20), "3,0,0,0,0,0,0,0,0,16");
    // All 64 entries are written, which makes 63 separators.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 63);
    EXPECT_EQ(table[5], 0);
    std::array<int32_t, 64> back{};
    // Reading applies the same rule, so the 7 on channel 5, which has no track, turns into 0.
    ParseMidiChnlToVSTBus("3,0,0,0,0,7,0,0,0,16", back);
    EXPECT_EQ(back[0], 3);
    EXPECT_EQ(back[5], 0);
    EXPECT_EQ(back[9], 16);
    // A bus out of range is skipped and the earlier value stays, so entry 0 is still 3.
    ParseMidiChnlToVSTBus("99", back); // no such bus
    EXPECT_EQ(back[0], 3);
}

TEST_F(ArrangementKeysTest, VersionStampAndTrackNumbers) {
    EXPECT_EQ(VersionDigits("2.5.0.2"), "2502");
    MemIniFile arr;
    int32_t v = 0;
    // An arrangement without a version stamp counts as one of the program's own version; a stamp
    // that isn't a whole number, such as "2.5", makes the read fail.
    ASSERT_TRUE(ReadArrVersion(arr, v));
    EXPECT_EQ(v, OwnVersionNumber());
    arr.WriteString("File", "Version", "1040");
    ASSERT_TRUE(ReadArrVersion(arr, v));
    EXPECT_EQ(v, 1040);
    arr.WriteString("File", "Version", "2.5");
    EXPECT_FALSE(ReadArrVersion(arr, v));
    Tracks({0, 1});
    T(2).OrigTrack = 7;
    // Version 1326 is the last that numbers keys by table position. From 1327 on the number comes
    // from OrigTrack, here 7 for position 2.
    EXPECT_EQ(TrackKeyNumber(1326, 2), 2);
    EXPECT_EQ(TrackKeyNumber(1327, 2), 7);
    EXPECT_EQ(TrackKey(7, "extras"), "Track 7 extras");
}

TEST_F(ArrangementKeysTest, EffectEntries) {
    EffectEntry e;
    e.Name = "Delay";
    e.Instance = 2;
    e.FileName = "/fx/delay.so";
    e.Active = true;
    e.Program = 4;
    e.Left = -1;
    e.Top = 20;
    e.MixVal = 35;
    EXPECT_EQ(EffectKey(e), "Delay(2)");
    // The fields after the file are active, program, replace, left, top, visible and mix. A
    // negative coordinate makes the position 0,0, so the valid Top of 20 is not written either.
    EXPECT_EQ(EffectValue(e), "/fx/delay.so?1?4?0?0?0?0?35"); // no editor, negative position
    e.Left = 5;
    e.Visible = true;
    EXPECT_EQ(EffectValue(e), "/fx/delay.so?1?4?0?5?20?1?35");

    EffectEntry r;
    ASSERT_TRUE(ParseEffectEntry("Delay(2)", EffectValue(e), r));
    EXPECT_EQ(r, e);
    // The record still holds the mix of 35 and the visible flag from the previous parse. An entry
    // with only six fields must put back the defaults, 50 and false. The instance may stand in
    // square brackets as well.
    ASSERT_TRUE(ParseEffectEntry("Old [3]", "/fx/old.so?1?2?1?7?8", r)); // six fields
    EXPECT_EQ(r.Name, "Old");
    EXPECT_EQ(r.Instance, 3);
    EXPECT_EQ(r.MixVal, 50);
    EXPECT_FALSE(r.Visible);
    // A key starting with "?" is rejected even with enough fields, and so is a value with only
    // five.
    EXPECT_FALSE(ParseEffectEntry("?x(1)", "/a?1?2?1?7?8", r));
    EXPECT_FALSE(ParseEffectEntry("x(1)", "/a?1?2?1?7", r));
    SongSettings settings;
    // Chains are indexed from 0 and sections are numbered from 1, so index 2 is written to "VST
    // Bus3 Effects".
    settings.BusChains[2] = {EffectEntry{}, e}; // the first has no name
    MemIniFile arr;
    arr.WriteString("VST Bus3 Effects", "Stale(1)", "x");
    int programs = 0;
    SaveVSTConfig(arr, settings, [&](const EffectEntry&) { ++programs; });
    // The section is rebuilt, not merged: the stale key is gone. The unnamed effect gets neither a
    // key nor a call to save its programs.
    EXPECT_EQ(arr.ReadSection("VST Bus3 Effects"), std::vector<std::string>{"Delay(2)"});
    EXPECT_EQ(programs, 1);
    EXPECT_EQ(arr.ReadString("VST Main X Effects", "Use mode"), "0");
    // A missing or non-numeric instance number counts as 1.
    EXPECT_EQ(EffectInstanceFromKey("Name"), 1);
    EXPECT_EQ(EffectInstanceFromKey("Name (x)"), 1);
}

TEST_F(ArrangementKeysTest, EffectsDetailsBothForms) {
    struct Case {
        const char* entry;
        const char* file;
        bool active;
        int32_t program;
        bool replace;
        int32_t left, top;
    };
    // In the second form each field has its own mark: a double quote before the program, "^"
    // before replace, ";" before left and "," before top. Fields may therefore be absent and get
    // program 0, replace true and position -1. Coordinates are read up to five digits, so 1234567
    // becomes 12345.
    const Case cases[] = {
        {"/fx/a.so?1?12?0?30?40", "/fx/a.so", true, 12, false, 30, 40},
        {"/fx/a.so?1\"12^0;30,40", "/fx/a.so", true, 12, false, 30, 40},
        {"/fx/a.so?0\"7", "/fx/a.so", false, 7, true, -1, -1},
        {"/fx/a.so?1;-5,1234567", "/fx/a.so", true, 0, true, -5, 12345},
        {"/fx/a.so", "/fx/a.so", false, 0, true, -1, -1},
    };
    for (const Case& c : cases) {
        std::string file;
        bool active = false, replace = false;
        // The starting values differ from most expected ones, so an output that is never set shows
        // up as a failure.
        int32_t program = -9, left = 0, top = 0;
        GetEffectsDetails(c.entry, file, active, program, replace, left, top);
        EXPECT_EQ(file, c.file) << c.entry;
        EXPECT_EQ(active, c.active) << c.entry;
        EXPECT_EQ(program, c.program) << c.entry;
        EXPECT_EQ(replace, c.replace) << c.entry;
        EXPECT_EQ(left, c.left) << c.entry;
        EXPECT_EQ(top, c.top) << c.entry;
    }
}

TEST_F(ArrangementKeysTest, TempoFactorBitsAndAutomation) {
    // The bits of the float are kept as an integer: 1.0f is 0x3F800000, which is 1065353216.
    EXPECT_EQ(FloatBits(1.0f), 1065353216);
    EXPECT_EQ(BitsFloat(1065353216), 1.0f);
    MemIniFile arr;
    TAutoList vol(2), bpm(1);
    vol[0].When = 0, vol[0].IValue = 90;
    vol[1].When = 960, vol[1].IValue = -3;
    bpm[0].When = 480, bpm[0].SValue = 1.25f;
    // The last argument chooses the value field, IValue for false and SValue for true, and the
    // reader must be given the same choice. A point is stored as "value;tick" under its index.
    WriteAutoList(arr, "MainVolL Auto", vol, false);
    WriteAutoList(arr, "BPM Auto", bpm, true);
    EXPECT_EQ(arr.ReadString("MainVolL Auto", "1"), "-3;960");
    EXPECT_EQ(arr.ReadString("BPM Auto", "0"), "1.250000;480");
    EXPECT_EQ(ReadAutoList(arr, "MainVolL Auto", false), vol);
    EXPECT_EQ(ReadAutoList(arr, "BPM Auto", true), bpm);
    // The value 1,5 is read as 1.5, and the tick keeps its first nine digits, 123456789, which
    // fits in 32 bits.
    arr.WriteString("BPM Auto", "0", "1,5;1234567890123"); // comma separator, 9 digits of tick
    arr.WriteInteger("BPM Auto", "Count", 1000000000);     // more than the points present
    const TAutoList back = ReadAutoList(arr, "BPM Auto", true);
    // The huge count is not taken at its word, since allocating for it could exhaust memory; the
    // list comes back with two entries.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].SValue, 1.5f);
    EXPECT_EQ(back[0].When, 123456789);
}

} // namespace
} // namespace tv
