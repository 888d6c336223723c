// The editor's file rules without windows: new-file names, snapshot names and the unique-name
// wait, which snapshots belong to a SoundFont, and track programs re-pointed at a new object.
#include "banks/sf2_riff.h"
#include "editors/soundfont/repoint_tracks.h"
#include "editors/soundfont/sf2_name_rules.h"
#include "editors/soundfont/snapshot_listing.h"
#include "editors/soundfont/snapshot_names.h"
#include "platform/file_util.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace tv {
namespace {

TEST(SfEditFilesRules, NewFileNameValidity) {
    // The names are std::string so that the one with an embedded NUL keeps its three characters.
    // As a plain literal it would end after "a" and pass as valid.
    const std::pair<std::string, bool> cases[] = {
        {"NewSoundFont", true},
        {"Piano 2 (soft)", true},
        {"", false},
        {"a:b", false},
        {"a/b", false},
        {"a\\b", false},
        {"a*", false},
        {"a?", false},
        {"\"a\"", false},
        {"<a>", false},
        {"a|b", false},
        {std::string("a\0b", 3), false},
        {"tab\there", false},
    };
    for (const auto& [name, valid] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ValidSf2FileName(name), valid);
    }
}

// A clock that starts at 2024-05-01 14:03:09.400 and only moves when slept on.
struct FakeClock {
    // The seconds field is 9 plus the whole seconds in ms, so 400 reads as :09 and 1400 as :10.
    int64_t ms = 400;
    // The lambdas hold a pointer to this object, so it must outlive the returned clock and stay in
    // place.
    SnapshotClock Clock() {
        return {[this] {
                    std::tm t{};
                    t.tm_year = 124, t.tm_mon = 4, t.tm_mday = 1;
                    t.tm_hour = 14, t.tm_min = 3, t.tm_sec = 9 + int(ms / 1000);
                    return t;
                },
                [this] { return ms; }, [this](int wait) { ms += wait; }};
    }
};

TEST(SfEditSnapshotsNames, NamesFollowTheOptions) {
    struct Case {
        const char* comment;
        bool unique;
        const char* name;
    };
    // Characters unfit for a file name become underscores while dots stay: "../../etc" and its
    // newline turn into ".._.._etc_", so a comment cannot lead to another folder.
    const Case cases[] = {
        {"soft", true, "/b/Piano[2024-05-01_14;03;09] (soft).snap"},
        {"", true, "/b/Piano[2024-05-01_14;03;09].snap"},
        {"soft", false, "/b/Piano (soft).snap"},
        {"", false, "/b/Piano.snap"},
        {"a/b", false, "/b/Piano (a_b).snap"},
        {"../../etc\n", false, "/b/Piano (.._.._etc_).snap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock fake;
        // The callback reports no name as taken, so the second spent on a unique name is not a
        // retry.
        const std::string name =
            SnapshotFileName("/b/Piano", SnapshotSuffix(c.comment), c.unique, fake.Clock(),
                             [](const std::string&) { return false; });
        EXPECT_EQ(name, c.name);
        // A unique name always costs a second; a plain one none.
        EXPECT_EQ(fake.ms, c.unique ? 1400 : 400);
    }
}

TEST(SfEditSnapshotsNames, UniqueNameSkipsTakenSecondsForTenSecondsAtMost) {
    struct Case {
        int taken;  // seconds from 09 already written
        int64_t ms; // clock afterwards
        const char* stamp;
    };
    // Each taken name costs a one-second wait, and one more follows the final choice. With :09
    // taken, the clock moves to 1400, where :10 is free, and ends at 2400. With 60 taken, ten
    // waits reach 10400 and :19, and the last one gives 11400.
    const Case cases[] = {
        {1, 2400, "[2024-05-01_14;03;10]"},
        {3, 4400, "[2024-05-01_14;03;12]"},
        // All taken: after ten seconds the last name is used even though it exists.
        {60, 11400, "[2024-05-01_14;03;19]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        std::set<std::string> written;
        for (int s = 0; s < c.taken; ++s) {
            std::tm t{};
            t.tm_year = 124, t.tm_mon = 4, t.tm_mday = 1, t.tm_hour = 14, t.tm_min = 3;
            // The seconds run past 59 when taken is 60, but the search gives up at :19, so those
            // later names are never looked up.
            t.tm_sec = 9 + s;
            written.insert(StampedSnapshotName("P", t, ".snap"));
        }
        FakeClock fake;
        const std::string name =
            SnapshotFileName("P", ".snap", true, fake.Clock(),
                             [&](const std::string& n) { return written.count(n) > 0; });
        EXPECT_EQ(name, std::string("P") + c.stamp + ".snap");
        EXPECT_EQ(fake.ms, c.ms);
    }
}

TEST(SfEditSnapshotsListing, OnlyTheBanksOwnSnapshotsAndNewerOnly) {
    namespace fs = std::filesystem;
    const std::string folder = test::TempPath("snaps") + "/";
    // Files left by an earlier run would otherwise turn up in the listing.
    fs::remove_all(folder);
    fs::create_directories(folder + "sub");
    // The time is set after the write, which would reset it. A larger age means an older file.
    auto touch = [&](const std::string& name, int ageSeconds) {
        std::ofstream(folder + name) << "x";
        fs::last_write_time(folder + name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    };
    // The bank's age of 100 seconds is the dividing line: snapshots aged 50 are newer, the one
    // aged 500 is older.
    touch("Piano.sf2", 100);
    touch("Piano[2024-05-01_14;03;09].snap", 50);  // newer than the bank
    touch("Piano[2024-04-01_10;00;00].snap", 500); // older
    // This and the next four must not be listed: a longer bank name, another letter case, no
    // bracketed stamp, another extension and a subfolder.
    touch("Piano2[2024-05-01_14;03;09].snap", 50);
    touch("piano[2024-05-01_14;03;09].snap", 50);
    touch("Piano.snap", 50);
    touch("Piano[x].swav", 50);
    touch("sub/Piano[2024-05-01_14;03;09].snap", 50);

    std::vector<std::string> all = ListSnapshots(folder + "Piano.sf2", false);
    // Directory order is unspecified, so the names are sorted before comparing. The April stamp
    // comes before the May one.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{folder + "Piano[2024-04-01_10;00;00].snap",
                                             folder + "Piano[2024-05-01_14;03;09].snap"}));
    EXPECT_EQ(ListSnapshots(folder + "Piano.sf2", true),
              std::vector<std::string>{folder + "Piano[2024-05-01_14;03;09].snap"});
    EXPECT_TRUE(ListSnapshots(folder + "Organ.sf2", false).empty());
}

