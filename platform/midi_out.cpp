/*
 * Sends system output through RtMidi when it is built in, and implements loopback ports that
 * record messages instead. Each loopback port cuts a packed message to its real length and adds it
 * to a shared, mutex-guarded capture.
 */
#include "platform/midi_out.h"

#ifdef TONVALE_RTMIDI
#include "platform/midi_out_rtmidi.h"
#endif

namespace tv {

size_t ShortMsgLength(uint8_t status) {
    // This test comes first because the mask below would turn 0xF8 into 0xF0 and give it 3 bytes.
    // A channel status such as 0xC5 masks to 0xC0 and gives 2.
    if (status >= 0xF6 || status < 0x80) return 1;
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 2;
    default:
        return status == 0xF1 || status == 0xF3 ? 2 : 3;
    }
}

std::unique_ptr<MidiOutPort> OpenSystemMidiOut(int device) {
#ifdef TONVALE_RTMIDI
    return OpenRtMidiOut(device);
#else
    (void)device;
    return nullptr;
#endif
}

std::vector<std::string> SystemMidiOutNames() {
#ifdef TONVALE_RTMIDI
    return RtMidiOutNames();
#else
    return {};
#endif
}

void MidiCapture::Add(int device, std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    // The time is taken under the lock, so the stamps never run backwards along the list.
    messages_.push_back({device, Clock::now(), std::move(bytes)});
}

std::vector<MidiCapture::Message> MidiCapture::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

void MidiCapture::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

bool LoopbackMidiOut::ShortMsg(uint32_t msg) {
    const uint8_t bytes[3] = {uint8_t(msg), uint8_t(msg >> 8), uint8_t(msg >> 16)};
    // 0x05C0 unpacks to C0 05 00, and the length of 2 drops the last byte.
    capture_->Add(device_, {bytes, bytes + ShortMsgLength(bytes[0])});
    return true;
}

bool LoopbackMidiOut::LongMsg(const uint8_t* data, size_t size) {
    capture_->Add(device_, {data, data + size});
    return true;
}

MidiOutFactory LoopbackMidiOuts(std::shared_ptr<MidiCapture> capture, int count) {
    return [capture = std::move(capture), count](int device) -> std::unique_ptr<MidiOutPort> {
        if (device < 0 || device >= count) return nullptr;
        return std::make_unique<LoopbackMidiOut>(capture, device);
    };
}

} // namespace tv
