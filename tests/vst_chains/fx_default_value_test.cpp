// The default value of one effect: reading every form the settings file may hold, and the
// written form reading back the same.
#include "vst/chains/fx_default_value.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(FxDefaultValue, ParsesEachPieceAndItsAbsence) {
    struct Case {
        const char* text;
        FxDefaultValue want;
    } cases[] = {
        // The documented example: on, program 3, mix mode, editor at 120, 80.
        {R"(C:\VST\Hall.dll?1"3^0;120,80)", {R"(C:\VST\Hall.dll)", true, 3, false, true, 120, 80}},
        {"/usr/lib/vst/a.so?0^1", {"/usr/lib/vst/a.so", false, 0, true, false, -1, -1}},
        // No "^": replace mode.
        {"a.so?1", {"a.so", true, 0, true, false, -1, -1}},
        {"a.so?1\"7", {"a.so", true, 7, true, false, -1, -1}},
        {"a.so?1^0;120,80", {"a.so", true, 0, false, true, 120, 80}},
        // Positions missing or cut short read as -1.
        {"a.so?1^1;", {"a.so", true, 0, true, true, -1, -1}},
        {"a.so?1^1;55", {"a.so", true, 0, true, true, 55, -1}},
        {"a.so?1^1;x,y", {"a.so", true, 0, true, true, -1, -1}},
        {"a.so?1^1;-5,9?junk", {"a.so", true, 0, true, true, -5, 9}},
        // Empty fields.
        {"a.so?", {"a.so", false, 0, true, false, -1, -1}},
        {"a.so?1\"^", {"a.so", true, 0, false, false, -1, -1}},
        {"?1", {"", true, 0, true, false, -1, -1}},
        // No switch piece: no library named.
        {"a.so", {"", false, 0, true, false, -1, -1}},
        {"", {"", false, 0, true, false, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFxDefaultValue(c.text), c.want);
    }
}

TEST(FxDefaultValue, WritesTheDocumentedFormAndReadsItBack) {
    struct Case {
        FxDefaultValue fx;
        const char* text;
    } cases[] = {
        {{R"(C:\VST\Hall.dll)", true, 3, false, true, 120, 80}, R"(C:\VST\Hall.dll?1"3^0;120,80)"},
        // Program 0 and no position are left out.
        {{"/x/b.so", false, 0, true, false, -1, -1}, "/x/b.so?0^1"},
        {{"/x/b.so", true, 2, true, true, 0, 0}, "/x/b.so?1\"2^1;0,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFxDefaultValue(c.fx), c.text);
        EXPECT_EQ(ParseFxDefaultValue(c.text), c.fx);
    }
}

TEST(FxDefaultValue, SectionNamesOfBothEditions) {
    EXPECT_EQ(DefaultChainSection(-1, false), "Default VST MX Effects");
    EXPECT_EQ(DefaultChainSection(0, false), "Default VST Effects");
    EXPECT_EQ(DefaultChainSection(7, false), "Default VST Bus Effects7");
    EXPECT_EQ(DefaultChainSection(-1, true), "Default VST MX Effects 64");
    EXPECT_EQ(DefaultChainSection(0, true), "Default VST Effects 64");
    EXPECT_EQ(DefaultChainSection(16, true), "Default VST Bus Effects 6416");
}

} // namespace
} // namespace tv
