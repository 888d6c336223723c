// Track sounds read back from arrangements: program lists, moved banks and their
// replacements, and the tracks that keep no source.
#include "banks/track_sounds.h"
#include "core/song.h"
#include "platform/ini_file.h"
#include "tests/banks/override_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

using test::MakeBankFile;
using test::TempPath;

// One recorded AssignPreset call. The unnamed bool of that call is not kept.
struct Assigned {
    int track, prog;
    std::string file;
    int preset, bank;
    TTryThese options{};
};

// Stands in for the program around the reader: it loads nothing, answers from preset fields and
// records what it was asked to do, so a test can compare the calls afterwards.
class FakeHost : public TrackSoundsHost {
public:
    std::string def, midiFolder;
    bool playList = false;
    std::vector<std::string> answers; // dialog answers, in order; empty = Cancel
    std::vector<std::string> asked;
    std::vector<Assigned> assigned;
    std::string DefSf2FileName() override { return def; }
    std::string MidiFolder() override { return midiFolder; }
    bool PlayListRunning() override { return playList; }
    std::optional<std::string> AskSoundFont(const std::string& caption,
                                            const std::string&) override {
        // The caption is recorded before the answer is looked up, so a cancelled dialog counts as
        // asked too.
        asked.push_back(caption);
        if (answers.empty()) return std::nullopt;
        // The answer is copied out before erase, which would invalidate a reference to the first
        // element.
        std::string a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    bool AssignPreset(int track, int prog, const std::string& file, bool, TTryThese options,
                      int preset, int bank) override {
        // The order here follows the fields of Assigned, with options last, and not the parameter
        // order. Returning true makes every assignment look successful to the reader.
        assigned.push_back({track, prog, file, preset, bank, options});
        return true;
    }
};

TEST(ProgramEntries, PathsNumbersAndSeparators) {
    // Each case gives the input, the parts expected from its first entry and the text that must
    // remain. A path ends at ">", and "?" inside it stands for ";", which otherwise separates
    // entries. "x:y" counts as numbers but yields 0:0, while "nothing" has no numbers and stays in
    // the text.
    struct Case {
        std::string text;
        bool hasPath;
        std::string path;
        bool hasNumbers;
        int bank, preset;
        std::string rest;
    } cases[] = {
        {"/b/x.sf2>0:5; 1:6", true, "/b/x.sf2", true, 0, 5, "1:6"},
        {"1:6", false, "", true, 1, 6, ""},
        {"C:\\Banks\\a?b.sf2>2:3", true, "C:\\Banks\\a;b.sf2", true, 2, 3, ""},
        {"x:y; 4:4", false, "", true, 0, 0, "4:4"},
        {"nothing", false, "", false, 0, 0, "nothing"},
        {"3:4;", false, "", true, 3, 4, ""},
        {"/only/path>", true, "/only/path", false, 0, 0, ""},
        {"7:8; /p>1:2", false, "", true, 7, 8, "/p>1:2"},
    };
    // The loop copies each case because TakeProgramEntry shortens the text it is given:
    // "/b/x.sf2>0:5; 1:6" is left as "1:6", without the space.
    for (auto c : cases) {
        const auto e = TakeProgramEntry(c.text);
        EXPECT_EQ(e.HasPath, c.hasPath) << c.rest;
        EXPECT_EQ(e.Path, c.path);
        EXPECT_EQ(e.HasNumbers, c.hasNumbers);
        EXPECT_EQ(e.Bank, c.bank);
        EXPECT_EQ(e.Preset, c.preset);
        EXPECT_EQ(c.text, c.rest);
    }
}

// Three tracks and three bank files that exist on disk, with an arrangement and an ini file held
// in memory. The song is global and outlives a test, so SetUp puts the tracks back to a known
// state.
struct Arrangement : ::testing::Test {
    FakeHost host;
    MemIniFile arr, ini;
    std::string fluid, tim;
    void SetUp() override {
        host.def = MakeBankFile(TempPath("def/Default.sf2"), {{0, 0}});
        fluid = MakeBankFile(TempPath("now/FluidR3.sf2"), {{0, 0}});
        tim = MakeBankFile(TempPath("now/TimGM6mb.sf2"), {{0, 0}});
        auto& song = Song();
        song.NumTracks = 3;
        for (int n = 1; n <= 3; ++n) {
            DefaultTrack(n);
            // Channels count from 0 here, so track 1 has channel 0 and track 2 has channel 1.
            song.TrackInfo[n].MidiChnl = static_cast<int8_t>(n - 1);
            // The note count matters: a first track without notes may be given no source at all,
            // as NotelessFirstTrackKeepsNoSource shows.
            song.TrackInfo[n].NumNotes = 10;
            song.TrackInfo[n].Progs.resize(1);
        }
        arr.WriteString("File", "Version", "1300");
    }
    // Key(2, "Sf2 Prog", v) stores v under "Track 2 Sf2 Prog". Writing the same key again replaces
    // the value.
    void Key(int track, const std::string& suffix, const std::string& value) {
        arr.WriteString("Arrangement", "Track " + std::to_string(track) + " " + suffix, value);
    }
};

TEST_F(Arrangement, AnEntryWithoutPathReusesThePreviousFile) {
    // Three programs, to match the three entries written below.
    Song().TrackInfo[2].Progs.resize(3);
    // The middle entry "0:6" names no file and must take the one before it; the third switches to
    // another bank.
    Key(2, "Sf2 Prog", tim + ">0:5; 0:6; " + fluid + ">1:7");
    Key(2, "Silent Progs", "0,1,0");
    TTrackSoundReader reader(ini, host);
    reader.ReadTrackSounds(arr, 1300, true, false);
    ASSERT_EQ(host.assigned.size(), 3u + 2u); // tracks 1 and 3 take the default
    // Filtering by track keeps the calls in the order they were made, so t2[1] is the track's
    // second program.
    std::vector<Assigned> t2;
    for (const auto& a : host.assigned)
        if (a.track == 2) t2.push_back(a);
    ASSERT_EQ(t2.size(), 3u);
    EXPECT_EQ(t2[1].file, tim);
    EXPECT_EQ(t2[1].preset, 6);
    EXPECT_EQ(t2[2].file, fluid);
    EXPECT_EQ(t2[2].bank, 1);
    EXPECT_TRUE(t2[0].options.Has(1) && t2[0].options.Has(4) && !t2[0].options.Has(2));
    EXPECT_TRUE(Song().TrackInfo[2].Progs[1].Silent);
    // Each file named was found in its place, so nothing counts as replaced.
    EXPECT_FALSE(reader.Replaced);
}

TEST_F(Arrangement, OneReplacementServesTwoTracks) {
    // TempPath gives a name only; no file is created there.
    const std::string goneFluid = TempPath("then/Gone.sf2");
    Key(2, "Sf2 Prog", goneFluid + ">0:1");
    Key(3, "Sf2 Prog", goneFluid + ">0:2");
    // A single answer is supplied. A second question would be answered with Cancel, so track 3 can
    // get this file only if the reader remembers the first replacement.
    host.answers = {fluid};
    TTrackSoundReader reader(ini, host);
    reader.ReadTrackSounds(arr, 1300, true, false);
    EXPECT_EQ(host.asked.size(), 1u);
    ASSERT_EQ(host.assigned.size(), 3u);
    EXPECT_EQ(host.assigned[1].file, fluid);
    EXPECT_EQ(host.assigned[2].file, fluid);
    EXPECT_TRUE(reader.Replaced);
    // The caption shows the bare file name and counts channels from 1: track 2 holds channel 1 and
    // is announced as channel 2.
    EXPECT_EQ(host.asked[0], "SoundFont file (Gone.sf2) missing for channel 2 - look for it");
}

TEST_F(Arrangement, MovedBanksAreFoundWithoutAsking) {
    // A file of the same name in the default SoundFont's folder, an sfArk twin, and the
    // silent fallback while a play list runs.
    const std::string moved = MakeBankFile(TempPath("def/Moved.sf2"), {{0, 0}});
    // Each track takes a different way out: track 1 finds the name in the folder of host.def,
    // track 2 finds the .sf2 beside the named .sfArk, and track 3 finds nothing and falls back to
    // the default.
    Key(1, "Sf2 Prog", TempPath("then/Moved.sf2") + ">0:1");
    Key(2, "Sf2 Prog", TempPath("now/TimGM6mb.sfArk") + ">0:2");
    Key(3, "Sf2 Prog", TempPath("then/Nowhere.sf2") + ">0:3");
    host.playList = true;
    TTrackSoundReader reader(ini, host);
    reader.ReadTrackSounds(arr, 1300, false, false);
    EXPECT_TRUE(host.asked.empty());
    ASSERT_EQ(host.assigned.size(), 3u);
    EXPECT_EQ(host.assigned[0].file, moved);
    EXPECT_EQ(host.assigned[1].file, tim);
    EXPECT_EQ(host.assigned[2].file, host.def);
    // Option 2 marks the fallback; a bank found in its place is assigned without it, as the first
    // Arrangement test checks.
    EXPECT_TRUE(host.assigned[2].options.Has(2));
    EXPECT_FALSE(host.assigned[2].options.Has(4)); // play list: no chooser
}

TEST_F(Arrangement, NotelessFirstTrackKeepsNoSource) {
    Song().TrackInfo[1].NumNotes = 0;
    Key(1, "Sf2 Prog", fluid + ">0:9");
    Key(2, "Sf2 Prog", fluid + ">0:9");
    TTrackSoundReader reader(ini, host);
    reader.ReadTrackSounds(arr, 1300, true, false);
    for (const auto& a : host.assigned)
        EXPECT_NE(a.track, 1);
    // Cleared so that front() below speaks of the second run, where the last argument is true and
    // the noteless first track does get its bank.
    host.assigned.clear();
    TTrackSoundReader live(ini, host);
    live.ReadTrackSounds(arr, 1300, true, true);
    EXPECT_EQ(host.assigned.front().track, 1);
}

TEST_F(Arrangement, SemicolonsInPathsAndDrumChannels) {
    // The real file name contains ";", while the key below must write "?" because ";" would end
    // the entry.
    const std::string odd = MakeBankFile(TempPath("now/a;b.sf2"), {{128, 0}});
    // Channel 9 counted from 0 is MIDI channel 10, the General MIDI drum channel. The stored 0:0
    // is therefore expected to come back as bank 128.
    Song().TrackInfo[1].MidiChnl = 9;
    Key(1, "Sf2 Prog", TempPath("now/a?b.sf2") + ">0:0");
    TTrackSoundReader reader(ini, host);
    reader.ReadTrackSounds(arr, 1300, true, false);
    ASSERT_FALSE(host.assigned.empty());
    EXPECT_EQ(host.assigned[0].file, odd);
    EXPECT_EQ(host.assigned[0].bank, 128);
}

// A stored instrument or port this run cannot provide stays the track's sound, unplayed; a
// port or instrument that is there is taken; neither is swapped for a SoundFont.
TEST_F(Arrangement, InstrumentsAndPortsThatAreMissingStayTheTracksSound) {
    struct Case {
        const char* key;
        const char* value;
        bool available;
    };
    const Case cases[] = {{"VSTi", "/p/Strings.so>1>3>0>0", false},
                          {"VSTi", "/p/Strings.so>1>3>0>0", true},
                          {"MIDIOutPort", "Hardware Out", false},
                          {"MIDIOutPort", "Synth", true},
                          {"MIDIOutPort", "1003", false}}; // a serial port that is not there
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // The two overrides decide what this run can provide. Port number 0 means that there is no
        // such port, so "Hardware Out" and "1003" are both missing.
        struct Host : FakeHost {
            bool vstiThere = false;
            bool AssignVsti(int, const std::vector<std::string>&) override { return vstiThere; }
            int MidiPortNumber(const std::string& name) override { return name == "Synth" ? 3 : 0; }
        } withPlugins;
        withPlugins.def = host.def;
        withPlugins.vstiThere = c.available;
        // The song keeps its state from case to case, so the tracks are reset. The arrangement is
        // cleared as well, or the VSTi key of an earlier case would still be there when the port
        // cases run; that also removes the version, which is written again.
        SetUp();
        arr.Clear();
        arr.WriteString("File", "Version", "1300");
        Key(2, c.key, c.value);
        TTrackSoundReader reader(ini, withPlugins);
        reader.ReadTrackSounds(arr, 1300, true, false);
        // No SoundFont may be assigned to track 2 in either outcome. Tracks 1 and 3 are free to
        // take the default.
        for (const Assigned& a : withPlugins.assigned)
            EXPECT_NE(a.track, 2);
        const TrackInfoRec& ti = Song().TrackInfo[2];
        if (c.available) {
            EXPECT_TRUE(ti.UnavailableSound.Empty());
        } else {
            // Key and value are kept exactly as stored, so the choice is not lost although it
            // cannot be played now.
            EXPECT_EQ(ti.UnavailableSound.Key, c.key);
            EXPECT_EQ(ti.UnavailableSound.Value, c.value);
            EXPECT_EQ(ti.MidiOutPort, 0);
        }
    }
}

