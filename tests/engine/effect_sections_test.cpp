#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_instances.h"
#include "engine/effects/reverb_settings.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace tv::engine {
namespace {

// The writer reads the program-wide settings: the test's values must not reach later renders.
class ReverbSectionWriter : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = -1; i <= 63; ++i)
            saved_[size_t(i + 1)] = std::exchange(ReverbSettings(i), TReverbSettings{});
    }
    void TearDown() override {
        for (int i = -1; i <= 63; ++i)
            ReverbSettings(i) = saved_[size_t(i + 1)];
    }

private:
    std::array<TReverbSettings, 65> saved_;
};

TEST_F(ReverbSectionWriter, PutsAll65OutputsThenDampingAndModel) {
    ReverbSettings(-1) = {60, 3, 80, 10, 2, true, false};
    ReverbSettings(5) = {40, 7, 100, 30, -3, false, true};
    MemIniFile ini;
    ini.WriteString("Reveerb", "Model", "1"); // the Synth Rack's single value comes first
    SaveReeverbDataArrangement(ini);
    EXPECT_EQ(ini.ReadString("Reveerb", "Default"), "60,80,3,1");
    EXPECT_EQ(ini.ReadString("Reveerb", "Chnl 5"), "40,100,7,0");
    EXPECT_EQ(ini.ReadString("Reveerb", "Chnl 63"), "0,0,0,0");
    EXPECT_EQ(ini.ReadSection("Reveerb").size(), 67u);
    std::string damping = "10";
    for (int i = 0; i < 64; ++i)
        damping += i == 5 ? ",30" : ",10";
    EXPECT_EQ(ini.ReadString("Reveerb", "Damping"), damping);
    std::string model = "2";
    for (int i = 0; i < 64; ++i)
        model += i == 5 ? ",-3" : ",0";
    EXPECT_EQ(ini.ReadString("Reveerb", "Model"), model);
}

TEST(ReverbSection, ReaderCases) {
    MemIniFile ini;
    ini.SetText("[Reveerb]\n"
                "Default=60,80,3,1\n"
                "Chnl 0=50,x,9,0\n"
                "Chnl 5=1,2,3\n"
                "Damping=20,abc\n"
                "Model=0,3\n");
    struct Case {
        int index;
        TReverbSettings before;
        TReverbSettings expected;
    } cases[] = {
        // Model 0 counts as -1; damping from the list.
        {-1, {}, {60, 3, 80, 20, -1, true, true}},
        // Non-numbers count 0 (width) or the default (damping); model 3 selects plate preset 2.
        {0, {}, {50, 9, 0, 10, 3, false, true}},
        // Three parts: disabled and not from the arrangement, other values kept.
        {5, {9, 9, 9, 9, 9, true, true}, {9, 9, 9, 9, 9, false, false}},
        // Missing key: only Enabled goes off.
        {7, {9, 9, 9, 9, 9, true, true}, {9, 9, 9, 9, 9, false, true}},
    };
    for (const auto& c : cases) {
        TReverbSettings s = c.before;
        ReadReeverbDataArrangement(s, c.index, ini);
        EXPECT_EQ(s.Amount, c.expected.Amount) << c.index;
        EXPECT_EQ(s.Room, c.expected.Room) << c.index;
        EXPECT_EQ(s.Width, c.expected.Width) << c.index;
        EXPECT_EQ(s.Damping, c.expected.Damping) << c.index;
        EXPECT_EQ(s.Model, c.expected.Model) << c.index;
        EXPECT_EQ(s.Enabled, c.expected.Enabled) << c.index;
        EXPECT_EQ(s.FromArr, c.expected.FromArr) << c.index;
    }
    EXPECT_EQ(PlateReverb(0).currProgNum, 2); // "Dark"
}

TEST(ReverbSection, StoredValuesAreAppliedLimited) {
    TfReeverb verb;
    ApplyReverbSettings({250, 9, -20, 300, 0, true, true}, verb);
    EXPECT_EQ(verb.GetAmount(), 100);
    EXPECT_EQ(verb.GetWidth(), 0);
    EXPECT_EQ(verb.GetRoom(), 7); // feedback 0.99, stable
    EXPECT_FLOAT_EQ(verb.GetDamp(), 1.0f);
}

TEST(EqualizerSection, WriterAndReader) {
    TEqualizer eq;
    eq.Init(3);
    MemIniFile ini;
    ini.SetText("[Equalizer10]\nChnl 3=stale\n");
    eq.SaveInArrangement(ini); // flat: key deleted
    EXPECT_FALSE(ini.ValueExists("Equalizer10", "Chnl 3"));

    eq.SetGain(0, 3);
    eq.SetGain(9, -2);
    eq.Enabled = true;
    eq.SaveInArrangement(ini);
    EXPECT_EQ(ini.ReadString("Equalizer10", "Chnl 3"), "3,0,0,0,0,0,0,0,0,-2,1");

    TEqualizer back;
    back.Init(3);
    back.GetFromArrangement(ini);
    EXPECT_TRUE(back.GotFromArr);
    EXPECT_TRUE(back.Enabled);
    EXPECT_EQ(back.Gains, eq.Gains);
    EXPECT_EQ(back.GainsFromArr, eq.Gains);

    // Ten parts (no enabled flag): left as it was, only GotFromArr cleared.
    ini.WriteString("Equalizer10", "Chnl 3", "1,1,1,1,1,1,1,1,1,1");
    back.GetFromArrangement(ini);
    EXPECT_FALSE(back.GotFromArr);
    EXPECT_TRUE(back.Enabled);
    EXPECT_EQ(back.Gains, eq.Gains);

    // Missing key: flat and off.
    ini.DeleteKey("Equalizer10", "Chnl 3");
    back.GetFromArrangement(ini);
    EXPECT_FALSE(back.Enabled);
    EXPECT_EQ(back.Gains, (std::array<int8_t, 10>{}));

    // Main output key; out-of-range gains limited to the dialog's range.
    TEqualizer main;
    main.Init(-1);
    ini.WriteString("Equalizer10", "Default", "99,-99,x,0,0,0,0,0,0,0,0");
    main.GetFromArrangement(ini);
    EXPECT_EQ(main.Gains[0], 15);
    EXPECT_EQ(main.Gains[1], -15);
    EXPECT_EQ(main.Gains[2], 0);
    EXPECT_FALSE(main.Enabled);
}

} // namespace
} // namespace tv::engine
