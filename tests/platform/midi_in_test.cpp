// MIDI input ports: the loopback ports' open, start, send and close rules, and a system input
// port (RtMidi on a JACK server with its dummy backend) receiving from another JACK client.
#include "platform/device_names.h"
#include "platform/midi_in.h"

#include "tests/support/jack_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#ifdef TONVALE_RTMIDI
#include <RtMidi.h>
#endif

namespace tv {
namespace {

using namespace std::chrono_literals;

// Walks one loopback port through open, start, stop and close, then provokes failures on two other
// devices.
TEST(LoopbackMidiIn, DeliversOnlyWhileStartedAndRefusesASecondOpen) {
    auto ports = std::make_shared<LoopbackMidiIns>();
    std::vector<std::pair<uint32_t, uint32_t>> got;
    MidiInFactory open = ports->Factory();
    MidiInOpened in = open(3, [&](uint32_t msg, uint32_t ms) { got.push_back({msg, ms}); });
    ASSERT_TRUE(in.Port);
    EXPECT_FALSE(ports->Send(3, 0x90, 60, 100, 1)); // not started yet
    // The device stays taken for as long as the first Port object exists, even before it is
    // started.
    EXPECT_EQ(open(3, [](uint32_t, uint32_t) {}).Result, miAllocated);
    ASSERT_EQ(in.Port->Start(), miOk);
    EXPECT_TRUE(ports->Send(3, 0x90, 60, 100, 7));
    EXPECT_FALSE(ports->Send(4, 0x90, 60, 100, 7)); // nobody listens there
    in.Port->Stop();
    EXPECT_FALSE(ports->Send(3, 0x80, 60, 0, 8));
    in.Port.reset();
    EXPECT_FALSE(ports->IsOpen(3));
    // The status sits in the low byte with the data bytes above it: 0x90, 60 (0x3C) and 100 (0x64)
    // pack to 0x643C90. Of the four sends to device 3 and 4, just the one between Start and Stop
    // arrives.
    EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{{0x643C90, 7}}));

    ports->FailOpen(1, miBadDevice);
    EXPECT_EQ(open(1, [](uint32_t, uint32_t) {}).Result, miBadDevice);
    // FailOpen makes the open itself fail, while FailStart still yields a port and fails later, in
    // Start.
    ports->FailStart(2, miError);
    MidiInOpened failing = open(2, [](uint32_t, uint32_t) {});
    ASSERT_TRUE(failing.Port);
    EXPECT_EQ(failing.Port->Start(), miError);
}

#ifdef TONVALE_RTMIDI
TEST(SystemMidiIn, ReceivesShortMessagesFromAnotherJackClient) {
    test::JackServer server;
    // The wait also ends when jackd is not running, so a machine without it skips at once instead
    // of using up the five seconds.
    if (!test::WaitFor([&] { return !server.Running() || JackServerRunning(); }, 5000ms) ||
        !server.Running())
        GTEST_SKIP() << "no JACK server: jackd missing or it did not start";
    RtMidiOut keyboard(RtMidi::UNIX_JACK, "tvt keyboard");
    keyboard.openVirtualPort("keys");
    int device = -1;
    // A new JACK port may take a moment to be listed, so the names are read again until it shows.
    // Its index in that list is the device number to open.
    ASSERT_TRUE(test::WaitFor(
        [&] {
            const std::vector<std::string> names = SystemMidiInNames();
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i].find("tvt keyboard") != std::string::npos) device = int(i);
            return device >= 0;
        },
        3000ms));
    // Messages arrive on another thread, so got is touched under this mutex.
    std::mutex mutex;
    std::vector<uint32_t> got;
    MidiInOpened in = OpenSystemMidiIn(device, [&](uint32_t msg, uint32_t) {
        std::lock_guard lock(mutex);
        got.push_back(msg);
    });
    ASSERT_TRUE(in.Port) << in.Result;
    ASSERT_EQ(in.Port->Start(), miOk);
    const std::vector<unsigned char> noteOn = {0x91, 60, 100}, bend = {0xE0, 0x00, 0x40},
                                     sysex = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    keyboard.sendMessage(&noteOn);
    keyboard.sendMessage(&sysex); // not delivered
    keyboard.sendMessage(&bend);
    EXPECT_TRUE(test::WaitFor(
        [&] {
            std::lock_guard lock(mutex);
            return got.size() >= 2;
        },
        3000ms));
    // Two messages are expected; the extra pause gives a wrongly delivered sysex time to show up
    // as a third.
    std::this_thread::sleep_for(100ms);
    in.Port->Stop();
    std::lock_guard lock(mutex);
    // The bend bytes E0 00 40 pack to 0x4000E0.
    EXPECT_EQ(got, (std::vector<uint32_t>{0x643C91, 0x4000E0}));
    EXPECT_EQ(OpenSystemMidiIn(1000, [](uint32_t, uint32_t) {}).Result, miBadDevice);
}
#endif

} // namespace
} // namespace tv
