// Any bytes as a probe's answer: the reader takes a complete answer or nothing, and what it
// takes writes back to the same answer.
#include "vst/probe_answer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<tv::ProbeAnswer> answer = tv::ReadProbeAnswer(text);
    if (!answer) return 0;
    if (answer->UID.size() != 4 && !answer->Refused) std::abort();
    if (answer->EffName.size() > tv::kProbeTextMax || answer->Vendor.size() > tv::kProbeTextMax)
        std::abort();
    const std::optional<tv::ProbeAnswer> again = tv::ReadProbeAnswer(tv::WriteProbeAnswer(*answer));
    if (!again || again->EffName != answer->EffName || again->UID != answer->UID) std::abort();
    return 0;
}
