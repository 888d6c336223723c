// A render-output host for tests: records error boxes, posts and wait-window calls.
#pragma once
#include "engine/output_host.h"

#include <atomic>
#include <string>
#include <vector>

namespace tv::test {

class FakeOutputHost : public OutputHost {
public:
    void ErrorBox(const std::string& text, unsigned buttons) override {
        errors.push_back(text);
        errorButtons.push_back(buttons);
    }
    void PostToSynthRack(unsigned msg, std::uintptr_t, std::intptr_t) override {
        if (msg == 0x400 + 0x20) ++rackPosts;
    }
    void PostToMainWindow(unsigned msg, std::uintptr_t, std::intptr_t) override {
        if (msg == 0x400 + 0x21) ++mainPosts;
    }
    bool SynthRackChangingLayout() override { return changingLayout; }
    void ShowWaitWindow(const std::string& name, const std::string& caption) override {
        waitNames.push_back(name);
        waitCaptions.push_back(caption);
    }
    void WaitWindowProgress(int percent) override { lastProgress = percent; }
    void CloseWaitWindow() override { ++waitClosed; }

    std::vector<std::string> errors;
    std::vector<unsigned> errorButtons;
    std::atomic<int> rackPosts{0}, mainPosts{0};
    bool changingLayout = false;
    std::vector<std::string> waitNames, waitCaptions;
    int lastProgress = -1;
    int waitClosed = 0;
};

} // namespace tv::test
