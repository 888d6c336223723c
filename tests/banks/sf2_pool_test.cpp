// The pool of open banks: sharing, use counts, the default SoundFont, vanished and changed
// files, freeing and the per-render resets.
#include "banks/sf2_pool.h"
#include "tests/banks/assignment_fixture.h"
#include "tests/support/fake_bank_host.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::FakePoolHost;
using test::kFluid;
using test::kTimGM;

// Runs a bank pool against real files, a scripted user interface and a fake host that says whether
// a render is running. Tests obtain banks with GetSF, put them into the song's tracks with Use,
// change the files on disk and then call Update or CheckChanged. The pool and the tests share the
// global song, so the effects show in its tracks as well as in List, DefSf2 and DroppedCount. A
// bank taken out of service while something still needs it is counted by DroppedCount until a
// later Update can free it.
class PoolTest : public ::testing::Test {
protected:
    PoolTest() {
        pool.SetHost(&host);
        test::MakeTracks({0, 1, 2});
    }
    // Gives track t's only program the bank, as an assignment would.
    void Use(int t, TSf2Riff* bank) {
        // Writes straight into the song without telling the pool, so UseCount follows only at the
        // next Update.
        Song().TrackInfo[t].Progs[0].Sf2 = bank;
        // Sf2Orig is the path the track was assigned. It normally equals the bank's own path, and
        // a test that needs the two to differ overwrites it afterwards.
        Song().TrackInfo[t].Progs[0].Sf2Orig = bank ? bank->FileName : "";
    }
    // Moves a file's last-write time a day ahead.
    static void Touch(const std::string& path) {
        // Only the time changes, not the contents. A whole day is far beyond the time resolution
        // of file systems, so the new time surely differs from the old one.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(24));
    }

    test::SongReset reset; // destroyed after the pool
    test::ScriptedUi ui;
    FakePoolHost host;
    // Members are destroyed in reverse order, so the pool goes first, while the host whose address
    // it was given still exists.
    TSf2Pool pool;
};

TEST_F(PoolTest, TwoTracksShareOneBankCountedTwice) {
    pool.SetDefSf2FileName(kTimGM);
    TSf2Riff* a = pool.GetSF(kFluid, false, true);
    TSf2Riff* b = pool.GetSF("/usr/share/sounds/sf2/../sf2/FluidR3_GM.sf2", false, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // Two GetSF calls leave the count at 1: requests are not added up. After Use has put the bank
    // into two tracks, Update brings the count to 2.
    EXPECT_EQ(a->UseCount, 1);
    Use(1, a);
    Use(2, b);
    pool.Update(false);
    EXPECT_EQ(a->UseCount, 2);
    // The list holds just the FluidR3 bank, because the default that Update opened is kept outside
    // it.
    EXPECT_EQ(pool.List().size(), 1u);
    EXPECT_EQ(pool.DefSf2()->FileName, kTimGM) << "Update opens the default";
    EXPECT_EQ(Song().TrackInfo[3].Progs[0].Sf2, pool.DefSf2()) << "bankless entry";
}

TEST_F(PoolTest, DefaultPathGivesTheDefaultAndLeavesTheListAlone) {
    pool.SetDefSf2FileName(kTimGM);
    TSf2Riff* def = pool.GetSF(kTimGM, true, true);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def, pool.DefSf2());
    // Although listing was asked for, the default stays out of the list. Exists still knows it,
    // and a second request gives the same object, not another copy.
    EXPECT_TRUE(pool.List().empty());
    EXPECT_TRUE(pool.Exists(def));
    EXPECT_EQ(pool.GetSF(kTimGM, false, true), def);
    EXPECT_EQ(def->UseCount, 0);
}

