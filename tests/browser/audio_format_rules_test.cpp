/*
 * Checks the rules that tie an output format to its controls, its file extension and its encoder,
 * by passing plain values to free functions. The format decides whether sample format, bit rate
 * and VBR settings count, and the encoders found decide which formats can be had, with WAV as the
 * fallback. The tests share nothing but a constant, so their order does not matter.
 */
#include "browser/audio_format_rules.h"

#include <gtest/gtest.h>

namespace tv::browser {
namespace {

// Six flags for seven formats: WAV has none, because it needs no encoder.
const FormatAvailability kAll{true, true, true, true, true, true};

// Every format with every checked sample format and every VBR index: which controls count and
// what bit depth the render gets.
TEST(AudioFormatRules, EveryFormatSampleFormatAndVbrIndex) {
    struct Row {
        int format;
        bool lossy, sampleGroup;
        const char* firstVbrItem;
    };
    const Row rows[] = {
        {afWav, false, true, "Do not use VBR"},        {afMp3, true, false, "Do not use VBR"},
        {afOgg, true, false, "Do not use VBR"},        {afFlac, false, true, "Do not use VBR"},
        {afApe, false, true, "Do not use VBR"},        {afWma, true, false, "Do not use VBR"},
        {afM4a, true, false, "VBR: very low quality"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(FormatInfo(r.format).Button);
        EXPECT_EQ(IsLossy(r.format), r.lossy);
        EXPECT_EQ(SampleFormatEnabled(r.format), r.sampleGroup);
        EXPECT_STREQ(FirstVbrItem(r.format), r.firstVbrItem);
        // A lossy format gives depth 0 whatever was checked; the others pass the checked index
        // through.
        for (int depth = 0; depth < 3; ++depth)
            EXPECT_EQ(BitDepthFor(r.format, depth), r.lossy ? 0 : depth) << "depth " << depth;
        // A fixed bit rate counts for MP3, OGG and WMA while VBR is off at index 0. M4A is left
        // out because its index 0 is already a quality step.
        for (int vbr = 0; vbr < 6; ++vbr)
            EXPECT_EQ(BitRateEnabled(r.format, vbr), r.lossy && r.format != afM4a && vbr == 0)
                << "vbr " << vbr;
    }
    EXPECT_EQ(VbrItems().size(), 6u);
}

TEST(AudioFormatRules, Mp4JumpsToMediumQualityAndBackKeepsTheIndex) {
    int vbr = 0;
    // Entering M4A replaces index 0, which meant "no VBR" for MP3, with 3.
    vbr = VbrIndexAfterChange(afMp3, afM4a, vbr);
    EXPECT_EQ(vbr, 3);
    EXPECT_EQ(VbrItems()[size_t(vbr)], "VBR: medium quality");
    EXPECT_FALSE(BitRateEnabled(afM4a, vbr));
    vbr = VbrIndexAfterChange(afM4a, afM4a, 1); // MP4 chosen again: the user's index stays
    EXPECT_EQ(vbr, 1);
    vbr = VbrIndexAfterChange(afM4a, afMp3, vbr);
    EXPECT_EQ(vbr, 1);
    EXPECT_STREQ(FirstVbrItem(afMp3), "Do not use VBR");
    EXPECT_EQ(VbrIndexAfterChange(afM4a, afMp3, 0), 0);
}

TEST(AudioFormatRules, BitRateItemsAndStoredIndexes) {
    const int kbps[] = {64, 96, 128, 192, 256, 320};
    ASSERT_EQ(BitRateItems().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(BitRateKbps(i), kbps[i]);
        EXPECT_EQ(BitRateItems()[size_t(i)], std::to_string(kbps[i]) + " kbs");
    }
    // An index outside the list, below or above, gives the highest rate, while ListIndexOrFirst
    // falls back to 0.
    EXPECT_EQ(BitRateKbps(-1), 320);
    EXPECT_EQ(BitRateKbps(9), 320);
    EXPECT_EQ(ListIndexOrFirst(5, 6), 5);
    EXPECT_EQ(ListIndexOrFirst(6, 6), 0);
    EXPECT_EQ(ListIndexOrFirst(-3, 6), 0);
}

TEST(AudioFormatRules, ExtensionsFollowTheEncodersFound) {
    struct Row {
        const char* ext;
        int withAll, withNone;
    };
    // The upper case ".MP3" shows that letter case is ignored; ".mid" and the empty text match no
    // format even with all encoders.
    const Row rows[] = {{".wav", afWav, afWav}, {".MP3", afMp3, -1}, {".ogg", afOgg, -1},
                        {".flac", afFlac, -1},  {".ape", afApe, -1}, {".wma", afWma, -1},
                        {".m4a", afM4a, -1},    {".mid", -1, -1},    {"", -1, -1}};
    for (const Row& r : rows) {
        EXPECT_EQ(FormatForExtension(r.ext, kAll), r.withAll) << r.ext;
        EXPECT_EQ(FormatForExtension(r.ext, {}), r.withNone) << r.ext;
    }
    // The list's order is fixed and differs from the table above: ".m4a" comes before ".wma".
    EXPECT_EQ(ExtensionItems(kAll),
              (std::vector<std::string>{".wav", ".mp3", ".ogg", ".flac", ".ape", ".m4a", ".wma"}));
    FormatAvailability wmaOnly;
    wmaOnly.Wma = true;
    EXPECT_EQ(ExtensionItems(wmaOnly), (std::vector<std::string>{".wav", ".wma"}));
    EXPECT_EQ(AvailableFormatOr(afFlac, wmaOnly), afWav);
    EXPECT_EQ(AvailableFormatOr(afWma, wmaOnly), afWma);
    // 42 is no format number at all, so it ends at WAV like a format without its encoder.
    EXPECT_EQ(AvailableFormatOr(42, kAll), afWav);
    // The dot in the folder name must survive; a name without an extension gets one appended.
    EXPECT_EQ(WithExtension("/a.b/song.mid", ".mp3"), "/a.b/song.mp3");
    EXPECT_EQ(WithExtension("song", ".ogg"), "song.ogg");
}

} // namespace
} // namespace tv::browser
