/*
 * Fills the shared tables that voices read while rendering. Init_4 is the entry: it returns if the
 * tables-built flag is set, otherwise it computes the tables in place in the one LookupTables
 * object and sets the flag last. It takes no lock, so it has to finish before other threads read
 * the tables.
 */
#include "engine/voice/lookup_tables.h"
#include "engine/voice/filter_tables.h"
#include "engine/voice/interpolation.h"
#include "engine/voice_settings.h"
#include "platform/log.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv::engine {

// The exponential ends at i = 663 (e^-5.304 = 0.00497). The line then falls by 2 x 0.00497 / 836
// per entry, about twice the slope needed to reach 0 at the table's end, so it gets there early
// and EnvDecaySteps becomes 1084.
void CreateEnvDecay() {
    LookupTables& t = Tables();
    auto& table = t.EnvDecayTable;
    table[0] = 1;
    int i = 1;
    double last = 1;
    double value = 1;
    for (; i < kEnvDecaySize; ++i) {
        value = std::exp(-0.008 * i);
        if (value < 0.005) break;
        last = value;
        table[i] = float(value);
    }
    // The tail falls in a straight line from the last exponential entry, so that it reaches 0
    // instead of creeping towards it.
    const double step = 2 * value / (kEnvDecaySize - 1 - i);
    t.EnvDecayStep = float(step);
    t.EnvDecaySteps = kEnvDecaySize - 1;
    for (; i < kEnvDecaySize; ++i) {
        last -= step;
        if (last < 0) {
            last = 0;
            // Records the first 0 only; the preset end index doubles as the mark that none was
            // found yet.
            if (t.EnvDecaySteps == kEnvDecaySize - 1) t.EnvDecaySteps = i;
        }
        table[i] = float(last);
    }
}

static void CreateAttackCurve(LookupTables& t) {
    t.AttackCurve[0] = 0;
    for (int i = 1; i < kAttackCurveSize; ++i) {
        const double x = i / 499.0;
        const double p =
            x * (0.435152 + x * (1.20636 + x * (3.830949 + x * (-8.086136 + x * 3.615363))));
        // At x = 1 the polynomial gives 1.0017, hence the cap.
        t.AttackCurve[i] = float(std::min(1.0, p));
    }
}

void Init_4() {
    LookupTables& t = Tables();
    if (t.TablesBuilt) return;
    ods("SynthRender initialization");
    CreateEnvDecay();
    ComputeFilterCoeffs(VoiceSettings().SamplesPerSec);
    for (int i = 0; i < 127; ++i)
        t.VelCurve[i] = float(1 - double(i * i) / 16129);
    t.VelCurve[127] = 0;
    for (int i = -64; i <= 64; ++i)
        t.SemitoneTable[i + 64] = float(std::pow(1.059463094, i));
    t.InvSinhScale = float(1 / std::sinh(2.5));
    t.InvTanhScale = float(1 / std::tanh(2.5));
    t.SemitoneFactor = float(-12 / std::log(2.0));
    CreateAttackCurve(t);
    // Dividing by 1999 makes the last of the 2000 entries close the period.
    for (int j = 0; j < kLfoSineSize; ++j)
        t.LfoSine[j] = float(std::sin(2 * std::numbers::pi * j / 1999));
    BuildImpTables();
    t.TablesBuilt = true;
}

} // namespace tv::engine