TEST_F(PoolTest, IdentityIsTheExactNormalisedPath) {
    const std::string lower = test::WriteBank("bank.sf2", {{0, 0}});
    // The two names differ in letter case alone and must be two files, so this test needs a file
    // system that tells them apart.
    const std::string upper = test::WriteBank("BANK.sf2", {{0, 1}});
    TSf2Riff* a = pool.GetSF(lower, false, true);
    TSf2Riff* b = pool.GetSF(upper, false, true);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The "/./" step vanishes when the path is normalised, so this finds the bank that is already
    // open.
    EXPECT_EQ(pool.GetSF(fs::path(lower).parent_path().string() + "/./bank.sf2", false, true), a);
}

TEST_F(PoolTest, UnreadableFileGivesNullAndListsNothing) {
    const std::string bad = test::TempPath("bad.sf2");
    // A RIFF header that announces one byte of content, with a single stray byte after it and no
    // form type.
    test::WriteFile(bad, {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'x'});
    EXPECT_EQ(pool.GetSF(bad, false, true), nullptr);
    EXPECT_EQ(pool.GetSF(test::TempPath("missing.sf2"), false, true), nullptr);
    EXPECT_TRUE(pool.List().empty());
}

TEST_F(PoolTest, ADamagedBankIsReportedOncePerSongWithItsReason) {
    const std::string bad = test::WriteBank("damaged.sf2", {{0, 0}});
    // Losing the last 30 bytes leaves the sizes in the headers larger than what the file holds,
    // which gives the "cut short" reason.
    fs::resize_file(bad, fs::file_size(bad) - 30);
    pool.SetDefSf2FileName(bad);
    // Each round tries the bank twice, directly and as the default through Update, yet all three
    // rounds together may show just one message.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pool.GetSF(bad, true, false), nullptr);
        pool.Update(true);
    }
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("cut short"), std::string::npos) << ui.shown[0].text;
    pool.Clear(); // the next song
    EXPECT_EQ(pool.GetSF(bad, true, false), nullptr);
    EXPECT_EQ(ui.shown.size(), 2u);
    test::WriteBank("damaged.sf2", {{0, 0}}); // mended on disk: read again
    // The mended file could carry the same time as the damaged one when both are written quickly;
    // the shift rules that out. Clear is not called here, so the pool has to notice the repair by
    // itself.
    Touch(bad);
    EXPECT_NE(pool.GetSF(bad, true, false), nullptr);
}

TEST_F(PoolTest, MovedBankFileRepointsTracksAndFreesTheOldBank) {
    pool.SetDefSf2FileName(kTimGM);
    const std::string moving = test::WriteBank("moving.sf2", {{0, 0}});
    const std::string stored = test::WriteBank("stored.sf2", {{0, 0}});
    TSf2Riff* bank = pool.GetSF(moving, false, true);
    Use(1, bank);
    Use(2, bank);
    // Both tracks play the same bank, but each falls back by its own assigned path. Track 1's path
    // is the one about to vanish, so it gets the default; track 2 goes to the stored file.
    Song().TrackInfo[2].Progs[0].Sf2Orig = stored; // track 2 was assigned the other path
    pool.Update(false);
    // The pool does not follow a renamed file: for the path it knows, the file is gone.
    fs::rename(moving, test::TempPath("elsewhere.sf2"));

    pool.Update(false);
    const TProgsRec& p1 = Song().TrackInfo[1].Progs[0];
    const TProgsRec& p2 = Song().TrackInfo[2].Progs[0];
    EXPECT_EQ(p1.Sf2, pool.DefSf2());
    // The assigned path is rewritten together with the bank, so track 1 no longer asks for the
    // vanished file.
    EXPECT_EQ(p1.Sf2Orig, pool.DefSf2FileName());
    ASSERT_NE(p2.Sf2, nullptr);
    EXPECT_EQ(p2.Sf2->FileName, stored);
    EXPECT_NE(p2.PPreset, nullptr) << "the preset of the new bank";
    ASSERT_EQ(pool.List().size(), 1u);
    EXPECT_EQ(pool.List()[0].get(), p2.Sf2);
    EXPECT_EQ(pool.DroppedCount(), 0u) << "nothing refers to the moved bank any more";
}

