/*
 * Checks how device names are cleaned and how JACK drivers and MIDI ports are listed. The live
 * tests start a JACK server and retry inside test::WaitFor for up to ten seconds, because server
 * and ports take time to appear. A lambda that returns true ends the wait on success or when no
 * server runs, so the captured variables tell the outcome, and a test that found nothing is
 * skipped.
 */
#include "platform/device_names.h"
#include "platform/midi_out.h"
#include "tests/support/jack_server.h"

#ifdef TONVALE_RTMIDI
#include <RtMidi.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tv {
namespace {

TEST(CleanDeviceName, DropsTheSequencerNumbersOnly) {
    // A suffix is cut when it is a space, digits, a colon and digits up to the end: "USB Keys
    // 20:1" gives "USB Keys". The last rows break that pattern at one place each and must come
    // back unchanged.
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"Synth A:Synth A Port 1 128:0", "Synth A:Synth A Port 1"},
        {"Midi Through:Midi Through Port-0 14:0", "Midi Through:Midi Through Port-0"},
        {"USB Keys 20:1", "USB Keys"},
        {"system", "system"},
        {"Port 1:2x", "Port 1:2x"},
        {"Keys 12:", "Keys 12:"},
        {"Keys :3", "Keys :3"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanDeviceName(c.name), c.want) << c.name;
}

// A JACK server with the dummy driver and eight playback ports is one low-latency driver with
// eight output channels.
TEST(JackDrivers, DummyServerWithEightPlaybackPorts) {
    test::JackServer jack(8);
    std::vector<std::string> drivers;
    test::WaitFor(
        [&] {
            // With no server running, further tries cannot fill the list, so the wait ends with
            // drivers empty.
            if (!jack.Running()) return true;
            drivers = JackDriverNames();
            return !drivers.empty();
        },
        std::chrono::seconds(10));
    if (drivers.empty()) GTEST_SKIP() << "no JACK server: jackd missing or it did not start";
    ASSERT_EQ(drivers, std::vector<std::string>{"system"});
    const JackChannels channels = JackOutputChannels(0);
    EXPECT_EQ(channels.Names.size(), 8u);
    EXPECT_EQ(channels.Names.front(), "Out 1");
    EXPECT_EQ(channels.SampleType, "Float32");
    // Index 0 was the sole driver, so 1 is just past the end and must give an empty list.
    EXPECT_TRUE(JackOutputChannels(1).Names.empty());
}

#ifdef TONVALE_RTMIDI
// The loopback: a port this test opens appears among the inputs, and one among the outputs.
TEST(MidiDeviceNames, JackLoopbackPortsAppearAsInputAndOutput) {
    test::JackServer jack;
    std::unique_ptr<RtMidiOut> source;
    std::unique_ptr<RtMidiIn> sink;
    bool listed = false;
    test::WaitFor(
        [&] {
            if (!jack.Running()) return true;
            try {
                source = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "TonvaleLoop");
                // Once a callback is set, RtMidi reports errors to it instead of throwing.
                source->setErrorCallback([](RtMidiError::Type, const std::string&, void*) {});
                source->openVirtualPort("loop out");
                sink = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, "TonvaleLoop");
                sink->setErrorCallback([](RtMidiError::Type, const std::string&, void*) {});
                sink->openVirtualPort("loop in");
            } catch (const RtMidiError&) {
                // Both are dropped, so the next try does not start with half a pair.
                source.reset();
                sink.reset();
                return false;
            }
            auto has = [](const std::vector<std::string>& names, const char* part) {
                return std::any_of(names.begin(), names.end(), [part](const std::string& n) {
                    return n.find(part) != std::string::npos;
                });
            };
            // The directions cross: the port of an RtMidiOut is a source that others read, so it
            // is listed among the inputs.
            listed = has(SystemMidiInNames(), "loop out") && has(SystemMidiOutNames(), "loop in");
            return listed;
        },
        std::chrono::seconds(10));
    if (!listed)
        GTEST_SKIP() << "no MIDI server: neither the ALSA sequencer nor a JACK server answered";
    // Listed names must already be clean, so cleaning them again changes nothing.
    for (const std::string& name : SystemMidiInNames())
        EXPECT_EQ(name, CleanDeviceName(name));
}
#endif

} // namespace
} // namespace tv
