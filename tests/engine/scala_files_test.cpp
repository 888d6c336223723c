// SCALA scale (.scl) and key map (.kbm) texts read into pitches and key maps.
#include "engine/tuning/scala_key_map.h"
#include "engine/tuning/scala_scale.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::engine {
namespace {

// Builds scale and key map texts in memory, passes them to ReadScalaScale and ReadScalaKeyMap and
// checks the pitches, entries, counts and results that come back. Lines ends each string with CR
// LF and supplies the scale texts and the key map header; KeyMap then adds its entries with LF, so
// one key map text mixes both endings. The tests share nothing but a constant text, so they can
// run in any order.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// The leading blanks before the count and the ratios must not stop them from being read. The first
// ratio, 256/243, is 1200 * log2(256/243) = 90.225 cents, and the closing 2/1 makes the scale an
// octave scale.
const std::string kPythagorean = Lines({"! pyth.scl", "!", "12-tone Pythagorean scale", " 12", "!",
                                        " 256/243", " 9/8", " 32/27", " 81/64", " 4/3", " 1024/729",
                                        " 3/2", " 128/81", " 27/16", " 16/9", " 243/128", " 2/1"});

TEST(ScalaScale, ReadsPitchesCountsBadItemsAndCaps) {
    struct Case {
        const char* name;
        std::string text;
        size_t pitches;
        // True where the last pitch read is 1200 cents, whether written as 2/1 or as 1200,0.
        bool octave;
        int bad;
        // Cents of the first pitch, compared only if the case yields pitches.
        float first;
    };
    // Announces 200 pitches of 5 to 1000 cents. The cap keeps the first 128, so the last one kept
    // is 640 cents and Octave is false.
    std::string many = Lines({"Many", "200"});
    for (int i = 1; i <= 200; ++i)
        many += std::to_string(i * 5) + ".0\n";
    // A bad line keeps its place as a pitch of 0 cents: "1a.5" and "7/0" count as two bad items,
    // yet three pitches come back. A number without point, comma or slash, such as "5", is skipped
    // and neither counted as bad nor taken as one of the announced pitches.
    const Case cases[] = {
        {"pythagorean", kPythagorean, 12, true, 0, 90.225f},
        {"comma decimal", Lines({"Comma", "2", "100,5", "1200,0"}), 2, true, 0, 100.5f},
        {"bad line counted", Lines({"Bad", "3", "1a.5", "7/0", "3/2"}), 3, false, 2, 0.0f},
        {"plain numbers ignored", Lines({"Plain", "2", "5", "150.0", "300.0"}), 2, false, 0, 150},
        {"remark after pitch", Lines({"Remark", "1", "3/2 fifth"}), 1, false, 0, 701.955f},
        {"capped at 128", many, 128, false, 0, 5.0f},
        {"fewer than announced", Lines({"Short", "12", "100.0"}), 1, false, 0, 100.0f},
        {"empty description", Lines({"", "1", "2/1"}), 1, true, 0, 1200.0f},
        {"no count", Lines({"Desc", "x"}), 0, false, 0, 0},
        {"empty", "", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScalaScaleText s = ReadScalaScale(c.text);
        // Must be an ASSERT, since Pitches[0] is read below and would not exist if too few pitches
        // came back.
        ASSERT_EQ(s.Pitches.size(), c.pitches);
        EXPECT_EQ(s.Octave, c.octave);
        EXPECT_EQ(s.BadItems, c.bad);
        if (c.pitches) {
            EXPECT_NEAR(s.Pitches[0], c.first, 0.001);
        }
    }
    EXPECT_EQ(ReadScalaScale(kPythagorean).Desc, "12-tone Pythagorean scale");
    // An empty first line is the description itself; were it skipped, "1" would become the
    // description.
    EXPECT_EQ(ReadScalaScale(Lines({"", "1", "2/1"})).Desc, "");
}

// A pitch that is no finite float, or beyond what a stored tuning keeps, is a bad item (0
// cents) like an unreadable one; the pitches around it stay.
TEST(ScalaScale, PitchesBeyondAStoredTuningAreBadItems) {
    // The first two and the 100 nines exceed the float range of about 3.4028e38. "3.4e38" still
    // fits a float, so only the limit of a stored tuning rejects it, as it does 10000000.0 in
    // either sign.
    const std::string pitches[] = {"1.0e39",     "-1.0e39",     "3.4e38",
                                   "10000000.0", "-10000000.0", std::string(100, '9') + ".0"};
    for (const std::string& pitch : pitches) {
        SCOPED_TRACE(pitch);
        // The odd pitch stands in the middle, so the 100.0 before it and the 2/1 after it show
        // that neighbours keep their places.
        const ScalaScaleText s = ReadScalaScale(Lines({"Huge", "3", "100.0", pitch, "2/1"}));
        ASSERT_EQ(s.Pitches.size(), 3u);
        EXPECT_EQ(s.BadItems, 1);
        EXPECT_EQ(s.Pitches[1], 0.0f);
        EXPECT_FLOAT_EQ(s.Pitches[0], 100.0f);
        EXPECT_TRUE(s.Octave);
    }
    // The near side of the limit: 9999999.0 is kept where 10000000.0 is not.
    const ScalaScaleText kept = ReadScalaScale(Lines({"Wide", "1", "9999999.0"}));
    EXPECT_EQ(kept.BadItems, 0);
    EXPECT_FLOAT_EQ(kept.Pitches[0], 9999999.0f);
}

// Lines end with LF, CR LF or a CR alone.
TEST(ScalaScale, EveryLineEndingSplitsLines) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end == "\r" ? "CR" : end == "\n" ? "LF" : "CR LF");
        // If CR LF counted as two line ends, an empty line would follow "! c" and be taken as the
        // description, so Desc would be empty.
        const std::string text =
            "! c" + end + "Desc" + end + "2" + end + "100.0" + end + "2/1" + end;
        const ScalaScaleText s = ReadScalaScale(text);
        EXPECT_EQ(s.Desc, "Desc");
        ASSERT_EQ(s.Pitches.size(), 2u);
        EXPECT_FLOAT_EQ(s.Pitches[0], 100.0f);
        EXPECT_TRUE(s.Octave);
    }
}

