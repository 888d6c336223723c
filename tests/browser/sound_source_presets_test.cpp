/*
 * Tests the preset list of a sound source, the choice of its selected row, and the file types and
 * last files its dialog offers. The preset tests fill a small bank in memory, let SoundSourceRows
 * turn it into rows, and check the row texts or pass the rows on to PickPreset. Its result holds
 * the row index, the preset pointer and the bank and program numbers, which must agree. Row texts
 * depend on a global channel base, so a scoped guard sets it for each formatting case. The last
 * test writes a settings file and reads it back through LastSf2Files.
 */
#include "browser/sound_source_presets.h"
#include "core/core_options.h"
#include "platform/ini_file.h"
#include "tests/browser/file_tree.h"
#include "tests/support/model_bank.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace tv::browser {
namespace {

// A model bank of (bank, program, name) presets in the order given.
struct NamedPresets {
    explicit NamedPresets(std::initializer_list<std::tuple<int, int, const char*>> presets) {
        for (const auto& [b, p, name] : presets)
            model.AddPreset(uint8_t(b), uint8_t(p)).PresetName = name;
    }
    TSf2Riff& Bank() { return model.Bank(); }
    test::ModelBank model;
};

// Holds the global MidiChannelBase at a given value for one scope and puts the earlier value back
// at its end, so a case with base 1 does not shift the program numbers of the tests that follow.
class ChannelBase {
public:
    explicit ChannelBase(int base) : saved_(Options().MidiChannelBase) {
        Options().MidiChannelBase = base;
    }
    ~ChannelBase() { Options().MidiChannelBase = saved_; }

private:
    int saved_;
};

std::vector<std::string> Texts(const TPresetList& rows) {
    std::vector<std::string> texts;
    for (const TPresetListItem& row : rows)
        texts.push_back(row.Text);
    return texts;
}

TEST(PresetListRows, FormatsAndOrdersWithAndWithoutChannelBase) {
    // The presets go in unsorted and one name starts in lower case. By number the rows run bank
    // first, then program; by name they ignore case, giving Alto, bright, Drums, Piano, where a
    // plain byte comparison would put bright last.
    NamedPresets bank{{128, 0, "Drums"}, {0, 1, "bright"}, {0, 0, "Piano"}, {8, 0, "Alto"}};
    struct Case {
        int base;
        bool byName;
        std::vector<std::string> rows;
    };
    for (const Case& c : {
             Case{0,
                  false,
                  {"000:000 = Piano", "000:001 = bright", "008:000 = Alto", "128:000 = Drums"}},
             Case{1,
                  false,
                  {"000:001 = Piano", "000:002 = bright", "008:001 = Alto", "128:001 = Drums"}},
             Case{0,
                  true,
                  {"008:000  = Alto", "000:001  = bright", "128:000  = Drums", "000:000  = Piano"}},
             Case{1,
                  true,
                  {"008:001  = Alto", "000:002  = bright", "128:001  = Drums", "000:001  = Piano"}},
         }) {
        // Must be in place before the rows are built. The base moves the program number but not
        // the bank: 8:0 reads 008:000 at base 0 and 008:001 at base 1.
        ChannelBase base(c.base);
        const TPresetList rows = SoundSourceRows(bank.Bank(), c.byName);
        EXPECT_EQ(Texts(rows), c.rows) << "base " << c.base << " by name " << c.byName;
        // Every row carries the preset it names.
        for (const TPresetListItem& row : rows)
            EXPECT_NE(row.Text.find(row.Preset->PresetName.c_str()), std::string::npos);
    }
}

TEST(PresetListRows, FallbacksFindTheAskedPresetOrTheNearestOne) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> presets; // in the bank's own order
        int bank0, preset0, bank, preset;
        std::pair<int, int> chosen; // bank:program selected
    };
    // The order tried is bank0:preset0, bank:preset, 0:preset0, 0:preset, 0:0, then the bank's
    // first preset. With 5:3 asked, 5:9 current and presets 0:9 and 1:1, the first three fail and
    // 0:9 is taken. The last resort follows the bank's own order, so 7:7 wins although 0:4 sorts
    // before it in the rows.
    const std::vector<Case> cases{
        {"asked preset", {{0, 3}, {5, 3}}, 5, 3, 0, 0, {5, 3}},
        {"current when asked is missing", {{0, 3}, {2, 7}}, 5, 3, 2, 7, {2, 7}},
        {"bank 5 falls back to bank 0", {{0, 3}, {1, 1}}, 5, 3, 5, 3, {0, 3}},
        {"0:Preset after 0:Preset0", {{0, 9}, {1, 1}}, 5, 3, 5, 9, {0, 9}},
        {"neither: 0:0", {{1, 1}, {0, 0}, {0, 4}}, 5, 3, 5, 3, {0, 0}},
        {"no 0:0: the bank's first preset", {{7, 7}, {1, 1}, {0, 4}}, 5, 3, 5, 3, {7, 7}},
        {"missing drum kit: 0:Preset0", {{0, 3}, {128, 9}}, 128, 3, 128, 3, {0, 3}},
    };
    for (const Case& c : cases) {
        test::ModelBank model;
        for (auto [b, p] : c.presets)
            model.AddPreset(uint8_t(b), uint8_t(p));
        const TPresetList rows = SoundSourceRows(model.Bank(), false);
        const PresetPick pick =
            PickPreset(rows, &model.Bank(), c.bank0, c.preset0, c.bank, c.preset, nullptr);
        // Ends the test on a miss, because -1 cast to size_t below would index far outside the
        // rows.
        ASSERT_GE(pick.Row, 0) << c.what;
        const RPresetData* row = rows[size_t(pick.Row)].Preset;
        EXPECT_EQ(std::pair(int(row->Bank), int(row->Preset)), c.chosen) << c.what;
        EXPECT_EQ(pick.Prst, row) << c.what;
        EXPECT_EQ(std::pair(pick.Bank, pick.Preset), c.chosen) << c.what;
    }
}

