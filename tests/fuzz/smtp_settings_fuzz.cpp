// Any bytes as "/SMTP.ini": settings come out only with a usable port, a host and both
// addresses.
#include "options/support/report_mail.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto s = tv::ParseSmtpSettings(text)) {
        if (s->Port < 1 || s->Port > 65535 || s->Host.empty() || s->ToAddress.empty() ||
            s->FromAddress.empty())
            std::abort();
    }
    return 0;
}