// Only the size and the formal octave vary; the key range and reference lines between them are the
// same for each map.
std::string KeyMap(int size, int octave, std::initializer_list<std::string> entries) {
    std::string text = Lines({"! map", std::to_string(size), "0", "127", "60", "69", "440.0",
                              std::to_string(octave), "! mapping"});
    for (const std::string& e : entries)
        text += e + "\n";
    return text;
}

TEST(ScalaKeyMap, ChecksHeaderAndEntries) {
    using Check = ScalaKeyMapText::Check;
    // Twelve entries, one for each key of the octave, that name degrees of a 19-note scale; "x"
    // leaves note 7 unmapped.
    const std::initializer_list<std::string> nineteen = {"0",  "3", "6", "8", "11", "14",
                                                         "17", "x", "1", "4", "7",  "9"};
    struct Case {
        const char* name;
        std::string text;
        int numNotes;
        Check result;
        // Compared only if the result is not Ok. For BadItems, found is the number of bad entries
        // and expected is 0.
        int found, expected;
    };
    // A 13th entry is dropped if it is "x" but makes the count wrong if it names a degree. An
    // empty text has no formal octave to compare, so it reports -1 found.
    const Case cases[] = {
        {"19-note map", KeyMap(12, 19, nineteen), 19, Check::Ok, 0, 0},
        {"formal octave differs", KeyMap(12, 12, nineteen), 19, Check::WrongNoteCount, 12, 19},
        {"size not 12", KeyMap(11, 19, nineteen), 19, Check::BadOctaveSize, 11, 12},
        {"13th unmapped dropped",
         KeyMap(12, 19, {"0", "3", "6", "8", "11", "14", "17", "x", "1", "4", "7", "9", "x"}), 19,
         Check::Ok, 0, 0},
        {"13th mapped counts",
         KeyMap(12, 19, {"0", "3", "6", "8", "11", "14", "17", "x", "1", "4", "7", "9", "0"}), 19,
         Check::WrongMappingCount, 13, 12},
        {"too few", KeyMap(12, 19, {"0", "3"}), 19, Check::WrongMappingCount, 2, 12},
        {"text entries are bad items",
         KeyMap(12, 19, {"0", "\xff", "6", "1\xc3", "11", "14", "17", "x", "1", "4", "7", "9"}), 19,
         Check::BadItems, 2, 0},
        {"no degree of any scale",
         KeyMap(12, 19, {"0", "3", "6", "999999", "11", "14", "17", "x", "1", "4", "-2", "9"}), 19,
         Check::BadItems, 2, 0},
        {"empty", "", 19, Check::WrongNoteCount, -1, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScalaKeyMapText map = ReadScalaKeyMap(c.text, c.numNotes);
        EXPECT_EQ(map.Result, c.result);
        if (c.result != Check::Ok) {
            EXPECT_EQ(map.Found, c.found);
            EXPECT_EQ(map.Expected, c.expected);
        }
    }
    // An unmapped note holds its own number negated, so note 7 gives -7, which can't be mistaken
    // for a degree.
    const ScalaKeyMapText map = ReadScalaKeyMap(KeyMap(12, 19, nineteen), 19);
    EXPECT_EQ(map.Entries[7], -7); // the "x"
    EXPECT_EQ(map.Entries[8], 1);
    EXPECT_EQ(map.Entries[11], 9);
    // A degree the scale lacks is unmapped like an "x".
    EXPECT_EQ(ReadScalaKeyMap(KeyMap(12, 5, nineteen), 5).Entries[6], -6);
}

TEST(ScalaKeyMap, ErrorTextsAreTheProgramsOwn) {
    // Filled by hand, so the wording is tested without a file. The strings must match to the
    // character, double blanks included.
    ScalaKeyMapText map;
    map.Found = 12;
    map.Expected = 19;
    map.Result = ScalaKeyMapText::Check::WrongNoteCount;
    EXPECT_EQ(KeyMapErrorText(map),
              "Wrong number of notes to map  (found 12, expected 19). Will not use key map.");
    map.Result = ScalaKeyMapText::Check::BadOctaveSize;
    EXPECT_EQ(KeyMapErrorText(map),
              "Bad size of an octave  (found 12, expected 19). Will not use key map.");
    map.Result = ScalaKeyMapText::Check::WrongMappingCount;
    EXPECT_EQ(
        KeyMapErrorText(map),
        "Wrong number ofmappings in the file  (found 12, expected 19). Will not use key map.");
    // This text uses Found alone; Expected is still 19 and must not appear.
    map.Result = ScalaKeyMapText::Check::BadItems;
    EXPECT_EQ(KeyMapErrorText(map), "There were 12 items in the file!");
}

} // namespace
} // namespace tv::engine