TEST(MidiOutAlways, EveryTrackTakesTheNamedPort) {
    struct Ports : TrackSoundsHost {
        int MidiPortNumber(const std::string& name) override { return name == "Synth" ? 3 : 0; }
    } host;
    Song().NumTracks = 2;
    DefaultTrack(1);
    DefaultTrack(2);
    MemIniFile ini;
    ini.WriteString("Default MIDI Out Port", "Port name", "Synth");
    CheckUseMidiOutAlways(ini, host);
    EXPECT_EQ(Song().TrackInfo[1].MidiOutPort, 0); // "Use always" is off
    ini.WriteBool("Default MIDI Out Port", "Use always", true);
    CheckUseMidiOutAlways(ini, host);
    EXPECT_EQ(Song().TrackInfo[2].MidiOutPort, 3);
    ini.WriteString("Default MIDI Out Port", "Port name", "Unknown");
    // The track still has port 3 from the call before. Without this reset the 0 expected below
    // could not show that an unknown name sets nothing.
    DefaultTrack(2);
    CheckUseMidiOutAlways(ini, host);
    EXPECT_EQ(Song().TrackInfo[2].MidiOutPort, 0);
}

TEST_F(Arrangement, TheOpenStepReportsReplacedBanks) {
    // The named file is missing, but midiFolder holds one with the same name. The host has no
    // answers to give, so the match has to come from that folder.
    Key(2, "Sf2 Prog", TempPath("then/TimGM6mb.sf2") + ">0:1");
    host.midiFolder = TempPath("now/");
    EXPECT_TRUE(ResolveTrackSounds(arr, ini, host));
    ASSERT_EQ(host.assigned.size(), 3u);
    EXPECT_EQ(host.assigned[1].file, tim);
    // With the path corrected nothing needs replacing, and the same call now returns false.
    Key(2, "Sf2 Prog", tim + ">0:1");
    EXPECT_FALSE(ResolveTrackSounds(arr, ini, host));
}

} // namespace
} // namespace tv
