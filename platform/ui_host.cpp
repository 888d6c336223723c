/*
 * Routes messages, questions and status text from code without windows to one replaceable host.
 * The free functions look the host up through Ui on each call, which falls back to HeadlessUi;
 * that one logs a message, returns DefaultAnswer and shows nothing. A host installed with
 * SetUiHost must outlive its use, as just the pointer is kept.
 */
#include "platform/ui_host.h"

#include "platform/log.h"

#include <atomic>

namespace tv {
namespace {

class HeadlessUi final : public UiHost {
public:
    int ShowMessage(const MessageRequest& request) override {
        int answer = DefaultAnswer(request);
        ods("[message] %s%s%s -> %d", request.caption.c_str(), request.caption.empty() ? "" : ": ",
            request.text.c_str(), answer);
        return answer;
    }
    void SetStatusText(int, const std::string&) override {}
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
};

HeadlessUi& Headless() {
    static HeadlessUi host;
    return host;
}

std::atomic<UiHost*> installed{nullptr};

} // namespace

// The value is left as it was, so a caller that ignores the false result keeps its starting text.
bool UiHost::InputQuery(const std::string& caption, const std::string& prompt, std::string&) {
    ods("[input] %s: %s -> cancelled", caption.c_str(), prompt.c_str());
    return false;
}

std::string UiHost::OpenFileDialog(const std::string& title, const std::string&,
                                   const std::string&) {
    ods("[open] %s -> cancelled", title.c_str());
    return {};
}

int ButtonResult(DlgButton button) {
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbAll:
        return mrAll;
    }
    // Reached for a value that is not one single button, such as a combination of bits.
    return mrNone;
}

int DefaultAnswer(const MessageRequest& request) {
    if (request.defaultResult != mrNone) return request.defaultResult;
    // Goes from the lowest bit up: mbNo | mbCancel is 2 + 8, so bit 2 matches first and the answer
    // is mrNo.
    for (unsigned bit = 1; bit <= mbAll; bit <<= 1)
        if (request.buttons & bit) return ButtonResult(static_cast<DlgButton>(bit));
    // Reached when the set holds no known button.
    return mrOk;
}

UiHost& Ui() {
    UiHost* host = installed.load();
    return host ? *host : Headless();
}

void SetUiHost(UiHost* host) {
    installed.store(host);
}

int MessageDlg(const std::string& text, DlgType type, unsigned buttons, int defaultResult) {
    return Ui().ShowMessage({text, {}, type, buttons, defaultResult});
}

void ShowMessage(const std::string& text) {
    Ui().ShowMessage({text, {}, DlgType::Information, mbOK, mrNone});
}

void StatusText(const std::string& text, int panel) {
    Ui().SetStatusText(panel, text);
}

} // namespace tv
