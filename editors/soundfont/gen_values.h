// Generator amounts of an instrument split in user units: turning a typed text into an amount,
// the steps of the generator editor's spin buttons, and the rule that writes one amount into a
// split (an amount equal to the generator's default is removed, not stored).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

struct RInstData;

// What a typed text asks for: store Amount, remove the generator, nothing (unparsable), or a
// number that cannot become an amount ("Invalid number").
enum class GenEntry { Set, Remove, Ignore, Invalid };
struct GenEntryResult {
    GenEntry Kind = GenEntry::Ignore;
    int16_t Amount = 0;
};
GenEntryResult TextToGenAmount(int gen, const std::string& text);

// A key or velocity range: "lo-hi" (lo 0 and hi 127 when not a number), or one number for
// both bounds; each bound kept as a byte.
int16_t TextToRange(std::string_view text);

// A decimal number in which "." or "," is the decimal point; false when the text is none.
bool ParseDecimal(const std::string& text, double& value);

// The spin step for the current amount: 10, 50, 100 or 1000 as |amount| grows.
int GetUdIncrement(int amount);
// One spin click (direction -1, +1, or 0 to only clamp): the new amount within the limits.
// Fine generators step by 1 while |amount| <= 10; the DLS buttons never take the fine step.
int16_t StepGenAmount(int gen, int amount, int direction, bool fineStep = true);
// The amount equals the generator's default (its value text is then shown empty).
bool IsGenDefault(int gen, int amount);

// Writes amount into the split: nothing when it holds exactly that amount, removed when the
// amount is the default, else set. True when the split changed.
bool WriteGen(RInstData& inst, int split, int gen, int16_t amount);

// A typed frequency in hertz as the filter's amount: 20..20000 Hz converts, anything else is
// the default 13508. The other way round rounds to whole hertz.
int16_t FilterAmountOfHz(double hz);
int FilterHzOfAmount(int amount);

} // namespace tv
