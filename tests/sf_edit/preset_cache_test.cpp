// The preset cache's stored form: values split with bounded reads, entries pinned under each
// group's next key, and the key and group rewrites after removals.
#include "editors/soundfont/dalmik_store.h"
#include "editors/soundfont/preset_cache.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

// Checks how pinned presets are stored as text and how keys stay numbered without gaps. A value is
// path<bank:program; CacheValue writes it and ParseCacheValue splits it. The store tests write
// through a DalmikStore, let it go out of scope, and read the section back through a new one on
// the same file, so they see what was really stored. Groups have a list section of their own, and
// the entries of a group sit in a section named after it.
TEST(SfEditCacheValues, SplitsAtTheMarkWithoutReadingOutsideTheText) {
    struct Case {
        const char* value;
        const char* path;
        int bank, program;
    };
    // The bank is read after the mark and the program from the last three characters, and text
    // that is no number gives 0. In "/a/b.sf2<12" the bank is 12, but the last three characters
    // are "<12", so the program is 0.
    const Case cases[] = {
        {"/a/b.sf2<001:005", "/a/b.sf2", 1, 5},
        {"/a/b.sf2<128:000", "/a/b.sf2", 128, 0},
        {"x<1", "x", 1, 0}, // program: the last three characters "x<1" are no number
        {"<", "", 0, 0},
        {"", "", 0, 0},
        {"b.sf2<abc:def", "b.sf2", 0, 0},
        {"/no/mark.sf2", "/no/mark.sf2", 0, 0},
        {"/a/b.sf2<12", "/a/b.sf2", 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A copy without a terminator, so a read past the end shows under the sanitizers.
        const std::string text(c.value);
        const std::unique_ptr<char[]> exact(new char[text.size() + 1]);
        std::copy(text.begin(), text.end(), exact.get());
        const CachedPreset p = ParseCacheValue(std::string_view(exact.get(), text.size()));
        EXPECT_EQ(p.Path, c.path);
        EXPECT_EQ(p.Bank, c.bank);
        EXPECT_EQ(p.Program, c.program);
    }
}

TEST(SfEditCacheValues, WritesThreeDigitNumbersAndEntryTexts) {
    const std::string value = CacheValue("/banks/Tim.sf2", 8, 16);
    EXPECT_EQ(value, "/banks/Tim.sf2<008:016");
    EXPECT_EQ(ParseCacheValue(value).Program, 16);
    EXPECT_EQ(CacheEntryText(value, "Piano"), "Tim.sf2 - 008:016 = Piano");
    // A value too short for a full bank:program part is shown whole in its place.
    EXPECT_EQ(CacheEntryText("a<1", "P"), "a - a<1 = P");
}

class SfEditCacheStore : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = test::TempPath("cache_store_test.ini");
        // The tests of this fixture use the same file name, and new keys continue from the stored
        // ones, so a leftover file would shift the expected numbers.
        std::filesystem::remove(path);
        choice_ = {true, path};
    }
    std::vector<std::string> Values(std::string_view section) {
        std::vector<std::string> values;
        for (const auto& [key, value] : DalmikStore(choice_).ReadSectionValues(section))
            values.push_back(key + "=" + value);
        return values;
    }
    DalmikStoreChoice choice_;
};

