/*
 * Opens an RtMidi input port and turns its byte messages into packed integers with running time
 * stamps. RtMidi calls OnMessage, which does its work under the port's mutex and passes the result
 * to the handler only while started_ is set. Stop clears that flag under the same mutex.
 */
#include "platform/midi_in_rtmidi.h"

#include "platform/device_names.h"
#include "platform/log.h"
#include "platform/rtmidi_ports.h"

#include <RtMidi.h>

#include <cmath>
#include <mutex>

namespace tv {
namespace {

class RtMidiInPort final : public MidiInPort {
public:
    RtMidiInPort(std::unique_ptr<RtMidiIn> in, MidiInHandler handler)
        : in_(std::move(in)), handler_(std::move(handler)) {}
    ~RtMidiInPort() override {
        // The handler is silenced before the port is closed.
        Stop();
        in_->closePort();
    }

    int Start() override {
        try {
            // SysEx, clock and active sensing are not delivered.
            in_->ignoreTypes(true, true, true);
            in_->setCallback(&RtMidiInPort::OnMessage, this);
        } catch (const RtMidiError& e) {
            ods("RtMidi input start: %s", e.what());
            return miError;
        }
        std::lock_guard lock(mutex_);
        started_ = true;
        return miOk;
    }
    void Stop() override {
        {
            // Taking the mutex waits for a message in progress, and later ones see started_ false,
            // so the promise of no more calls holds even if cancelCallback throws. The mutex is
            // not recursive, so the handler must not call Stop.
            std::lock_guard lock(mutex_);
            if (!started_) return;
            started_ = false;
        }
        try {
            in_->cancelCallback();
        } catch (const RtMidiError&) {
        }
    }

private:
    static void OnMessage(double delta, std::vector<unsigned char>* message, void* user) {
        auto* self = static_cast<RtMidiInPort*>(user);
        std::lock_guard lock(self->mutex_);
        // RtMidi gives the seconds since the previous message, so they are summed even for
        // messages that are dropped. Deltas of 0, 0.5 and 0.25 give stamps of 0, 500 and 750 ms.
        self->seconds_ += delta;
        if (!self->started_ || !message || message->empty()) return;
        uint32_t msg = 0;
        // The first byte goes lowest: 90 3C 64 (hex) becomes 0x643C90, and the two bytes C0 05
        // become 0x05C0. Bytes after the third are ignored.
        for (size_t i = 0; i < std::min<size_t>(message->size(), 3); ++i)
            msg |= uint32_t((*message)[i]) << (8 * i);
        self->handler_(msg, uint32_t(std::llround(self->seconds_ * 1000)));
    }

    std::unique_ptr<RtMidiIn> in_;
    MidiInHandler handler_;
    std::mutex mutex_; // the input thread's message against Stop
    bool started_ = false;
    double seconds_ = 0;
};

} // namespace

MidiInOpened OpenRtMidiIn(int device, MidiInHandler handler) {
    auto in = FirstRtMidiApiWithPorts<RtMidiIn>();
    if (!in || device < 0 || unsigned(device) >= in->getPortCount()) return {nullptr, miBadDevice};
    try {
        in->openPort(unsigned(device), "Tonvale in");
    } catch (const RtMidiError& e) {
        ods("RtMidi input open: %s", e.what());
        return {nullptr, miError};
    }
    if (!in->isPortOpen()) return {nullptr, miError};
    return {std::make_unique<RtMidiInPort>(std::move(in), std::move(handler)), miOk};
}

} // namespace tv
