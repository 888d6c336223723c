// The tracks and the override table: looked up again when the edited table closes, with the
// plug-in rows bound to open instances; and a "Sound File" menu choice with and without the
// table.
#include "banks/gm_names.h"
#include "banks/override_table.h"
#include "banks/override_texts.h"
#include "banks/override_tracks.h"
#include "banks/sound_assignment.h"
#include "platform/file_util.h"
#include "tests/banks/assignment_fixture.h"
#include "tests/support/fake_bank_host.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Answers the table's question for the default bank from a plain field, which the fixture fills
// before it reads the overrides.
class DefHost : public OverrideHost {
public:
    std::string def;
    std::string DefSf2FileName() override { return def; }
};

class OverrideTracks : public ::testing::Test {
protected:
    // Order counts here: the pool gets its host and default file name before Update, because the
    // tracks below take their bank from pool.DefSf2(). The table likewise has its host, file names
    // and instrument names in place before ReadOverrides runs.
    OverrideTracks() {
        pool.SetHost(&poolHost);
        sa.Host() = host.All();
        defPath = test::WriteBank("def.sf2", {{0, 0}, {0, 1}, {0, 3}, {128, 0}});
        userPath = test::WriteBank("user.sf2", {{0, 0}, {0, 3}, {0, 9}, {128, 8}});
        pool.SetDefSf2FileName(defPath);
        pool.Update(false);
        // Song tracks count from 1. Tracks 1 and 3 share channel 0, track 2 sits on the drum
        // channel 9 and track 4 is alone on channel 4; the menu test depends on this layout.
        test::MakeTracks({0, 9, 0, 4});
        for (int t = 1; t <= 4; ++t)
            Song().TrackInfo[t].Progs[0].Sf2 = pool.DefSf2();
        defHost.def = defPath;
        table.Host = &defHost;
        table.IniFileName = test::TempPath("Tonvale.ini");
        table.OvrFile = table.IniFileName;
        table.LoadNames(BuiltInInstrumentNames());
        table.ReadOverrides("");
    }
    // Returns a reference into the table itself, so a change made through it is what the table
    // sees at the next lookup. A missing row throws, which fails the test at once instead of
    // handing out a null row.
    TBanksPresets& RowOf(int program, int bankHi) {
        for (auto& row : table.AllBanksPresets[size_t(program)])
            if (row->BankH == bankHi && row->Group != 4) return *row;
        throw std::runtime_error("no row");
    }
    // Program's bank-0 row played by instance 4 of a plug-in.
    TBanksPresets& VstRow(int program) {
        TBanksPresets& row = RowOf(program, 0);
        row.tDefined = UserPreset;
        row.SoundFont = "/plugins/kars.so";
        row.Sf2Bank = 255;
        row.VSTi = 4;
        return row;
    }
    // Renders a program as file name, bank and preset, for example "user.sf2 0:9", or "none" when
    // no bank is bound, so one string comparison checks all three.
    std::string PresetOf(int t, size_t p = 0) {
        const TProgsRec& prog = Song().TrackInfo[t].Progs[p];
        return prog.Sf2 ? ExtractFileName(prog.Sf2->FileName) + " " + std::to_string(prog.ArrBank) +
                              ":" + std::to_string(prog.ArrPreset)
                        : "none";
    }

    // Members are destroyed in reverse order, so reset goes last, after the pool whose bank the
    // tracks point at.
    test::SongReset reset;
    test::ScriptedUi ui;
    test::FakePoolHost poolHost;
    TSf2Pool pool;
    test::FakeAssignmentHost host;
    // Bound to pool by its initializer, so it has to stay declared after it.
    TSoundAssignment sa{pool};
    DefHost defHost;
    TOverrideTable table;
    std::string defPath, userPath;
};

TEST_F(OverrideTracks, ClosingGivesEveryProgramItsGreenRowsPreset) {
    // Program 3 now leads to preset 0:9 of the user bank, while program 1 keeps its row for the
    // default bank.
    table.ChooseFile(RowOf(3, 0), userPath, 0, 9);
    TrackInfoRec& t1 = Song().TrackInfo[1];
    // Two programs on one track show that each is looked up by its own DefPreset: 3 gives user.sf2
    // 0:9 and 1 gives def.sf2 0:1.
    t1.Progs.resize(2);
    t1.Progs[0].DefPreset = 3;
    t1.Progs[1].DefPreset = 1;
    Song().TrackInfo[3].Progs[0].DefPreset = 3;
    bool analysed = false;
    ReassignTracksFromOverrides(table, sa, [&] { analysed = true; });
    EXPECT_FALSE(analysed); // no disable flag set
    EXPECT_EQ(PresetOf(1, 0), "user.sf2 0:9");
    EXPECT_EQ(t1.Progs[0].Ovride, 1);
    EXPECT_EQ(PresetOf(1, 1), "def.sf2 0:1");
    EXPECT_EQ(PresetOf(3), "user.sf2 0:9");
    EXPECT_EQ(t1.currProg, 1);

    // Nothing else changes before the second call and analysed is still false, so the flag alone
    // accounts for the callback running.
    table.OverridesDisabled = true;
    ReassignTracksFromOverrides(table, sa, [&] { analysed = true; });
    EXPECT_TRUE(analysed);
}

