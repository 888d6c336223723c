/*
 * Each box or dialog is logged first, then answered from the front of its own queue. A test
 * therefore fills the queues before running the code that opens boxes, and reads the logs
 * afterwards.
 */
#include "tests/support/scripted_ui.h"

namespace tv::test {

int ScriptedUi::ShowMessage(const MessageRequest& request) {
    shown.push_back(request);
    if (answers_.empty()) return DefaultAnswer(request);
    int result = answers_.front();
    answers_.pop_front();
    return result;
}

std::string ScriptedUi::OpenFileDialog(const std::string& title, const std::string& filter,
                                       const std::string& initialDir) {
    openDialogs.push_back(title + "|" + filter + "|" + initialDir);
    if (chosen_.empty()) return {};
    std::string path = chosen_.front();
    chosen_.pop_front();
    return path;
}

bool ScriptedUi::InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value) {
    // Logged before value is overwritten, so the entry keeps the starting text. On a cancelled box
    // value stays as the caller passed it.
    inputPrompts.push_back(caption + "|" + prompt + "|" + value);
    if (typed_.empty()) return false;
    value = typed_.front();
    typed_.pop_front();
    return true;
}

void ScriptedUi::SetStatusText(int, const std::string& text) {
    status.push_back(text);
}

std::vector<std::string> ScriptedUi::Texts() const {
    std::vector<std::string> texts;
    for (const auto& r : shown)
        texts.push_back(r.text);
    return texts;
}

} // namespace tv::test
