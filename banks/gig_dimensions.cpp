/*
 * Turns the zone numbers of dimension regions into the value ranges that select them.
 * SetDimRanges3 and SetDimRanges2 each take the regions of one "3lnk" and fill in lo, hi and skip
 * in place; SetInstrumentDims then goes over a whole instrument and relies on those results, so it
 * has to run last. Neighbouring zones are found by comparing level, which counts from 1, in all
 * the other slots. An unwanted region is only marked with skip and stays in the array, so
 * positions and counts remain valid.
 */
#include "banks/gig_dimensions.h"

#include <map>

namespace tv {

namespace {

// Slot index of the first slot of a kind, or -1.
int FindSlot(const TREGION& r, uint8_t kind, int slots = 8) {
    for (int s = 0; s < slots; ++s)
        if (r.Dims[s].dimtype == kind) return s;
    return -1;
}

// Whether a and b lie in the same zone of every slot but one (within the first slots).
bool SameOtherLevels(const TREGION& a, const TREGION& b, int except, int slots = 8) {
    for (int s = 0; s < slots; ++s)
        if (s != except && a.Dims[s].level != b.Dims[s].level) return false;
    return true;
}

// The kinds left out, such as velocity, keyboard, layer and round robin, keep the limits they
// already have.
bool IsEvenlyDividedKind(uint8_t kind) {
    return (kind >= 1 && kind <= 127) || kind == gigdim::ChannelAftertouch ||
           kind == gigdim::SmartMidi || kind >= 138;
}

} // namespace

std::string GetDimensionString(int code) {
    static const std::map<int, const char*> names = {
        {0, "None"},
        {1, "Modulation wheel"},
        {2, "Breath"},
        {4, "Foot pedal"},
        {5, "Portamento time"},
        {12, "Effect 1"},
        {13, "Effect 2"},
        {16, "Gen. purpose 1"},
        {17, "Gen. purpose 2"},
        {18, "Gen. purpose 3"},
        {19, "Gen. purpose 4"},
        {48, "Gen. purpose 5"},
        {49, "Gen. purpose 6"},
        {50, "Gen. purpose 7"},
        {51, "Gen. purpose 8"},
        {64, "Sustain pedal"},
        {65, "Portamento"},
        {66, "Sostenuto pedal"},
        {67, "Soft pedal"},
        {91, "Effect 1 depth"},
        {92, "Effect 2 depth"},
        {93, "Effect 3 depth"},
        {94, "Effect 4 depth"},
        {95, "Effect 5 depth"},
        {128, "Stereo channel"},
        {129, "Layer"},
        {130, "Velocity"},
        {131, "Channel aftertouch"},
        {132, "Release trigger"},
        {133, "Keyboard (note)"},
        {134, "Round robin"},
        {135, "Random"},
        {136, "Smart MIDI"},
        {137, "Round robin KB"},
    };
    const auto it = names.find(code);
    return it != names.end() ? it->second : std::to_string(code);
}

void SetDimRanges3(TREGION* regions, size_t count) {
    // Three zones need two bits, so bitzones is 4 and a fourth region exists without a zone behind
    // it: zones 3 is below both bitzones 4 and level 4, and the region is skipped.
    for (size_t i = 0; i < count; ++i)
        for (const TGigaDimData& d : regions[i].Dims)
            if (d.dimtype != gigdim::None && d.dimtype != gigdim::StereoChannel && d.zones != 0 &&
                d.zones < d.bitzones && d.zones < d.level)
                regions[i].skip = true;
    for (int s = 0; s < 8; ++s) {
        for (size_t i = 0; i < count; ++i) {
            const TREGION& r = regions[i];
            const TGigaDimData& d = r.Dims[s];
            // An upper limit of 127 leaves no values for a zone above, and a skipped region must
            // not pass its limit on.
            if (d.dimtype == gigdim::None || d.dimtype == gigdim::StereoChannel || r.skip ||
                d.hi >= 127)
                continue;
            // Searching from i + 1 is enough because Read3lnk stores higher levels of a slot at
            // higher positions. A level 1 zone ending at 40 makes its level 2 neighbour start at
            // 41.
            for (size_t k = i + 1; k < count; ++k)
                if (regions[k].Dims[s].level == d.level + 1 && SameOtherLevels(r, regions[k], s))
                    regions[k].Dims[s].lo = static_cast<uint8_t>(d.hi + 1);
        }
    }
}

void SetDimRanges2(TREGION* regions, size_t count) {
    // The first region speaks for the kinds of all of them, since Read3lnk gives every region of a
    // group the same slot definitions.
    if (count == 0) return;
    for (int s = 0; s < 8; ++s) {
        if (!IsEvenlyDividedKind(regions[0].Dims[s].dimtype)) continue;
        for (size_t i = 0; i < count; ++i) {
            TGigaDimData& d = regions[i].Dims[s];
            // A bitzones of 0 would divide by zero below, and level 0 marks a slot without a zone.
            if (d.bitzones == 0 || d.level == 0) continue;
            // Four zones give width 32 and the ranges 0-32, 33-64, 65-96 and 97-127: the first is
            // one value wider and the last one narrower.
            const int width = 128 / d.bitzones;
            const int zone = d.level - 1;
            const int hi = std::min((zone + 1) * width, 127);
            const int lo = zone == 0 ? 0 : std::min(zone * width, 127) + 1;
            d.zones = d.bitzones;
            d.lo = static_cast<uint8_t>(std::min(lo, 255));
            d.hi = static_cast<uint8_t>(hi);
            if (hi < lo) regions[i].skip = true;
        }
    }
    // Version-2 chunks define five slots, so the search and the comparison stop there.
    const int v = FindSlot(regions[0], gigdim::Velocity, 5);
    if (v < 0) return;
    for (size_t i = 0; i < count; ++i) {
        const TREGION* cur = &regions[i];
        // Each zone above starts after the one below; the chain ends at the top zone.
        while (cur->Dims[v].hi < 127) {
            TREGION* next = nullptr;
            for (size_t k = 0; k < count && !next; ++k)
                if (regions[k].Dims[v].level == cur->Dims[v].level + 1 &&
                    SameOtherLevels(*cur, regions[k], v, 5))
                    next = &regions[k];
            // Without a zone above, the chain ends early. The loop cannot run forever, as each
            // step raises the level by one.
            if (!next) break;
            next->Dims[v].lo = static_cast<uint8_t>(cur->Dims[v].hi + 1);
            if (next->Dims[v].hi > 126) {
                if (next->Dims[v].hi < next->Dims[v].lo) next->skip = true;
                break;
            }
            cur = next;
        }
    }
}

uint8_t SetInstrumentDims(std::vector<TREGION>& regions, uint8_t dimensionKeyLow) {
    uint8_t flags = 0;
    for (TREGION& r : regions) {
        const int v = FindSlot(r, gigdim::Velocity);
        if (v >= 0) {
            // The velocity zone replaces the velocity range copied from the region header.
            r.velLo = r.Dims[v].lo;
            r.velHi = r.Dims[v].hi;
        }
        const int k = FindSlot(r, gigdim::Keyboard);
        if (k >= 0) {
            // Levels start at 1, so with a low key of 36 the zone of level 3 gets key 38.
            r.Dims[k].lo = static_cast<uint8_t>(dimensionKeyLow + r.Dims[k].level - 1);
            flags |= gigflag::Keyboard;
        }
        const int st = FindSlot(r, gigdim::StereoChannel);
        if (st >= 0 && r.Dims[st].level == 2) r.skip = true; // carried by the stereo sample
    }
    for (const TREGION& r : regions) {
        // A controller found only in skipped regions must not set one of these four bits.
        if (r.skip) continue;
        if (FindSlot(r, gigdim::ModWheel) >= 0) flags |= gigflag::ModWheel;
        if (FindSlot(r, gigdim::Breath) >= 0) flags |= gigflag::Breath;
        if (FindSlot(r, gigdim::RoundRobin) >= 0) flags |= gigflag::RoundRobin;
        if (FindSlot(r, gigdim::ChannelAftertouch) >= 0) flags |= gigflag::ChannelAftertouch;
    }
    return flags;
}

} // namespace tv
