// The roll's melodic scales: the twelve roots, the six built-in scales as 12-bit masks (bit n =
// n semitones above the root), the user scales of the settings' [User scales] section
// (",0,2,4,5,7,9,11"), the pitch classes a scale paints, and the rules for a new scale's name.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class MemIniFile;

inline constexpr const char* kUserScalesSection = "User scales";
inline constexpr int kBuiltInScaleCount = 6;

struct BuiltInScale {
    const char* Name;
    uint16_t Mask;
};
extern const std::array<BuiltInScale, kBuiltInScaleCount> kBuiltInScales;
extern const std::array<const char*, 12> kScaleRoots;

struct UserScale {
    std::string Name, Value;
};
// The section's keys in their order.
std::vector<UserScale> ReadUserScales(const MemIniFile& ini);

// The boxes a stored value ticks: pieces that are numbers 0..11; anything else is ignored.
uint16_t TickedMask(std::string_view value);
// The mask a stored value is looked up by: a piece that is not a number counts as 0.
uint16_t LookupMask(std::string_view value);
// "," + the semitone of each set bit.
std::string UserScaleValue(uint16_t mask);
// The absolute pitch classes of a scale at a root: bit (root + n) mod 12 for each bit n.
uint16_t PaintingSet(uint16_t mask, int root);
// The scale with this mask: a built-in index 0..5, else 6 + the user scale's position.
std::optional<int> FindScale(uint16_t mask, const std::vector<UserScale>& users);

// What a name typed for a new scale means.
enum class ScaleNameCheck {
    New,      // a new user scale
    Invalid,  // empty, or holds "=" or a line break: the settings file cannot keep it
    BuiltIn,  // the name of a built-in scale: refused
    Existing, // a user scale of that name: overwrite after asking
};
ScaleNameCheck CheckScaleName(std::string_view name, const std::vector<UserScale>& users);

} // namespace tv
