#include "engine/voice/filter_tables.h"
#include "platform/page_advice.h"

#include <cmath>
#include <numbers>

namespace tv::engine {

void ComputeFilterCoeffs(int fs) {
    FilterTableSet& t = FilterTables();
    // Before the first filling: in huge pages the tables take a few page faults instead of more
    // than two thousand (where the system does not allow it, small pages as before).
    [[maybe_unused]] static const bool hugePages = AdviseHugePages(&t, sizeof t);
    const double k = 2 * std::numbers::pi / fs;
    // Per column: omega, cos(omega) and the resonance-free part of the pole radius denominator.
    static double cosOmega[kFilterColumns];
    static double base[kFilterColumns];
    for (int j = 0; j < kFilterColumns; ++j) {
        t.FilterOmega[j] = float(std::exp2((kFilterFcMin + j) / 1200.0) * 8.176 * k);
        const double w = t.FilterOmega[j];
        cosOmega[j] = std::cos(w);
        base[j] = 1 / (1 + w) + w - 2;
    }
    for (int i = 0; i < kFilterRows; ++i) {
        const double q2 = 2 * std::pow(10.0, 10 * i / 200.0);
        float* c = t.FilterTable_c[i];
        float* r = t.FilterTable_r[i];
        for (int j = 0; j < kFilterColumns; ++j) {
            const double w = t.FilterOmega[j];
            const double rho = 1 - w / (base[j] + q2);
            r[j] = float(rho * rho);
            c[j] = float(1 + rho * rho - 2 * rho * cosOmega[j]);
        }
    }
}

} // namespace tv::engine
