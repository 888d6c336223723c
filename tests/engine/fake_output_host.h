// Test doubles of a render's outputs: a host that records error boxes, block notices and
// wait-window calls; a file sink that reports a full disk after a number of bytes; a device that
// refuses to open.
#pragma once
#include "engine/output/output_host.h"
#include "engine/output/output_sink.h"
#include "platform/audio_out.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace tv::test {

class FakeOutputHost : public engine::OutputHost {
public:
    void ErrorBox(const std::string& text, unsigned buttons) override {
        errors.push_back(text);
        errorButtons.push_back(buttons);
    }
    void SpeakerBlockPlayed() override { ++blockNotices; }
    void ShowWaitWindow(const std::string& name, const std::string& caption) override {
        waitNames.push_back(name);
        waitCaptions.push_back(caption);
    }
    void WaitWindowProgress(int percent) override { lastProgress = percent; }
    void CloseWaitWindow() override { ++waitClosed; }

    std::vector<std::string> errors;
    std::vector<unsigned> errorButtons;
    std::atomic<int> blockNotices{0};
    std::vector<std::string> waitNames, waitCaptions;
    int lastProgress = -1;
    int waitClosed = 0;
};

// A sink that takes `room` bytes and then reports a full disk.
class ShortSink final : public engine::OutputSink {
public:
    explicit ShortSink(size_t room) : room_(room) {}
    bool Write(const void*, size_t size) override {
        if (size > room_) {
            error_ = std::strerror(ENOSPC);
            return false;
        }
        room_ -= size;
        return true;
    }
    bool WriteAt(uint64_t, const void*, size_t) override { return true; }
    bool Close() override { return true; }
    const std::string& Error() const override { return error_; }

private:
    size_t room_;
    std::string error_;
};

// A device that refuses to open with a fixed code.
class RefusingDevice final : public AudioDevice {
public:
    explicit RefusingDevice(int code) : code_(code) {}
    int Open(uint32_t, uint32_t, AudioPull&) override { return code_; }
    int Start() override { return aoOk; }
    void Stop() override {}
    void Close() override {}

private:
    int code_;
};

} // namespace tv::test
