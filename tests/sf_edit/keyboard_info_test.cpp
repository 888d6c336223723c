// Which splits or layers the on-screen keyboard reports for a key and velocity.
#include "banks/generators.h"
#include "editors/soundfont/keyboard_info.h"

#include <gtest/gtest.h>

namespace tv::sf {
namespace {

struct Ranges {
    int KeyLo, KeyHi, VelLo, VelHi; // -1: the range is absent
};

// Zone 0 is the global zone; it covers every key and never counts.
const Ranges kZones[] = {{0, 127, 0, 127}, {-1, 0, -1, 0},   {61, 70, -1, 0},   {55, 65, 90, 110},
                         {55, 65, 0, 50},  {255, 10, -1, 0}, {60, 60, 100, 100}};

template <typename Zone> void SetRanges(Zone& zone, const Ranges& r) {
    if (r.KeyLo >= 0) zone.Gens[gen::keyRange] = {MakeRange(uint8_t(r.KeyLo), uint8_t(r.KeyHi)), 1};
    if (r.VelLo >= 0) zone.Gens[gen::velRange] = {MakeRange(uint8_t(r.VelLo), uint8_t(r.VelHi)), 1};
}

struct Case {
    int Note, Velocity;
    std::vector<int> Zones;
};
const Case kCases[] = {
    {60, 100, {1, 3, 6}}, // absent ranges cover everything; the split of 60 at 100 only
    {60, 101, {1, 3}},    {62, 40, {1, 2, 4}}, {5, 1, {1, 5}}, // low key 255 counts as 0
    {11, 64, {1}},        {127, 127, {1}},
};

// The same ranges as an instrument's splits and as a preset's layers give the same zones.
TEST(SfEditKeyboardInfo, ZonesUnderTheKey) {
    RInstData inst;
    RPresetData preset;
    inst.SplitIGENs.resize(std::size(kZones));
    preset.Layers.resize(std::size(kZones));
    for (size_t i = 0; i < std::size(kZones); ++i) {
        SetRanges(inst.SplitIGENs[i], kZones[i]);
        SetRanges(preset.Layers[i], kZones[i]);
    }
    for (const Case& c : kCases) {
        EXPECT_EQ(SplitsSounding(inst, c.Note, c.Velocity), c.Zones) << c.Note << "/" << c.Velocity;
        EXPECT_EQ(LayersSounding(preset, c.Note, c.Velocity), c.Zones)
            << c.Note << "/" << c.Velocity;
    }
    EXPECT_TRUE(LayersSounding(RPresetData{}, 60, 100).empty()) << "a preset without layers";
    EXPECT_TRUE(SplitsSounding(RInstData{}, 60, 100).empty()) << "an instrument without splits";
}

} // namespace
} // namespace tv::sf
