// Boxes answered with their default silently, so a long fuzz run does not fill the log.
#pragma once
#include "platform/ui_host.h"

namespace tv::fuzz {

class SilentUi : public UiHost {
public:
    int ShowMessage(const MessageRequest& request) override { return DefaultAnswer(request); }
    void SetStatusText(int, const std::string&) override {}
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
};

} // namespace tv::fuzz