TEST_F(PoolTest, DroppedBankWaitsForTheRenderToEnd) {
    const std::string moving = test::WriteBank("moving.sf2", {{0, 0}});
    TSf2Riff* bank = pool.GetSF(moving, false, true);
    Use(1, bank);
    fs::remove(moving);
    // A running render may still read the bank's data, so Update takes the bank out of service but
    // must keep the object alive.
    host.renderRunning = true;
    pool.Update(true);
    EXPECT_EQ(pool.DroppedCount(), 1u);
    host.renderRunning = false;
    pool.Update(true);
    EXPECT_EQ(pool.DroppedCount(), 0u);
    // Two updates ran without a default, and the chooser was started just once.
    EXPECT_EQ(host.chooserStarts, 1) << "no default SoundFont file: the chooser starts";
}

TEST_F(PoolTest, VanishedDefaultIsForgottenAndFreedOnceUnused) {
    const std::string def = test::WriteBank("def.sf2", {{0, 0}});
    pool.SetDefSf2FileName(def);
    pool.Update(false);
    ASSERT_NE(pool.DefSf2(), nullptr);
    Use(1, pool.DefSf2());
    fs::remove(def);
    // With its file gone the default becomes null, and the user is asked for another through the
    // chooser.
    pool.Update(false);
    EXPECT_EQ(pool.DefSf2(), nullptr);
    EXPECT_EQ(host.chooserStarts, 1);
    test::WriteBank("def2.sf2", {{0, 3}});
    pool.SetDefSf2FileName(test::TempPath("def2.sf2"));
    // Opens the newly named default and points track 1 at it, after which nothing holds the old
    // bank back.
    pool.Update(false);
    ASSERT_NE(pool.DefSf2(), nullptr);
    EXPECT_EQ(Song().TrackInfo[1].Progs[0].Sf2, pool.DefSf2());
    EXPECT_EQ(pool.DroppedCount(), 0u);
}

TEST_F(PoolTest, DeleteSFKeepsSharedAndHeldBanks) {
    const std::string shared = test::WriteBank("shared.sf2", {{0, 0}});
    const std::string held = test::WriteBank("held.sf2", {{0, 0}});
    const std::string unused = test::WriteBank("unused.sf2", {{0, 0}});
    TSf2Riff* s = pool.GetSF(shared, false, true);
    TSf2Riff* h = pool.GetSF(held, false, true);
    TSf2Riff* u = pool.GetSF(unused, false, true);
    Use(1, s);
    Use(2, s);
    Use(3, h);
    host.editorHolds.insert(h);

    // DeleteSF takes the pointer by reference and sets it to null when the bank goes. Working on a
    // copy keeps u, s and h usable for the later checks.
    TSf2Riff* ref = u;
    pool.DeleteSF(ref);
    EXPECT_EQ(ref, nullptr);
    ref = s;
    pool.DeleteSF(ref);
    EXPECT_EQ(ref, s);
    // One track alone plays this bank, unlike the shared one; here the editor's hold is what keeps
    // it.
    ref = h;
    pool.DeleteSF(ref);
    EXPECT_EQ(ref, h);
    EXPECT_EQ(pool.List().size(), 2u);
    // u is a stale address by now: it may be looked up, but not read through.
    EXPECT_FALSE(pool.Exists(u));
}