TEST_F(SfEditCacheStore, OnePresetPinnedToTwoGroupsGoesUnderEachGroupsNextKey) {
    {
        DalmikStore store(choice_);
        ASSERT_TRUE(AddCacheGroup(store, "Pianos"));
        ASSERT_TRUE(AddCacheGroup(store, "Drums"));
        // Group names are compared without regard to case, so "pianos" clashes with "Pianos".
        EXPECT_FALSE(AddCacheGroup(store, "pianos")); // "Group already exists"
        EXPECT_FALSE(AddCacheGroup(store, ""));
        EXPECT_EQ(PinCachedPreset(store, "Pianos", "/x/a.sf2", 0, 1), "0");
    }
    // The next key is counted per group: Pianos already holds key 0, so the preset gets 1 there,
    // but 0 in Drums.
    for (const char* group : {"Pianos", "Drums"}) {
        DalmikStore store(choice_);
        PinCachedPreset(store, group, "/x/b.sf2", 128, 25);
    }
    EXPECT_EQ(Values("Dalmik Preset Cache Groups"),
              (std::vector<std::string>{"0=Pianos", "1=Drums"}));
    EXPECT_EQ(Values("Dalmik Preset Cache Pianos"),
              (std::vector<std::string>{"0=/x/a.sf2<000:001", "1=/x/b.sf2<128:025"}));
    EXPECT_EQ(Values("Dalmik Preset Cache Drums"),
              (std::vector<std::string>{"0=/x/b.sf2<128:025"}));
}

TEST_F(SfEditCacheStore, RemovingTheMiddleEntryRenumbersTheRestInTreeOrder) {
    {
        DalmikStore store(choice_);
        AddCacheGroup(store, "G");
        for (int p : {1, 2, 3})
            PinCachedPreset(store, "G", "/b.sf2", 0, p);
    }
    {
        DalmikStore store(choice_);
        // The list names the old keys to keep, in their new order, and the result gives the new
        // key for each. Key 1 (program 2) is left out, so program 3 moves from key 2 to key 1.
        EXPECT_EQ(RewriteCacheEntries(store, "G", {"0", "2"}),
                  (std::vector<std::string>{"0", "1"}));
    }
    EXPECT_EQ(Values("Dalmik Preset Cache G"),
              (std::vector<std::string>{"0=/b.sf2<000:001", "1=/b.sf2<000:003"}));
    // The next pin after the rewrite takes the free key "2".
    EXPECT_EQ(PinCachedPreset(*std::make_unique<DalmikStore>(choice_), "G", "/b.sf2", 0, 9), "2");
    const std::vector<CacheEntry> loaded = ReadCacheEntries(DalmikStore(choice_), "G");
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(ParseCacheValue(loaded[1].Value).Program, 3);
}

TEST_F(SfEditCacheStore, RemovingAGroupErasesItAndRewritesTheOthersInOrder) {
    {
        DalmikStore store(choice_);
        for (const char* g : {"A", "B", "C"}) {
            AddCacheGroup(store, g);
            PinCachedPreset(store, g, "/b.sf2", 0, 0);
        }
    }
    // Dereferencing the unique_ptr gives an lvalue for the store parameter, and the store is
    // destroyed at the end of the statement, before Values opens the file again.
    RemoveCacheGroup(*std::make_unique<DalmikStore>(choice_), "B");
    EXPECT_EQ(Values("Dalmik Preset Cache Groups"), (std::vector<std::string>{"0=A", "1=C"}));
    EXPECT_TRUE(Values("Dalmik Preset Cache B").empty());
    // Entry sections go by group name and not by key, so C keeps its entry although its key
    // changed from 2 to 1.
    EXPECT_EQ(Values("Dalmik Preset Cache C").size(), 1u);
    // A new group goes under the next key after the rewrite.
    std::string key;
    EXPECT_TRUE(AddCacheGroup(*std::make_unique<DalmikStore>(choice_), "D", &key));
    EXPECT_EQ(key, "2");
}

TEST_F(SfEditCacheStore, RemovingAFolderRewritesTheFolderListInOldOrder) {
    {
        // The keys have gaps on purpose: the rewrite must close them as well as drop the folder,
        // which is found by its path.
        DalmikStore store(choice_);
        store.WriteString("FolderHistory SF2", "0", "/one");
        store.WriteString("FolderHistory SF2", "3", "/two");
        store.WriteString("FolderHistory SF2", "5", "/three");
    }
    RemoveHistoryFolder(*std::make_unique<DalmikStore>(choice_), "/two");
    EXPECT_EQ(Values("FolderHistory SF2"), (std::vector<std::string>{"0=/one", "1=/three"}));
}

} // namespace
} // namespace tv