TEST(PresetListRows, WithoutPresetsNothingIsSelected) {
    test::ModelBank model;
    RPresetData current;
    // Without rows the pointer passed last comes back unchanged, together with row -1, so the
    // caller keeps its current preset.
    const PresetPick pick = PickPreset({}, &model.Bank(), 5, 3, 5, 3, &current);
    EXPECT_EQ(pick.Row, -1);
    EXPECT_EQ(pick.Prst, &current);
    EXPECT_EQ(pick.Bank, 0); // a bank of 1..127 still falls back to 0
    EXPECT_EQ(pick.Preset, 3);
}

TEST(SoundSourceDialogChoices, FileTypesAndLastFiles) {
    ASSERT_EQ(kSoundSourceFileTypes.size(), 11u);
    EXPECT_STREQ(kSoundSourceFileTypes[0].Filter,
                 "*.sf2;*.404;*.gig;*.dls;*.wav;*.sfark;*.pat;*.tvgrp;*.sfz");
    EXPECT_STREQ(kSoundSourceFileTypes[6].Item, "SfArk files only (*.sfArk)");
    EXPECT_STREQ(kSoundSourceFileTypes[10].Filter, "*.*");

    test::FileTree tree;
    const std::string a = tree.File("a.sf2");
    const std::string b = tree.File("b.gig");
    const std::string ini = test::TempPath("Tonvale.ini");
    MemIniFile file(ini);
    file.WriteString("Last Sf2 files", "0", a);
    // This file is never created. Its entry must be dropped while the two around it keep their
    // order.
    file.WriteString("Last Sf2 files", "1", tree.Root() + "gone.sf2");
    file.WriteString("Last Sf2 files", "2", b);
    ASSERT_TRUE(file.UpdateFile());
    EXPECT_EQ(LastSf2Files(ini), (std::vector<std::string>{a, b}));
    EXPECT_TRUE(LastSf2Files(test::TempPath("none.ini")).empty());
}

} // namespace
} // namespace tv::browser
