// What the key-region editor writes into a bank: a zone's key and velocity ranges (mirrored on
// the zone playing the stereo partner) and a sample's own root key (with its partner's).
// Callers run these through the editor's bank-write gate.
#pragma once

namespace tv {

struct RInstData;
struct RSampleData;

// Result numbers of a range save; Nothing stops a running distribution.
enum class RangeSave { Nothing = 0, Own = 1, WithPartner = 2 };

struct ZoneRanges {
    int KeyLo = 0, KeyHi = 127, VelLo = 0, VelHi = 127;
};

// Sets generators 43 and 44 of the zone, and of the first zone playing the partner when the
// zone's sample is a linked stereo half. Nothing (and no write) without a sample.
RangeSave SaveZoneRanges(RInstData& inst, int zone, const ZoneRanges& ranges);

// The sample's and its linked partner's own root key := key, marked changed; false (nothing
// written) for a key outside 0..127.
bool SetOwnRootKey(RSampleData& sample, int key);

} // namespace tv
