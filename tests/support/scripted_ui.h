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

    // Texts typed into the next input boxes, in order; an input box beyond them is cancelled.
    void Type(std::initializer_list<std::string> texts) { typed_.insert(typed_.end(), texts); }

    // Paths chosen in the next file-open dialogs, in order; a dialog beyond them is cancelled.
    void Choose(std::initializer_list<std::string> paths) { chosen_.insert(chosen_.end(), paths); }

    int ShowMessage(const MessageRequest& request) override;
    std::string OpenFileDialog(const std::string& title, const std::string& filter,
                               const std::string& initialDir) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    void SetStatusText(int panel, const std::string& text) override;
    void ProcessMessages() override { ++processed; }
    void SetBusy(bool busy) override { busyChanges.push_back(busy); }

    // Texts of the boxes shown, in order.
    std::vector<std::string> Texts() const;

    std::vector<MessageRequest> shown;
    std::vector<std::string> status;
    std::vector<std::string> inputPrompts; // "caption|prompt|starting text"
    std::vector<std::string> openDialogs;  // "title|filter|folder"
    std::vector<bool> busyChanges;
    int processed = 0;

private:
    std::deque<int> answers_;
    std::deque<std::string> typed_;
    std::deque<std::string> chosen_;
};

} // namespace tv::test
