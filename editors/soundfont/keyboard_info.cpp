/*
 * Lists, in ascending order, the splits of an instrument or layers of a preset whose key and
 * velocity ranges both contain a played note.
 */
#include "editors/soundfont/keyboard_info.h"

#include "banks/generators.h"
#include "banks/zone_queries.h"

namespace tv::sf {
namespace {

// Both ends are inclusive. A low key of 255 counts as 0, so 255 to 127 accepts note 60; velocity
// ranges get no such treatment.
bool InRange(int16_t amount, int value, bool keyRange) {
    int lo = RangeLo(amount);
    const int hi = RangeHi(amount);
    if (keyRange && lo == 255) lo = 0;
    return value >= lo && value <= hi;
}

template <typename Zones, typename Query>
std::vector<int> Sounding(const Zones& zones, int note, int velocity, Query query) {
    std::vector<int> found;
    // Zone 0 is not tested, so reported indices start at 1 and an empty list yields nothing.
    for (size_t i = 1; i < zones.size(); ++i) {
        int16_t keys = 0, vels = 0;
        query(zones[i], gen::keyRange, keys);
        query(zones[i], gen::velRange, vels);
        if (InRange(keys, note, true) && InRange(vels, velocity, false)) found.push_back(int(i));
    }
    return found;
}

} // namespace

std::vector<int> SplitsSounding(const RInstData& inst, int note, int velocity) {
    return Sounding(inst.SplitIGENs, note, velocity,
                    [](const RInstGenList& z, int g, int16_t& a) { return GetIGENValue(z, g, a); });
}

std::vector<int> LayersSounding(const RPresetData& preset, int note, int velocity) {
    return Sounding(
        preset.Layers, note, velocity,
        [](const RPresetLayersData& z, int g, int16_t& a) { return GetPGENValue(z, g, a); });
}

} // namespace tv::sf
