// What a probe of a plug-in library in a child process answers: what the plug-in registry
// needs to list it, without the program loading the library itself. One "key=value" line per
// field, texts in hex so that any byte travels; "end" closes a complete answer.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

struct ProbeAnswer {
    bool Refused = false; // the library opened but is no plug-in (no entry, no valid object)
    std::string UID;      // the four bytes of the unique id
    std::int32_t Version = 0;
    std::string EffName, Vendor;
    bool IsSynth = false;
    std::int32_t NumInputs = 0, NumOutputs = 0, NumParams = 0, NumPrograms = 0, Flags = 0;
};

// Longest text field a reader accepts (plug-ins have answered with whole pages).
inline constexpr std::size_t kProbeTextMax = 1024;

std::string WriteProbeAnswer(const ProbeAnswer& answer);
// Nothing when the text is not a complete answer: a field missing, repeated or malformed, or
// no closing "end".
std::optional<ProbeAnswer> ReadProbeAnswer(std::string_view text);

} // namespace tv
