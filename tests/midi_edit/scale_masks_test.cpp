// The roll's scales without the window: painting sets at a root, stored user-scale values, the
// lookup of a box pattern and the rules for a new scale's name.
#include "editors/midi/scale_masks.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

uint16_t Bits(std::initializer_list<int> classes) {
    uint16_t set = 0;
    for (const int c : classes)
        set = uint16_t(set | (1u << c));
    return set;
}

TEST(PianoRollScalesMasks, BuiltInsAndPaintingSets) {
    EXPECT_EQ(kBuiltInScales[0].Mask, Bits({0, 2, 4, 5, 7, 9, 11}));
    EXPECT_EQ(kBuiltInScales[3].Mask, Bits({0, 2, 3, 5, 7, 8, 10}));
    // D major: D E F# G A B C#.
    EXPECT_EQ(PaintingSet(kBuiltInScales[0].Mask, 2), Bits({2, 4, 6, 7, 9, 11, 1}));
    EXPECT_EQ(PaintingSet(kBuiltInScales[0].Mask, 0), kBuiltInScales[0].Mask);
}

TEST(PianoRollScalesMasks, StoredValues) {
    EXPECT_EQ(UserScaleValue(kBuiltInScales[0].Mask), ",0,2,4,5,7,9,11");
    EXPECT_EQ(TickedMask(",0,2,4,5,7,9,11"), kBuiltInScales[0].Mask);
    EXPECT_EQ(TickedMask(",0,4,x,15,7"), Bits({0, 4, 7}));
    EXPECT_EQ(LookupMask(",4,x,7"), Bits({0, 4, 7})); // a non-number counts as 0
    EXPECT_EQ(TickedMask(""), 0);
}

TEST(PianoRollScalesMasks, LookupAndNames) {
    MemIniFile ini;
    ini.SetText("[User scales]\nBlues=,0,3,5,6,7,10\nPenta=,0,2,4,7,9\n");
    const std::vector<UserScale> users = ReadUserScales(ini);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(FindScale(kBuiltInScales[5].Mask, users), 5);
    EXPECT_EQ(FindScale(Bits({0, 2, 4, 7, 9}), users), 7);
    EXPECT_EQ(FindScale(Bits({0, 1}), users), std::nullopt);
    struct Case {
        const char* name;
        ScaleNameCheck check;
    };
    const Case cases[] = {
        {"Dorian minor", ScaleNameCheck::BuiltIn},
        {"dorian MINOR", ScaleNameCheck::BuiltIn},
        {"Blues", ScaleNameCheck::Existing},
        {" Blues ", ScaleNameCheck::Existing},
        {"Hexa", ScaleNameCheck::New},
        {"  ", ScaleNameCheck::Invalid},
        {"a=b", ScaleNameCheck::Invalid},
        {"two\nlines", ScaleNameCheck::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckScaleName(c.name, users), c.check) << c.name;
}

} // namespace
} // namespace tv::test