TEST_F(PoolTest, YesToAllReloadsTheRestWithoutAsking) {
    const std::string a = test::WriteBank("a.sf2", {{0, 0}});
    const std::string b = test::WriteBank("b.sf2", {{0, 0}});
    const std::string c = test::WriteBank("c.sf2", {{0, 0}});
    pool.SetDefSf2FileName(kTimGM);
    for (int t = 1; t <= 3; ++t)
        Use(t, pool.GetSF(t == 1 ? a : t == 2 ? b : c, false, true));
    EXPECT_FALSE(pool.CheckChanged(false)) << "nothing changed";
    EXPECT_TRUE(ui.shown.empty());

    Touch(a);
    Touch(b);
    Touch(c);
    // One answer is taken per question: No for a.sf2, Yes to all for b.sf2. The third file is
    // reloaded under the second answer, so three changed files give two questions.
    ui.Answer({mrNo, mrYesToAll});
    EXPECT_TRUE(pool.CheckChanged(false));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text,
              "The SoundFont file \"" + a + "\" has changed. Do you want to reload?");
    EXPECT_EQ(ui.shown[0].buttons, unsigned(mbYes | mbNo | mbYesToAll));
    EXPECT_FALSE(Song().TrackInfo[1].Progs[0].Sf2->Updated) << "answered No";
    EXPECT_TRUE(Song().TrackInfo[3].Progs[0].Sf2->Updated) << "reloaded without a question";

    // a.sf2 was refused before, but the remembered answer now covers it as well, even in a new
    // call.
    Touch(a);
    EXPECT_TRUE(pool.CheckChanged(false));
    EXPECT_EQ(ui.shown.size(), 2u) << "Yes to all is remembered";
    EXPECT_EQ(host.stops, 0);
}

TEST_F(PoolTest, ChangedDefaultStopsAndRestartsARunningRender) {
    const std::string def = test::WriteBank("def.sf2", {{0, 0}});
    pool.SetDefSf2FileName(def);
    pool.Update(false);
    Use(1, pool.DefSf2());
    Touch(def);
    host.renderRunning = true;
    EXPECT_TRUE(pool.CheckChanged(true));
    EXPECT_TRUE(ui.shown.empty()) << "silent";
    // The render must not read a bank while it is being replaced, so it is stopped before the
    // reload and started again afterwards.
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(host.starts, 1);
    EXPECT_GE(host.pausedMs, 100);
    EXPECT_NE(Song().TrackInfo[1].Progs[0].PPreset, nullptr) << "repointed by the reload";
}

TEST_F(PoolTest, ResetsTouchOnlyGigaSamplerAndSfzBanks) {
    TSf2Riff* gig = pool.GetSF(test::WriteBank("g.sf2", {{0, 0}}), false, true);
    TSf2Riff* sf2 = pool.GetSF(test::WriteBank("s.sf2", {{0, 0}}), false, true);
    // Only the type is changed by hand. The two banks are otherwise built alike, so a different
    // outcome can come from the type alone.
    gig->FileType = ftype::Gig;
    for (TSf2Riff* bank : {gig, sf2}) {
        // The start values 3, 7 and 9 differ from zero, so that a reset shows.
        bank->AllInsts[0]->SplitIGENs.back().SeqCounter = 3;
        bank->AllPresets[0]->DimKeyboard_lo = 7;
        bank->AllPresets[0]->DimModWheel_now = 9;
    }
    pool.ResetSequenceCounters();
    pool.ResetGIGAdefaults();
    EXPECT_EQ(gig->AllInsts[0]->SplitIGENs.back().SeqCounter, 0);
    // The keyboard dimension goes back to its low bound, here 7, while the modulation wheel goes
    // back to 0.
    EXPECT_EQ(gig->AllPresets[0]->DimKeyboard_now, 7);
    EXPECT_EQ(gig->AllPresets[0]->DimModWheel_now, 0);
    EXPECT_EQ(sf2->AllInsts[0]->SplitIGENs.back().SeqCounter, 3);
    EXPECT_EQ(sf2->AllPresets[0]->DimModWheel_now, 9);
}

