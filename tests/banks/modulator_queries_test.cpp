// The three modulator collectors: what each list takes from the zone and its global zone,
// the excluded controller sources, the default records, the fixed capacity; and the
// conversions between modulator operators and records.
#include "banks/modulator_queries.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv {
namespace {

// Sources from 128 up are MIDI controllers, number plus 128, so 129 is the modulation wheel.
// Smaller values are the SoundFont general controllers, such as 2 for velocity and 14 for the
// pitch wheel.
TCCModulator Mod(int16_t amount, uint8_t genOp, uint8_t source1, uint8_t curve1 = 0,
                 uint8_t source2 = 0, uint8_t curve2 = 0) {
    return {amount, genOp, source1, curve1, source2, curve2};
}

// Copies the records out, so that lists compare by value; where the address itself matters, the
// tests look at the list entries directly.
std::vector<TCCModulator> Values(const TPCCModulatorArray& list) {
    std::vector<TCCModulator> out;
    for (const TCCModulator* m : list)
        out.push_back(*m);
    return out;
}

TEST(ControllerModulators, OwnDefaultReplacesOnlyThatDefault) {
    RInstGenList split;
    split.Mods = {Mod(50, 6, 129), Mod(100, 17, 128 + 10 + 1)}; // CC 11 is excluded
    split.Mods.push_back(Mod(200, 48, 128 + 74));
    // The zone holds three records, yet the result is 4: two own records and two defaults. The
    // count therefore comes from Mods and not from numMods.
    split.numMods = 77; // collectors leave the zones alone
    TPCCModulatorArray list;
    EXPECT_EQ(GetControllerModulators(split, list, nullptr), 4);
    EXPECT_EQ(list[0], &split.Mods[0]); // pointers into the zone
    EXPECT_EQ(Values(list),
              (std::vector<TCCModulator>{split.Mods[0], split.Mods[2], defmod::PressureToVibrato,
                                         defmod::PitchWheelToPitch}));
    EXPECT_EQ(list[3], &defmod::PitchWheelToPitch);
    EXPECT_EQ(split.numMods, 77);
}

TEST(ControllerModulators, SplitThenGlobalThenDefaults) {
    RInstGenList split, global;
    // The first record uses the modulation wheel but drives generator 8, so it does not stand for
    // the default that drives vibrato, and that default is still added.
    split.Mods = {Mod(10, 8, 128 + 1), Mod(20, 48, 2, 5)};
    global.Mods = {Mod(30, 17, 128 + 7), Mod(40, 52, 14, 2, 16)};
    TPCCModulatorArray list;
    GetControllerModulators(split, list, &global);
    // Velocity sources count here too; the global pitch-wheel record differs in its amount
    // only, so it stands for the default.
    EXPECT_EQ(Values(list),
              (std::vector<TCCModulator>{split.Mods[0], split.Mods[1], global.Mods[1],
                                         defmod::ModWheelToVibrato, defmod::PressureToVibrato}));
}

TEST(VelocityModulators, DefaultsUnlessPresent) {
    RInstGenList split, global;
    TPCCModulatorArray list;
    EXPECT_EQ(GetVelocityModulators(split, list, nullptr), 2);
    EXPECT_EQ(list[0], &defmod::VelToAttenuation);
    EXPECT_EQ(list[1], &defmod::VelToFilter);

    split.Mods = {Mod(500, 48, 2, 5), Mod(5, 17, 3), Mod(9, 6, 128 + 1)};
    global.Mods = {Mod(-1000, 8, 2, 1, 128 + 1)};
    // The list still holds two entries from the call above; the result of 3 shows that it is
    // started afresh. Source 3, the key number, counts here as well, while the modulation wheel
    // record is left out. Generators 48 and 8 are both covered, so no default is added.
    EXPECT_EQ(GetVelocityModulators(split, list, &global), 3);
    EXPECT_EQ(Values(list),
              (std::vector<TCCModulator>{split.Mods[0], split.Mods[1], global.Mods[0]}));

    // A velocity-to-attenuation record with another curve is not the default.
    split.Mods = {Mod(500, 48, 2, 4)};
    global.Mods.clear();
    // The inner parentheses make the comma an operator: the collector fills the list first, then
    // the list is passed on.
    EXPECT_EQ(
        Values((GetVelocityModulators(split, list, &global), list)),
        (std::vector<TCCModulator>{split.Mods[0], defmod::VelToAttenuation, defmod::VelToFilter}));
}

TEST(PresetModulators, ExcludedSourcesAndGlobalLayer) {
    RPresetLayersData layer, global;
    layer.Mods = {Mod(1, 17, 128 + 7), Mod(2, 17, 128 + 1), Mod(3, 48, 2)};
    global.Mods = {Mod(4, 8, 128 + 40), Mod(5, 8, 128 + 64)};
    TPCCModulatorArray list;
    // Preset lists get no default records. Controllers 7 and 40 are excluded, the second as one of
    // 32 to 63.
    EXPECT_EQ(GetPresetModulators(layer, list, &global), 3);
    EXPECT_EQ(Values(list),
              (std::vector<TCCModulator>{layer.Mods[1], layer.Mods[2], global.Mods[1]}));
    // A layer that is its own global layer contributes its records once, not twice.
    EXPECT_EQ(GetPresetModulators(global, list, &global), 1);
}

TEST(ExcludedSources, ExactlyTheListedControllers) {
    std::vector<int> excluded;
    // All 256 values are tried, so a general controller excluded by mistake would show up as a
    // negative number. The expected list must be in ascending order to match.
    for (int s = 0; s < 256; ++s)
        if (IsExcludedControllerSource(static_cast<uint8_t>(s))) excluded.push_back(s - 128);
    std::vector<int> expected = {0, 5, 6, 7, 8, 10, 11};
    for (int cc = 32; cc <= 63; ++cc)
        expected.push_back(cc);
    for (int cc : {65, 84, 98, 99, 100, 101, 120, 121, 122, 123, 124, 125, 126, 127})
        expected.push_back(cc);
    EXPECT_EQ(excluded, expected);
}

TEST(ModulatorLists, FullZonesKeepTheirFirstModulatorsAndTheDefaults) {
    RInstGenList split;
    for (int i = 0; i < 200; ++i)
        split.Mods.push_back(Mod(static_cast<int16_t>(i), 17, 128 + 16));
    TPCCModulatorArray list;
    // The 200 records exceed the capacity, yet the last entry is a default: zone records give way
    // so that the defaults still fit.
    const int n = GetControllerModulators(split, list, &split);
    EXPECT_EQ(n, static_cast<int>(TPCCModulatorArray::kCapacity));
    EXPECT_EQ(list[0], &split.Mods[0]);
    EXPECT_EQ(list[n - 1], &defmod::PitchWheelToPitch);
}

TEST(ModulatorOperators, CurveCodesAndRecords) {
    // A curve code is type * 4 + polarity * 2 + direction: 1 * 4 + 2 + 1 = 7 and 3 * 4 + 2 + 0 =
    // 14. Type 4 is out of range and gives 0.
    EXPECT_EQ(GetModFuncNum(1, 1, 1), 7);
    EXPECT_EQ(GetModFuncNum(3, 0, 1), 14);
    EXPECT_EQ(GetModFuncNum(4, 1, 1), 0);
    for (uint8_t code = 0; code < 16; ++code) {
        int type = -1, direction = -1, polarity = -1;
        GetModFuncDetails(code, type, direction, polarity);
        EXPECT_EQ(GetModFuncNum(type, direction, polarity), code);
    }
    // Code 16 is past the last valid one, so the three nines must stay as they are.
    int type = 9, direction = 9, polarity = 9;
    GetModFuncDetails(16, type, direction, polarity);
    EXPECT_EQ(type + direction + polarity, 27);

    sfModList rec;
    // Set beforehand because the conversion must leave this field alone.
    rec.sfModTransOper = 2;
    GetSfMod(rec, Mod(-2400, 8, 2, 5, 128 + 1, 14));
    // Curve 5 splits into type 1, polarity 0 and direction 1, which go to bits 10, 9 and 8 above
    // the source number.
    EXPECT_EQ(rec.sfModSrcOper, 1 * 1024 + 0 * 512 + 1 * 256 + 2);
    EXPECT_EQ(rec.sfModAmtSrcOper, 3 * 1024 + 512 + 128 + 1);
    EXPECT_EQ(rec.sfModDestOper, 8);
    EXPECT_EQ(rec.modAmount, -2400);
    EXPECT_EQ(rec.sfModTransOper, 2);
    uint8_t source = 0, curve = 0;
    GetModulatorData2(rec.sfModAmtSrcOper, source, curve);
    EXPECT_EQ(source, 129);
    EXPECT_EQ(curve, 14);
    GetModulatorData2(0x1402, source, curve); // type 5 has no curve code
    EXPECT_EQ(curve, 0);
}

} // namespace
} // namespace tv
