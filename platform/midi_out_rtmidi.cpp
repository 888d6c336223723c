/*
 * Lists the MIDI outputs and opens one of them as a port that several threads may send through.
 * Listing and opening each ask FirstRtMidiApiWithPorts anew, so a device number is an index into
 * the RtMidiOutNames list and holds only while the set of ports stays the same. An opened port
 * owns its RtMidiOut and closes it on destruction.
 */
#include "platform/midi_out_rtmidi.h"

#include "platform/device_names.h"
#include "platform/rtmidi_ports.h"

#include <RtMidi.h>

#include <mutex>

namespace tv {
namespace {

class RtMidiOutPort final : public MidiOutPort {
public:
    explicit RtMidiOutPort(std::unique_ptr<RtMidiOut> out) : out_(std::move(out)) {}
    ~RtMidiOutPort() override { out_->closePort(); }

    bool ShortMsg(uint32_t msg) override {
        // The message is packed with its first byte lowest: 0x7F3C90 becomes 90 3C 7F.
        // ShortMsgLength decides from that first byte how many of the three are sent.
        const uint8_t bytes[3] = {uint8_t(msg), uint8_t(msg >> 8), uint8_t(msg >> 16)};
        return Send(bytes, ShortMsgLength(bytes[0]));
    }
    bool LongMsg(const uint8_t* data, size_t size) override { return Send(data, size); }

private:
    // The render, the send-out thread and the window thread share a port.
    bool Send(const uint8_t* data, size_t size) {
        std::lock_guard lock(mutex_);
        try {
            out_->sendMessage(data, size);
            return true;
        } catch (const RtMidiError&) {
            return false;
        }
    }

    std::mutex mutex_;
    std::unique_ptr<RtMidiOut> out_;
};

} // namespace

std::unique_ptr<MidiOutPort> OpenRtMidiOut(int device) {
    auto out = FirstRtMidiApiWithPorts<RtMidiOut>();
    if (!out || device < 0 || unsigned(device) >= out->getPortCount()) return nullptr;
    try {
        out->openPort(unsigned(device), "Tonvale out");
    } catch (const RtMidiError&) {
        return nullptr;
    }
    // The endpoint carries an error callback, and RtMidi then reports to it instead of throwing,
    // so a failed openPort can return normally. This test catches that case.
    if (!out->isPortOpen()) return nullptr;
    return std::make_unique<RtMidiOutPort>(std::move(out));
}

std::vector<std::string> RtMidiOutNames() {
    std::vector<std::string> names;
    auto out = FirstRtMidiApiWithPorts<RtMidiOut>();
    if (!out) return names;
    for (unsigned i = 0; i < out->getPortCount(); ++i)
        names.push_back(CleanDeviceName(out->getPortName(i)));
    return names;
}

} // namespace tv