TEST(SfEditFilesRepoint, EntriesNamingTheFileTakeTheNewObject) {
    const std::string tim = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!FileExists(tim)) GTEST_SKIP() << tim << " is not installed";
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(tim, false, false);
    ASSERT_NE(bank->FileType, ftype::Unreadable);
    TSf2Riff* old = reinterpret_cast<TSf2Riff*>(0x1000); // never dereferenced

    // Rows of the same track must stay in table order, because the check at the end walks the
    // programs of each track in that order.
    struct Entry {
        int track;
        std::string orig;
        uint8_t bank, program;
        bool moves;
    };
    const Entry entries[] = {
        {1, "/old/Tim.sf2", 0, 0, true},
        {2, "/OLD/tim.SF2", 0, 40, true}, // letter case ignored
        {2, "/old/Other.sf2", 0, 1, false},
        {3, "", 0, 0, false},
    };
    // Four tracks make the indices 1 to 3 valid. Track 0 stays without programs.
    std::vector<TrackInfoRec> tracks(4);
    for (const Entry& e : entries) {
        TProgsRec prog;
        prog.Sf2 = old;
        prog.Sf2Orig = e.orig;
        prog.ArrBank = e.bank;
        prog.ArrPreset = e.program;
        tracks[size_t(e.track)].Progs.push_back(prog);
    }
    EXPECT_EQ(TrackProgramsNaming(tracks, "/old/tim.sf2"), 2);
    // A wrong starting count shows that the use count is set and not added to: the result must be
    // 2, where adding would give 9.
    bank->UseCount = 7;
    RepointTrackPrograms(tracks, "/old/Tim.sf2", *bank);
    EXPECT_EQ(bank->UseCount, 2);

    // Holds the next program to check for each track. Track 2 has two rows, so its program 40 is
    // at position 0 and the one from Other.sf2 at position 1.
    size_t next[4] = {};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.orig + " " + std::to_string(e.program));
        const TProgsRec& prog = tracks[size_t(e.track)].Progs[next[e.track]++];
        // Rows with another or an empty file name must keep both their old pointer and their name.
        if (!e.moves) {
            EXPECT_EQ(prog.Sf2, old);
            EXPECT_EQ(prog.Sf2Orig, e.orig);
            continue;
        }
        EXPECT_EQ(prog.Sf2, bank.get());
        // The stored name becomes that of the new object, replacing the old path along with the
        // pointer.
        EXPECT_EQ(prog.Sf2Orig, bank->FileName);
        ASSERT_NE(prog.PPreset, nullptr);
        // The preset is looked up in the new bank by the program number stored in the track, so
        // program 40 must lead to preset 40 of that bank.
        EXPECT_EQ(prog.PPreset->Preset, e.program);
        EXPECT_EQ(prog.PPreset->Sf2, bank.get());
    }
}

} // namespace
} // namespace tv
