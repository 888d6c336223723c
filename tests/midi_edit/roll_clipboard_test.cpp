// The clipboard text of copied roll events: what the copy writes, how the header is recognised
// and what the reader takes from a text any program may have put there.
#include "core/bank_select.h"
#include "editors/midi/clipboard_events.h"
#include "tests/core/song_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace tv::test {
namespace {

using Row = std::tuple<int32_t, int, int, int, int32_t>; // When, Ctrl, Note, Vel, NLength

std::vector<Row> Rows(const TrackEvents& events) {
    std::vector<Row> rows;
    for (const TrackDataRec& e : events)
        rows.emplace_back(e.When, e.Ctrl, e.Note, e.Vel, e.NLength);
    return rows;
}

TEST(PianoRollClipboardText, WritesHeaderAndOneEntryPerEventWithTheFileValue) {
    TrackEvents two = {NoteEv(0, 0, 60, 100, 480), NoteEv(480, 0, 64, 90, 240)};
    EXPECT_EQ(ClipboardTextOf(two, 480),
              "Tonvale:Evnts=2|PPQN=480|0,144,60,100,480|480,144,64,90,240|");
    // After the analysis a drum bank select holds the bank in force (128) in Vel; the text
    // carries the value the file gave.
    TrackDataRec bank = Ev(96, kController, 9, 0, 0);
    StoreBankInForce(bank, 0, 128);
    ASSERT_EQ(bank.Vel, 128);
    EXPECT_EQ(ClipboardTextOf({bank}, 96), "Tonvale:Evnts=1|PPQN=96|96,176,0,0,0|");
    // What the copy writes reads back as it was.
    const ClipboardEvents back = ParseClipboardText(ClipboardTextOf(two, 480), 96);
    EXPECT_EQ(back.Ppqn, 480);
    EXPECT_EQ(Rows(back.Events), Rows(two));
}

TEST(PianoRollClipboardText, HeaderGivesVersionAndCountOrMarksTheTextForeign) {
    const std::string huge = "Tonvale:Evnts=1|PPQN=96|" + std::string(kMaxClipboardText, ',');
    const struct {
        const char* name;
        std::string text;
        int version, count;
    } cases[] = {
        {"events", "Tonvale:Evnts=2|PPQN=480|", 2, 2},
        {"notes", "Tonvale:Notes=7|PPQN=96|", 1, 7},
        {"five digits at most", "Tonvale:Evnts=123456|PPQN=96|", 2, 12345},
        {"count stops at a non-digit", "Tonvale:Evnts=4x|PPQN=96|", 2, 4},
        {"no count", "Tonvale:Evnts=|PPQN=96|", 2, 0},
        {"no PPQN", "Tonvale:Evnts=2|0,144,60,100,480|", 0, 0},
        {"foreign", "Hello Tonvale:Evnts=2|PPQN=96|", 0, 0},
        {"empty", "", 0, 0},
        {"over 16 MiB", huge, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipboardHeader h = ReadClipboardHeader(c.text);
        EXPECT_EQ(h.Version, c.version);
        EXPECT_EQ(h.Count, c.count);
    }
}

TEST(PianoRollClipboardText, ReaderTakesWholeGroupsOfSaneValuesOnly) {
    const struct {
        const char* name;
        std::string text;
        int32_t ppqn;
        std::vector<Row> rows;
    } cases[] = {
        {"count larger than the groups",
         "Tonvale:Evnts=3|PPQN=480|0,144,60,100,480|",
         480,
         {{0, 144, 60, 100, 480}}},
        {"PPQN 0 is the song's",
         "Tonvale:Evnts=1|PPQN=0|10,176,7,100,0|",
         960,
         {{10, 176, 7, 100, 0}}},
        {"version 1 notes", "Tonvale:Notes=1|PPQN=96|0,60,100,96|", 96, {{0, 144, 60, 100, 96}}},
        {"line breaks and empty pieces",
         "Tonvale:Evnts=2|PPQN=480|\r\n0,144,60,100,480||\n480,,192,5,0,0|",
         480,
         {{0, 144, 60, 100, 480}, {480, 192, 5, 0, 0}}},
        {"trailing partial group",
         "Tonvale:Evnts=2|PPQN=480|0,144,60,100,480|9,144,60|",
         480,
         {{0, 144, 60, 100, 480}}},
        {"rejected groups",
         "Tonvale:Evnts=8|PPQN=96|0,255,81,3,0|0,240,1,2,0|0,144,200,1,5|0,176,7,128,0|"
         "0,144,60,1,-5|0,144,60,1,0|x,144,60,1,5|-1,144,60,1,5|96,224,0,64,0|",
         96,
         {{96, 224, 0, 64, 0}}},
        {"no PPQN", "Tonvale:Evnts=1|0,144,60,100,480|", 960, {}},
        {"foreign", "0,144,60,100,480|", 960, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipboardEvents parsed = ParseClipboardText(c.text, 960);
        EXPECT_EQ(parsed.Ppqn, c.ppqn);
        EXPECT_EQ(Rows(parsed.Events), c.rows);
    }
}

TEST(PianoRollClipboardText, RescalingRoundsHalvesToEvenAndStaysIn32Bits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t value, song, from, expected;
    } cases[] = {
        {96, 480, 96, 480},        // a version-1 note length at song PPQN 480
        {480, 960, 480, 960},      //
        {1, 1, 2, 0},              // 0.5
        {3, 1, 2, 2},              // 1.5
        {1 << 30, 960, 480, kMax}, // 2^31 does not fit
        {kMax, 192, 120, kMax},    //
        {-5, 960, 480, 0},         //
        {77, 480, 0, 77},          // no PPQN of its own: taken as is
    };
    for (const auto& c : cases)
        EXPECT_EQ(RescaleTicks(c.value, c.song, c.from), c.expected)
            << c.value << " " << c.song << "/" << c.from;
}

} // namespace
} // namespace tv::test