TEST_F(PoolTest, UnlistedBankBecomesTheDefaultAndTheOldOneIsFreedWhenUnused) {
    const std::string first = test::WriteBank("first.sf2", {{0, 0}});
    const std::string second = test::WriteBank("second.sf2", {{0, 0}});
    pool.SetDefSf2FileName(first);
    pool.Update(false);
    TSf2Riff* next = pool.GetSF(second, true, false);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(pool.List().empty());
    Use(1, pool.DefSf2());
    // Takes over the path as well as the bank, so DefSf2FileName changes without a call of
    // SetDefSf2FileName.
    pool.SetDefSf2(next);
    EXPECT_EQ(pool.DefSf2(), next);
    EXPECT_EQ(pool.DefSf2FileName(), second);
    EXPECT_EQ(pool.DroppedCount(), 1u) << "track 1 still plays the old default";
    // All three tracks have to move: the first Update gave the default to entries without a bank,
    // so tracks 2 and 3 may play the old one too.
    for (int t = 1; t <= 3; ++t)
        Use(t, next);
    pool.Update(true);
    EXPECT_EQ(pool.DroppedCount(), 0u);
}

TEST_F(PoolTest, RemoveFromListHandsTheBankOver) {
    TSf2Riff* bank = pool.GetSF(test::WriteBank("r.sf2", {{0, 0}}), false, true);
    EXPECT_EQ(pool.RemoveFromList(nullptr), nullptr);
    // Ownership passes to the caller with the returned pointer; a null argument just gives null.
    std::unique_ptr<TSf2Riff> taken = pool.RemoveFromList(bank);
    EXPECT_EQ(taken.get(), bank);
    EXPECT_TRUE(pool.List().empty());
    // The pool must no longer know the bank here, or it would be freed a second time when taken
    // goes out of scope.
    pool.Clear();
}

TEST_F(PoolTest, ABankListedInPlaceOfAnotherFreesTheOldOnceNoTrackPlaysIt) {
    TSf2Riff* old = pool.GetSF(kTimGM, false, true);
    ASSERT_NE(old, nullptr);
    Use(1, old);
    // A second object for the same path, made outside the pool and owned by the test.
    std::unique_ptr<TSf2Riff> fresh = TSf2Riff::Create(kTimGM, false, false);
    TSf2Riff* const replacement = fresh.get();
    // fresh is passed by reference and emptied only on success. The new bank takes the old one's
    // place, so the list keeps its length of 1.
    ASSERT_TRUE(pool.ListInPlace(old, fresh));
    EXPECT_EQ(fresh, nullptr);
    ASSERT_EQ(pool.List().size(), 1u);
    EXPECT_EQ(pool.List()[0].get(), replacement);
    EXPECT_EQ(pool.DroppedCount(), 1u) << "track 1 still plays the old object";
    // Replacing the bank in the list does not move the tracks; the caller does that, and the next
    // Update can then free the old object.
    Use(1, replacement);
    pool.Update(false);
    EXPECT_EQ(pool.DroppedCount(), 0u);

    // Only a listed bank can be replaced; the caller keeps the other.
    std::unique_ptr<TSf2Riff> other = TSf2Riff::Create(kTimGM, false, false);
    // other was never listed, so there is no place to take, and ownership stays with the test.
    EXPECT_FALSE(pool.ListInPlace(other.get(), other));
    EXPECT_NE(other, nullptr);
}

TEST_F(PoolTest, ABankOpenedAsideIsListedWithNoUse) {
    // With false as the last argument the bank is opened but not listed, and Exists does not know
    // it until ListAside has run.
    TSf2Riff* aside = pool.GetSF(kTimGM, false, false);
    ASSERT_NE(aside, nullptr);
    EXPECT_FALSE(pool.Exists(aside));
    ASSERT_TRUE(pool.ListAside(aside));
    EXPECT_TRUE(pool.Exists(aside));
    EXPECT_EQ(aside->UseCount, 0);
    EXPECT_FALSE(pool.ListAside(aside)) << "listed already";
    // This overload takes ownership and hands back a plain pointer. It does not look for an equal
    // path, so the same file is now listed twice.
    TSf2Riff* handed = pool.List(TSf2Riff::Create(kTimGM, false, false));
    EXPECT_TRUE(pool.Exists(handed));
    EXPECT_EQ(pool.List().size(), 2u);
}

} // namespace
} // namespace tv
