// A UI host for tests: records every box, status text and busy change, and answers boxes from
// a script of results (the box's default answer once the script is used up).
#pragma once
#include "platform/ui_host.h"

#include <deque>
#include <string>
#include <vector>

namespace tv::test {

class ScriptedUi : public UiHost {
public:
    ScriptedUi() { SetUiHost(this); }
    ~ScriptedUi() override { SetUiHost(nullptr); }

    // Answers for the next boxes, in order.
    void Answer(std::initializer_list<int> results) { answers_.insert(answers_.end(), results); }

    int ShowMessage(const MessageRequest& request) override;
    void SetStatusText(int panel, const std::string& text) override;
    void ProcessMessages() override { ++processed; }
    void SetBusy(bool busy) override { busyChanges.push_back(busy); }

    // Texts of the boxes shown, in order.
    std::vector<std::string> Texts() const;

    std::vector<MessageRequest> shown;
    std::vector<std::string> status;
    std::vector<bool> busyChanges;
    int processed = 0;

private:
    std::deque<int> answers_;
};

} // namespace tv::test
