/*
 * Writes key-region edits into the bank's data. SaveZoneRanges packs two ranges into generator
 * amounts and copies them to the partner's zone, and SetOwnRootKey changes a sample and its linked
 * partner together.
 */
#include "editors/soundfont/key_region_writes.h"

#include "banks/generators.h"
#include "banks/sf2_model.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/key_range_suggest.h"

#include <cstdint>

namespace tv {
namespace {

int16_t RangeAmount(int lo, int hi) {
    // High bound in the upper byte, low bound in the lower: 36..59 becomes 59 * 256 + 36 = 15140.
    // Both bounds must fit a byte, or they would spill into each other.
    return int16_t(uint16_t((hi << 8) | lo));
}

} // namespace

RangeSave SaveZoneRanges(RInstData& inst, int zone, const ZoneRanges& r) {
    if (zone < 1 || zone >= inst.numSplits()) return RangeSave::Nothing;
    const RSampleData* sample = inst.SplitIGENs[size_t(zone)].Sample;
    if (!sample) return RangeSave::Nothing;
    const int16_t keys = RangeAmount(r.KeyLo, r.KeyHi);
    const int16_t vels = RangeAmount(r.VelLo, r.VelHi);
    // Goes straight to SetIGENValue, without the comparison with the default that WriteGen makes.
    SetIGENValue(&inst, zone, gen::keyRange, keys);
    SetIGENValue(&inst, zone, gen::velRange, vels);
    if (!IsStereoChannel(*sample) || !sample->SampleLink) return RangeSave::Own;
    if (const int partner = PartnerSplit(inst, sample); partner > 0) {
        SetIGENValue(&inst, partner, gen::keyRange, keys);
        SetIGENValue(&inst, partner, gen::velRange, vels);
    }
    return RangeSave::WithPartner;
}

bool SetOwnRootKey(RSampleData& sample, int key) {
    // Tested before either sample is touched, so a refused key leaves both unchanged.
    if (key < 0 || key > 127) return false;
    sample.OriginalKey = uint8_t(key);
    sample.Changed = true;
    if (RSampleData* partner = sample.SampleLink) {
        partner->OriginalKey = uint8_t(key);
        partner->Changed = true;
    }
    return true;
}

} // namespace tv
