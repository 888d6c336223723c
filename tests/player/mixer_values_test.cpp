// The track mixer's value rules: texts, typed values, steps, custom values and writing a value
// into the selected tracks.
#include "core/song.h"
#include "player/mixer_values.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Volume is stored in hundredths and VelDyn in steps of 51 per unit, so 102 reads 2.00 and 255
// reads 5.00. VelDyn shows STD both for 0 and for 51, the value that would be 1.00. The filter is
// a share of 255, and 127 / 255 = 49.8 % rounds to 50%.
TEST(MixerValues, TextsOfEveryKind) {
    struct Case {
        MixerKind kind;
        int value;
        const char* text;
    };
    const Case cases[] = {
        {MixerKind::Volume, 250, "2.50"},  {MixerKind::Volume, 0, "0.00"},
        {MixerKind::Pan, -127, "-127"},    {MixerKind::VelDyn, 0, "STD"},
        {MixerKind::VelDyn, 51, "STD"},    {MixerKind::VelDyn, 102, "2.00"},
        {MixerKind::VelDyn, 255, "5.00"},  {MixerKind::Transpose, -24, "-24"},
        {MixerKind::LPFilter, 127, "50%"}, {MixerKind::LPFilter, 255, "100%"},
        {MixerKind::LPFilter, 0, "0%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixerText(c.kind, c.value), c.text) << int(c.kind) << " " << c.value;
}

// An empty field or a lone sign may be the start of an entry, so it is Ignored instead of Invalid.
// Halves go to the even neighbour: VelDyn 1.5 x 51 = 76.5 gives 76. Text and value do not
// round-trip exactly, since a filter of 127 shows 50% but typing 50 stores 128.
TEST(MixerValues, TypedValuesAreCheckedByKindAndScaledToTheBar) {
    struct Case {
        MixerKind kind;
        const char* text;
        TypedValue::Outcome outcome;
        int value;
    };
    const Case cases[] = {
        {MixerKind::Volume, "2.5", TypedValue::Value, 250},
        {MixerKind::Volume, "16", TypedValue::Value, 1600},
        {MixerKind::Volume, "16.01", TypedValue::Invalid, 0},
        {MixerKind::Volume, "loud", TypedValue::Invalid, 0},
        {MixerKind::Pan, "100", TypedValue::Invalid, 0}, // the field takes -64..64 only
        {MixerKind::Pan, "-64", TypedValue::Value, -64},
        {MixerKind::Pan, "+12", TypedValue::Value, 12},
        {MixerKind::Transpose, "25", TypedValue::Invalid, 0},
        {MixerKind::TransposeAll, "-24", TypedValue::Value, -24},
        {MixerKind::LPFilter, "50", TypedValue::Value, 128}, // 127.5 to the even neighbour
        {MixerKind::LPFilter, "101", TypedValue::Invalid, 0},
        {MixerKind::VelDyn, "std", TypedValue::Value, 0},
        {MixerKind::VelDyn, "1.5", TypedValue::Value, 76},
        {MixerKind::VelDyn, "5.1", TypedValue::Invalid, 0},
        {MixerKind::Volume, "", TypedValue::Ignored, 0},
        {MixerKind::Pan, "-", TypedValue::Ignored, 0},
        {MixerKind::Transpose, "+", TypedValue::Ignored, 0},
        {MixerKind::Transpose, "3x", TypedValue::Invalid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedValue v = ReadTypedValue(c.kind, c.text);
        EXPECT_EQ(v.outcome, c.outcome);
        // The zeros in the Invalid and Ignored rows are fillers, so the value is compared only
        // when one was read.
        if (c.outcome == TypedValue::Value) {
            EXPECT_EQ(v.value, c.value);
        }
    }
}

TEST(MixerValues, QuickValuesAndSteps) {
    // The VelDyn default is 51, the factor 1, and not 0, although both read STD.
    EXPECT_EQ(QuickValueOf(MixerKind::VelDyn, QuickValue::Default), 51);
    EXPECT_EQ(QuickValueOf(MixerKind::LPFilter, QuickValue::Default), 127);
    EXPECT_EQ(QuickValueOf(MixerKind::Volume, QuickValue::Default), 100);
    EXPECT_EQ(QuickValueOf(MixerKind::Pan, QuickValue::Minimum), -127);
    EXPECT_EQ(QuickValueOf(MixerKind::Volume, QuickValue::Maximum), 1600);
    // Ctrl steps by one; the next step without Ctrl is coarse again (8 for pan).
    EXPECT_EQ(UpDownStep(1, 12, true), 1);
    EXPECT_EQ(UpDownStep(1, 1, false), 12);
    EXPECT_EQ(UpDownStep(2, 1, false), 8);
    EXPECT_EQ(UpDownStep(4, 12, false), 12);
    // The first flag is the direction, true for up. A step that would leave the range ends on its
    // limit: 1595 going up stops at 1600, -120 going down at -127. The filter moves by 2 here,
    // from 100 to 98.
    EXPECT_EQ(StepValue(RangeOf(MixerKind::Volume), 1595, true, true), 1600);
    EXPECT_EQ(StepValue(RangeOf(MixerKind::LPFilter), 100, false, false), 98);
    EXPECT_EQ(StepValue(RangeOf(MixerKind::Pan), -120, false, true), -127);
}

// The number of parts decides whether the text is accepted, not their content. Four or six parts
// give no result, while an unreadable or empty part among five counts as 0.
TEST(MixerValues, UserMixerValuesNeedExactlyFiveParts) {
    EXPECT_EQ(ParseUserMixerValues("150|-10|3|60|200"), (std::array<int, 5>{150, -10, 3, 60, 200}));
    EXPECT_FALSE(ParseUserMixerValues("150|-10|3|60"));
    EXPECT_FALSE(ParseUserMixerValues("1|2|3|4|5|6"));
    EXPECT_EQ(ParseUserMixerValues("x||3|4|5"), (std::array<int, 5>{0, 0, 3, 4, 5}));
    EXPECT_EQ(UserMixerValuesText({100, 0, 0, 0, 255}), "100|0|0|0|255");
    // The stored number is multiplied by the factor, and the flag asks for two decimals: 150 x
    // 0.01 gives 1.50.
    EXPECT_EQ(CustomValueText(150, 0.01f, true), "1.50");
    EXPECT_EQ(CustomValueText(-5, 1, false), "-5");
}

// Tracks 1..4 on channels 0, 1, 9 (percussion) and 3; track 4 has no strip.
class MixerApply : public testing::Test {
protected:
    // Song() outlives the fixture, so the tracks are put back to their defaults before the
    // channels are set. TrackInfo is used from index 1, the channel list from 0, hence t - 1.
    void SetUp() override {
        const int channels[] = {0, 1, 9, 3};
        for (int t = 1; t <= 4; ++t) {
            DefaultTrack(t);
            Song().TrackInfo[size_t(t)].MidiChnl = int8_t(channels[t - 1]);
        }
        Song().NumTracks = Song().NumMidiTracks = 4;
    }
    // Without this reset, the selections, volumes and track counts set here would still be in the
    // shared song when a later test runs.
    void TearDown() override {
        for (int t = 1; t <= 4; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
    }
    static TrackInfoRec& T(int t) { return Song().TrackInfo[size_t(t)]; }
    // Passed to ApplyMixerValue to tell which tracks have a strip. Track 4 answers false, so a
    // test can select it and see it left out.
    static bool Strip(int t) { return t != 4; }
};

TEST_F(MixerApply, ValueReachesTheSelectedTracksAndTheFocusedOne) {
    T(2).Selected = T(3).Selected = T(4).Selected = true;
    // Track 1 has the focus but is not selected beforehand. The call gives it the value and
    // selects it as well, which the Selected check below relies on. Percussion track 3 takes the
    // volume like the others.
    const MixerChange c = ApplyMixerValue(MixerKind::Volume, 1, 250, 1, Strip);
    EXPECT_EQ(c.Changed, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(T(1).Selected);
    EXPECT_EQ(T(1).NewVol, 250);
    EXPECT_EQ(T(3).NewVol, 250);
    EXPECT_EQ(T(4).NewVol, 100); // no strip
    // Pan changes are reported for the running engines.
    EXPECT_EQ(ApplyMixerValue(MixerKind::Pan, 1, -20, 1, Strip).PanChanged,
              (std::vector<int>{1, 2, 3}));
}

TEST_F(MixerApply, TransposeSkipsPercussionAndTransposeAllTakesEveryTrack) {
    T(1).Selected = T(3).Selected = true;
    // Track 3 is selected but sits on percussion channel 9, where a note number picks a drum and
    // not a pitch, so it stays at 0.
    EXPECT_EQ(ApplyMixerValue(MixerKind::Transpose, 1, 5, 1, Strip).Changed, (std::vector<int>{1}));
    EXPECT_EQ(T(3).Transpose, 0);
    EXPECT_EQ(T(2).Transpose, 0); // not selected
    // The selection no longer counts: track 2 changes without being selected. Percussion track 3
    // and track 4, which has no strip, are still left out.
    EXPECT_EQ(ApplyMixerValue(MixerKind::TransposeAll, 1, -7, 1, Strip).Changed,
              (std::vector<int>{1, 2}));
    EXPECT_EQ(T(2).Transpose, -7);
    EXPECT_EQ(T(3).Transpose, 0);
}

// Track 3 is not selected and follows track 1 only because both hold the same VSTInstrument
// pointer. Track 2 was given no instrument and keeps its volume of 100.
TEST_F(MixerApply, TracksSharingAnInstrumentShareOneVolume) {
    auto* instrument = reinterpret_cast<TVSTPlugin*>(&T(1)); // any distinct address
    T(1).VSTInstrument = T(3).VSTInstrument = instrument;
    const MixerChange c = ApplyMixerValue(MixerKind::Volume, 1, 400, 1, Strip);
    EXPECT_EQ(c.Changed, (std::vector<int>{1, 3}));
    EXPECT_EQ(T(3).NewVol, 400);
    EXPECT_EQ(T(2).NewVol, 100);
}

} // namespace
} // namespace tv
