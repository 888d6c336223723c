// The program menu of a track: one line per program change, at most 50, the count of the rest,
// names of drum kits on percussion tracks, and the sound that plays each entry.
#include "banks/sf2_model.h"
#include "banks/sf2_riff.h"
#include "core/core_options.h"
#include "core/song.h"
#include "player/program_menu_items.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Lists the program changes of hand-built tracks and compares captions, checked entry and counts.
// The song, its tracks and the options are global, so SetUp puts them into a known state before
// each test and TearDown resets the tracks, which also drops their pointers to the fixture's bank
// and preset before those are destroyed. AddProgram appends one change, and ListProgramChanges
// then turns the track's Progs into menu lines.
class ProgramMenuItemsTest : public testing::Test {
protected:
    void SetUp() override {
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        // Times in the captions are worked out from this object's resolution and meter, so the
        // expected bar and beat numbers depend on it.
        Song().MidiIO = std::make_unique<TMidiIO>(); // 96 ticks per quarter, 4/4
        Song().NumMidiTracks = Song().NumTracks = 2;
        Options() = CoreOptions{};
        bank.FileName = "/banks/Piano Set.sf2";
        preset.Bank = 0;
        preset.Preset = 1;
        preset.PresetName = "Bright";
        Track(1).MidiChnl = Track(1).DefMidiChnl = 0;
        // Channel 9 is the drum channel, which makes track 2 the one whose programs are named as
        // kits.
        Track(2).MidiChnl = Track(2).DefMidiChnl = 9;
    }
    void TearDown() override {
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
    }
    TrackInfoRec& Track(int t) { return Song().TrackInfo[size_t(t)]; }
    void AddProgram(int track, int32_t when, uint8_t program, bool withSound, uint8_t bank = 0) {
        TProgsRec p;
        p.When = when;
        p.DefBank = bank;
        p.DefPreset = program;
        if (withSound) {
            // The parameter bank hides the member of that name, hence this->.
            p.Sf2 = &this->bank;
            p.PPreset = &preset;
        }
        Track(track).Progs.push_back(p);
    }

    TSf2Riff bank;
    RPresetData preset;
};

TEST_F(ProgramMenuItemsTest, CaptionsShowTimeProgramAndSound) {
    AddProgram(1, 0, 0, false);
    // One 4/4 bar is 4 * 96 = 384 ticks; one more beat makes 480, which is bar 2, beat 2.
    AddProgram(1, 4 * 96 + 96, 1, true);
    Track(1).currProg = 1;
    const ProgramMenuList list = ListProgramChanges(1, false);
    ASSERT_EQ(list.Captions.size(), 2u);
    EXPECT_EQ(list.Captions[0], "000000 0001.01: 000:000-Acoustic Grand => ? / ?");
    // Cut after 26 characters, just into the program name; the sound part is compared from " => "
    // on.
    EXPECT_EQ(list.Captions[1].substr(0, 26), "000480 0002.02: 000:001-Br");
    EXPECT_EQ(list.Captions[1].substr(list.Captions[1].find(" => ")),
              " => Piano Set.sf2 / 000:001 Bright");
    EXPECT_EQ(list.Checked, 1);
    EXPECT_EQ(list.LeftOut, 0);
    // AddProgram leaves numProgs alone, so the 2 comes from the listing, which brings it up to
    // date.
    EXPECT_EQ(Track(1).numProgs, 2);
}

TEST_F(ProgramMenuItemsTest, NumbersFromOneDrumKitsAndInstruments) {
    struct Case {
        int track;
        uint8_t bank;
        bool fromOne;
        bool vsti;
        const char* expected;
    };
    const Case cases[] = {
        {1, 0, true, false, "000000 0001.01: 000:001-"}, // program 0 shown as 001
        {2, 0, false, false, "000000 0001.01: 000:000-Standard 1 => ? / ?"},   // drum channel
        {1, 128, false, false, "000000 0001.01: 128:000-Standard 1 => ? / ?"}, // drum bank
        {1, 0, false, true, "000000 0001.01: 000:000-Acoustic Grand => VSTi / ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Three of the cases share track 1, so the entry of the previous one has to go first.
        Track(c.track).Progs.clear();
        AddProgram(c.track, 0, 0, false, c.bank);
        Track(c.track).VSTInstrument =
            c.vsti ? reinterpret_cast<TVSTPlugin*>(&bank) : nullptr; // only compared to null
        const ProgramMenuList list = ListProgramChanges(c.track, c.fromOne);
        ASSERT_EQ(list.Captions.size(), 1u);
        EXPECT_EQ(list.Captions[0].substr(0, std::string(c.expected).size()), c.expected);
        // The pointer leads to a bank, not to a plug-in, and must not stay in the track beyond
        // this case.
        Track(c.track).VSTInstrument = nullptr;
    }
}

TEST_F(ProgramMenuItemsTest, MoreThanFiftyEntriesAreCountedInALastLine) {
    for (int i = 0; i < 73; ++i)
        AddProgram(1, i * 96, uint8_t(i), false);
    // Entry 60 exists among the 73, but only 0 to 49 are listed, so there is no line to check.
    Track(1).currProg = 60; // beyond the listed ones: nothing checked
    const ProgramMenuList list = ListProgramChanges(1, false);
    EXPECT_EQ(list.Captions.size(), 50u);
    EXPECT_EQ(list.Count, 73);
    // 73 - 50 = 23.
    EXPECT_EQ(list.LeftOut, 23);
    EXPECT_EQ(list.Checked, -1);
    EXPECT_EQ(MoreProgramChangesText(list.LeftOut), "... and 23 more ...");
    EXPECT_EQ(TooManyProgramChangesText(73),
              "This track contains 73 Midi Program changes, which is more than can be displayed "
              "here.Go to the \"Midi events\" list to see them all and removes surplus events.");
}

TEST_F(ProgramMenuItemsTest, TracksOutsideTheSongListNothing) {
    // Track 3 does have a program change, so the empty list comes from NumTracks being 2 and not
    // from a lack of entries.
    AddProgram(3, 0, 0, false);
    EXPECT_TRUE(ListProgramChanges(3, false).Captions.empty());
    EXPECT_TRUE(ListProgramChanges(0, false).Captions.empty());
}

} // namespace
} // namespace tv
