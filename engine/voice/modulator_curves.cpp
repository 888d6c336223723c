/*
 * Turns the position x of a modulator's source into a whole-number contribution. ModulatorCurve
 * shapes x and GetModulatorValue scales the result by the amount and rounds it; CheckSource2 lets
 * a second controller change the amount beforehand. Curves 6 to 11 use the scales that Init_4
 * computes, so the tables must be built first.
 */
#include "engine/voice/lookup_tables.h"
#include "engine/voice/modulators.h"

#include <cmath>

namespace tv::engine {

float ModulatorCurve(int curve, float x) {
    const float invSinh = Tables().InvSinhScale;
    const float invTanh = Tables().InvTanhScale;
    switch (curve) {
    case 0:
        return x;
    case 1:
        return 1 - x;
    case 2:
        return 2 * x - 1;
    case 3:
        return 1 - 2 * x;
    case 4:
        // The logarithm is infinite at x = 1, so the ends are returned directly. Controller value
        // 126 gives -0.18 ln(1/127) = 0.87, and 127 then jumps to 1.
        if (x >= 1) return 1;
        return x <= 0 ? 0 : -0.18f * std::log(1 - x);
    case 5:
        if (x >= 1) return 0;
        return x <= 0 ? 1 : -0.18f * std::log(x);
    case 6:
        return std::sinh(5 * x - 2.5f) * invSinh;
    case 7:
        return std::sinh(2.5f - 5 * x) * invSinh;
    case 8:
        return std::tanh(2.5f * x) * invTanh;
    case 9:
        return 1 - std::sinh(2.5f * x) * invSinh;
    case 10:
        return std::tanh(2.5f * (2 * x - 1)) * invTanh;
    case 11:
        return std::tanh(-2.5f * (2 * x - 1)) * invTanh;
    case 12:
        // The middle counts as low: controller value 63 (0.496) gives 0, 64 (0.504) gives 1.
        return x <= 0.5f ? 0.f : 1.f;
    case 13:
        return x <= 0.5f ? 1.f : 0.f;
    case 14:
        return x <= 0.5f ? -1.f : 1.f;
    case 15:
        return x <= 0.5f ? 1.f : -1.f;
    default:
        return x;
    }
}

int GetModulatorValue(int curve, int amount, float x) {
    if (amount == 0) return 0;
    return int(std::lround(double(amount) * ModulatorCurve(curve, x)));
}

bool IsLegalControllerSource(uint8_t source) {
    return (source & modsrc::Controller) && !IsExcludedControllerSource(source);
}

void CheckSource2(int ctrl, uint8_t source2, uint8_t curve2, float x, int& amount, int chnl,
                  const ChannelState& channels) {
    if (!IsLegalControllerSource(source2)) return;
    const int c2 = source2 - modsrc::Controller;
    float x2 = x;
    if (c2 != ctrl) {
        const TCCHistoryEntry& h = channels.CCHistory[size_t(c2)];
        if (h.Chnl != chnl) return;
        x2 = h.Value / 127.0f;
    }
    // The old amount goes into the call: 100 on curve 0 at x2 = 64/127 adds 50 and becomes 150.
    amount += GetModulatorValue(curve2, amount, x2);
}

} // namespace tv::engine
