/*
 * Converts typed text to 16-bit generator amounts and applies amounts to an instrument split.
 * TextToGenAmount reads ranges through TextToRange and other numbers through ParseDecimal, scales
 * them by generator class in AmountOf, and reports whether to store, remove, ignore or refuse the
 * result. WriteGen then changes the split, while StepGenAmount and the filter conversions only
 * calculate. No state is kept here; defaults and limits come from GenLimits, indexed by generator
 * number.
 */
#include "editors/soundfont/gen_values.h"

#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "banks/sf2_model.h"
#include "banks/zone_edits.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tv {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The whole text as one number (a leading "+" allowed).
template <typename T> bool ParseWhole(std::string_view text, T& value) {
    text = Trim(text);
    // from_chars rejects a leading plus, so it is dropped here. "+-5" keeps its plus and therefore
    // fails instead of being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Trailing characters make the parse fail, but value may already hold the leading number:
    // "12x" returns false with 12 written.
    return ec == std::errc() && ptr == end;
}

// A range bound: the integer of the text taken as a byte, or the fallback when it is none.
int Bound(std::string_view text, int fallback) {
    int value = 0;
    // Only the low byte survives, so 300 becomes 44 rather than being limited to 127.
    return ParseWhole(text, value) ? value & 0xFF : fallback;
}

// The amount of the number v typed for the generator; NaN or infinite when it has none.
double AmountOf(int gen, double v) {
    const GenClass c = GenClassOf(gen);
    if (c == GenClass::Pan || c == GenClass::Centibel || c == GenClass::PerMille) return v * 10;
    // Zero is mapped to 0 because its logarithm is minus infinity; a negative v gives NaN, which
    // TextToGenAmount refuses. Typing 2 gives 1200.
    if (c == GenClass::Timecent) return v == 0 ? 0 : 1200 * std::log2(v);
    // Cents above 8.176 Hz: 440 gives 1200 * log2(53.8), which rounds to 6900.
    if (c == GenClass::AbsCent) return v == 0 ? 0 : 1200 * std::log2(v / 8.176);
    if (c == GenClass::Unsigned) return std::fabs(v);
    return v;
}

bool IsFineGen(int gen) {
    switch (gen) {
    case 13:
    case 14:
    case 15:
    case 16:
    case 29:
    case 31:
    case 32:
    case 37:
    case 39:
    case 40:
    case 48:
    case 51:
        return true;
    default:
        return false;
    }
}

} // namespace

int16_t TextToRange(std::string_view text) {
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        const int both = Bound(text, 0);
        return MakeRange(uint8_t(both), uint8_t(both));
    }
    const int lo = Bound(text.substr(0, dash), 0);
    // A dash at the very start leaves the low part empty, so "-5" is the range 0..5, and "60-" is
    // 60..127.
    const int hi = Bound(text.substr(dash + 1, 9), 127);
    return MakeRange(uint8_t(lo), uint8_t(hi));
}

bool ParseDecimal(const std::string& text, double& value) {
    if (ParseWhole(text, value)) return true;
    // One retry with the other decimal point.
    std::string swapped = text;
    // from_chars accepts only "." as the decimal point, whatever the locale. Both signs are
    // exchanged, so "1,5" now parses as 1.5 while "1.234,5" becomes "1,234.5" and still fails.
    for (char& c : swapped)
        c = c == '.' ? ',' : c == ',' ? '.' : c;
    return ParseWhole(swapped, value);
}

GenEntryResult TextToGenAmount(int gen, const std::string& text) {
    if (gen < 0 || gen >= kNumGenerators) return {};
    const int16_t def = GenLimits[size_t(gen)].Default;
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty()) return {GenEntry::Remove, def};
    int16_t amount = 0;
    if (gen == gen::keyRange || gen == gen::velRange) {
        amount = TextToRange(trimmed);
    } else {
        double v = 0;
        if (!ParseDecimal(std::string(trimmed), v)) return {};
        const double a = std::nearbyint(AmountOf(gen, v));
        // The test must precede the cast, since converting a double that does not fit int16_t is
        // undefined. It checks only the 16-bit range, not the generator's Min and Max.
        if (!std::isfinite(a) || a < -32768 || a > 32767) return {GenEntry::Invalid, 0};
        amount = static_cast<int16_t>(a);
    }
    if (amount == def) return {GenEntry::Remove, def};
    return {GenEntry::Set, amount};
}

int GetUdIncrement(int amount) {
    const int a = std::abs(amount);
    if (a <= 100) return 10;
    if (a <= 500) return 50;
    if (a <= 10000) return 100;
    return 1000;
}

int16_t StepGenAmount(int gen, int amount, int direction, bool fineStep) {
    // The step follows the amount before the click, so up and down are not symmetrical: 100 goes
    // up to 110, and 110 goes up to 160 but down to 60.
    int step = GetUdIncrement(amount);
    if (fineStep && IsFineGen(gen) && std::abs(amount) <= 10) step = 1;
    // Precondition: gen is a valid generator number, as it is not checked before indexing.
    const TGenLimit& limit = GenLimits[size_t(gen)];
    const int next = amount + direction * step;
    return static_cast<int16_t>(std::clamp(next, int(limit.Min), int(limit.Max)));
}

bool IsGenDefault(int gen, int amount) {
    return gen >= 0 && gen < kNumGenerators && amount == GenLimits[size_t(gen)].Default;
}

bool WriteGen(RInstData& inst, int split, int gen, int16_t amount) {
    if (split < 0 || split >= inst.numSplits() || gen < 0 || gen >= kNumGenerators) return false;
    const TGenSlot& slot = inst.SplitIGENs[size_t(split)].Gens[size_t(gen)];
    // This test comes before the default rule, so a slot already storing the default amount stays
    // as it is and counts as unchanged.
    if (slot.Set && slot.Amount == amount) return false;
    if (IsGenDefault(gen, amount)) return DelIGENValue(&inst, split, gen);
    return SetIGENValue(&inst, split, gen, amount);
}

int16_t FilterAmountOfHz(double hz) {
    // Written as a negated range so that NaN, for which both comparisons are false, also takes the
    // default.
    if (!(hz >= 20 && hz <= 20000)) return GenLimits[gen::initialFilterFc].Default;
    return static_cast<int16_t>(std::nearbyint(1200 * std::log2(hz / 8.176)));
}

int FilterHzOfAmount(int amount) {
    return int(std::nearbyint(8.176 * std::pow(2.0, amount / 1200.0)));
}

} // namespace tv