TEST_F(OverrideTracks, VstRowsBindTracksToAnOpenInstanceOrNone) {
    // The row asks for instance 4. With no such instance open the track must end up with number 0
    // and a null instrument, not with the number from the row.
    VstRow(3);
    TrackInfoRec& ti = Song().TrackInfo[1];
    ti.Progs[0].DefPreset = 3;
    ReassignTracksFromOverrides(table, sa, [] {});
    EXPECT_EQ(ti.Progs[0].Ovride, 0); // the fake host has no open plug-in
    EXPECT_EQ(ti.VSTIInstance, 0);
    EXPECT_EQ(ti.VSTInstrument, nullptr);
}

TEST_F(OverrideTracks, ShowingNotesTracksWhoseInstrumentCameFromTheTable) {
    TBanksPresets& row = VstRow(3);
    auto* fakePlugin = reinterpret_cast<TVSTPlugin*>(&row); // only compared, never used
    // Tracks 1 and 3 both have an instrument and differ only in their program, set on the track
    // itself here and not on its Progs. Track 2 has no instrument, which covers the third case.
    for (int t : {1, 3}) {
        Song().TrackInfo[t].VSTInstrument = fakePlugin;
        Song().TrackInfo[t].DefPreset = 3;
    }
    Song().TrackInfo[3].DefPreset = 1;
    // Reports the same file as the plug-in row for whatever instance is asked, so the result
    // hinges on the track's program and instrument.
    NoteOverrideVstTracks(table, [](int) { return std::string("/plugins/kars.so"); });
    EXPECT_TRUE(table.TrackOvrVSTI[1]);
    EXPECT_FALSE(table.TrackOvrVSTI[3]); // program 1 has no plug-in row
    EXPECT_FALSE(table.TrackOvrVSTI[2]); // no instrument
    // The pointer is really the address of a table row, so it is taken off the tracks before the
    // fixture is torn down and anything could use it as a plug-in.
    for (int t : {1, 3})
        Song().TrackInfo[t].VSTInstrument = nullptr;
}

TEST_F(OverrideTracks, MenuChoiceWithoutOverridesLeavesTheTableOut) {
    // Counts how often the override lookup is consulted. The answer echoes the bank and preset it
    // was given, so consulting it does not redirect the choice.
    int asked = 0;
    host.overrides = [&](int, int bank, int preset) {
        ++asked;
        return OverrideAnswer{0, bank, preset, {}};
    };
    // Track 1 is reached by focus, track 4 by selection and track 3 only because it shares channel
    // 0 with track 1.
    host.focused = 1;
    host.selected = {4};
    for (int t = 1; t <= 4; ++t)
        Song().TrackInfo[t].Progs[0].ArrPreset = Song().TrackInfo[t].Progs[0].DefPreset = 3;
    sa.AssignSf2FileFromMenu(userPath, {4});
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(PresetOf(1), "user.sf2 0:3");
    EXPECT_EQ(PresetOf(3), "user.sf2 0:3"); // same channel
    EXPECT_EQ(PresetOf(4), "user.sf2 0:3"); // selected
    EXPECT_EQ(PresetOf(2), "def.sf2 0:3");  // the drum track stays
    EXPECT_GT(host.arrChanged, 0);
    EXPECT_NE(host.layers, nullptr);

    // The count was still 0 after the first choice, so a positive count now comes from this call,
    // whose set also holds 5.
    sa.AssignSf2FileFromMenu(defPath, {4, 5});
    EXPECT_GT(asked, 0);
}

TEST(OverrideTexts, PluginProgramNumbersWidenWithTheirCount) {
    // The width is the number of digits in count - 1: a count of 100 ends at 99 and needs two, 101
    // ends at 100 and needs three. Both sides of each step are listed, and an empty name prints as
    // <empty>.
    const struct {
        int program, count;
        const char* name;
        const char* text;
    } cases[] = {
        {5, 100, "Pad", "05: Pad"},
        {5, 101, "", "005: <empty>"},
        {12, 1000, "Bass", "012: Bass"},
        {12, 1001, "Bass", "0012: Bass"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VstProgramText(c.program, c.count, c.name), c.text);
}

} // namespace
} // namespace tv
