// The editor's SoundFont history: what survives reading, registering a file, the 21-entry
// limit, and which entries restore a selection.
#include "editors/soundfont/sf2_history_list.h"

#include "core/drive_paths.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tv {
namespace {

// Each test works on a store chosen by choice_ and on real files in the temporary directory. The
// mounted drives are shared state outside the fixture, so TearDown restores them after a test that
// narrows them.
class SfEditStoreHistory : public ::testing::Test {
protected:
    void SetUp() override {
        SetMountedDrives({"/"});
        choice_ = {true, test::TempPath("Dalmik.ini")};
    }
    void TearDown() override { SetMountedDrives({"/"}); }
    // Reading drops missing files, so the bank has to exist on disk; its content does not matter
    // here. The path depends on n alone, so calling this again with the same number also serves to
    // name an earlier bank.
    std::string Bank(int n) {
        const std::string path = test::TempPath("bank" + std::to_string(n) + ".sf2");
        std::ofstream(path) << "x";
        return path;
    }
    DalmikStoreChoice choice_;
};

TEST_F(SfEditStoreHistory, ReadingDropsRepeatedMissingAndUnmountedFiles) {
    const std::string a = Bank(1), b = Bank(2);
    {
        // The scope ends this store before a new one is opened on the same choice for reading.
        DalmikStore store(choice_);
        store.WriteString("Sf2Pool", "0", a + ">0:4:2>->->8");
        store.WriteString("Sf2Pool", "1", test::TempPath("gone.sf2") + ">-");
        store.WriteString("Sf2Pool", "2", "C:\\Banks\\x.sf2>-");
        store.WriteString("Sf2Pool", "3", b);
        store.WriteString("Sf2Pool", "4", a + ">0:0:0->->6"); // the first of two wins
    }
    Sf2HistoryList history;
    history.Read(DalmikStore(choice_));
    // Slots 0 and 3 survive in their stored order, and an entry that is a bare path is kept as it
    // is.
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{a + ">0:4:2>->->8", b}));

    SetMountedDrives({"/nowhere/"});
    history.Read(DalmikStore(choice_));
    // Both files still exist, but neither lies under a mounted drive; reading also replaces the
    // earlier entries instead of adding to them.
    EXPECT_TRUE(history.Entries().empty());
}

TEST_F(SfEditStoreHistory, RegisteringKeepsAtMostTwentyOneAndKnownFilesStay) {
    Sf2HistoryList history;
    for (int i = 0; i < 22; ++i) {
        DalmikStore store(choice_);
        // An empty result means that the file was new. New files go to the front, so after 22 of
        // them bank n stands at index 21 - n.
        EXPECT_FALSE(history.Add(store, Bank(i)));
    }
    ASSERT_EQ(history.Entries().size(), 21u);
    EXPECT_EQ(history.Entries().front(), Bank(21) + ">0:0:0->->6");
    EXPECT_EQ(SplitHistoryEntry(history.Entries().back())[0], Bank(1)); // bank 0 dropped

    // A known file hands its entry back and moves nowhere.
    DalmikStore store(choice_);
    const auto parts = history.Add(store, Bank(5));
    ASSERT_TRUE(parts);
    EXPECT_EQ((*parts)[0], Bank(5));
    // 21 - 5 = 16, the place bank 5 had before it was added again.
    EXPECT_EQ(SplitHistoryEntry(history.Entries()[16])[0], Bank(5));
    EXPECT_EQ(store.ReadString("Files", "Last Dalmik source path"), test::TempPath(""));
    EXPECT_EQ(store.ReadString("Sf2Pool", "0"), Bank(21) + ">0:0:0->->6");
    EXPECT_EQ(store.ReadString("Sf2Pool", "20"), Bank(1) + ">0:0:0->->6");
}

TEST(SfEditStoreHistoryEntry, SelectionsRestoreOnlyFromFiveSoundParts) {
    struct Case {
        const char* entry;
        bool restores;
        int bank, program, layer;
        bool hasInstrument;
        TNodeType type;
    };
    const Case cases[] = {
        {"/a.sf2>0:0:0->->6", false, 0, 0, 0, false, nNone},
        {"/a.sf2>0:4:2>->->8", true, 0, 4, 2, false, nLayer},
        {"/a.sf2>-", false, 0, 0, 0, false, nNone},
        {"/a.sf2>x:4:2>->->8", false, 0, 0, 0, false, nNone},
        {"/a.sf2>0:4:2>->->99", false, 0, 0, 0, false, nNone},
        {"/a.sf2>128:0:0>3:1>7>7", true, 128, 0, 0, true, nSplit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto s = ParseHistorySelection(SplitHistoryEntry(c.entry));
        ASSERT_EQ(s.has_value(), c.restores);
        if (!s) continue;
        EXPECT_TRUE(s->HasPreset);
        EXPECT_EQ(s->Bank, c.bank);
        EXPECT_EQ(s->Program, c.program);
        EXPECT_EQ(s->Layer, c.layer);
        EXPECT_EQ(s->HasInstrument, c.hasInstrument);
        EXPECT_EQ(s->NodeType, c.type);
        EXPECT_EQ(HistoryEntryText("/a.sf2", *s), c.entry); // written back as read
    }
}

TEST_F(SfEditStoreHistory, SavingReplacesTheFilesEntryInPlace) {
    Sf2HistoryList history;
    {
        DalmikStore store(choice_);
        history.Add(store, Bank(1));
        history.Add(store, Bank(2));
    }
    // Put finds the entry by its file path and changes the list alone; Write is what carries it to
    // the store. Bank 1 was added first and so sits in slot 1.
    history.Put(Bank(1) + ">0:4:2>->->8");
    DalmikStore store(choice_);
    history.Write(store);
    EXPECT_EQ(store.ReadString("Sf2Pool", "1"), Bank(1) + ">0:4:2>->->8");
    history.Clear(store);
    EXPECT_TRUE(history.Entries().empty());
    EXPECT_TRUE(store.ReadSection("Sf2Pool").empty());
}

} // namespace
} // namespace tv
