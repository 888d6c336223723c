// Any bytes as a line between the batch pool and a worker: read as a variation and as a reply.
// What parses must format back to a line that parses to the same value.
#include "browser/batch_worker_protocol.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const auto item = tv::ParseWorkItem(line)) {
        const std::string again = tv::FormatWorkItem(*item);
        if (again.find('\n') != std::string::npos || tv::ParseWorkItem(again) != item) std::abort();
        tv::WorkerTempName(item->OutputPath, 1);
    }
    if (const auto reply = tv::ParseReply(line)) {
        const std::string again = tv::FormatReply(*reply);
        const auto back = tv::ParseReply(again);
        // A reply's text may lose a carriage return or line feed, nothing else.
        if (!back || back->What != reply->What || back->Percent != reply->Percent) std::abort();
    }
    return 0;
}
