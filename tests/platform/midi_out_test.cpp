// MIDI output ports: the length of a short message by its status, the loopback capture, and
// RtMidi's JACK ports on a JACK server with its dummy backend (skipped without jackd).
#include "platform/midi_out.h"
#include "tests/support/jack_server.h"

#ifdef TONVALE_RTMIDI
#include <RtMidi.h>
#endif

#include <gtest/gtest.h>

#include <mutex>

namespace tv {
namespace {

TEST(MidiOut, ShortMessageLengthFollowsTheStatus) {
    const std::vector<std::pair<uint8_t, size_t>> cases = {
        {0x90, 3}, {0x8F, 3}, {0xA0, 3}, {0xB3, 3}, {0xC0, 2}, {0xCF, 2}, {0xD5, 2},
        {0xE0, 3}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1}, {0xF8, 1}, {0x40, 1},
    };
    for (const auto& [status, length] : cases)
        EXPECT_EQ(ShortMsgLength(status), length) << int(status);
}

TEST(MidiOut, LoopbackKeepsWhatEachDeviceWasSent) {
    auto capture = std::make_shared<MidiCapture>();
    MidiOutFactory open = LoopbackMidiOuts(capture, 2);
    EXPECT_EQ(open(2), nullptr);
    EXPECT_EQ(open(-1), nullptr);
    auto a = open(0), b = open(1);
    ASSERT_TRUE(a && b);
    a->ShortMsg(0x7F3C90);
    b->ShortMsg(0xAA0511C3); // program change: two bytes, the rest unused
    const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    a->LongMsg(sysex, sizeof sysex);
    const auto m = capture->Messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].Device, 0);
    EXPECT_EQ(m[0].Bytes, (std::vector<uint8_t>{0x90, 0x3C, 0x7F}));
    EXPECT_EQ(m[1].Device, 1);
    EXPECT_EQ(m[1].Bytes, (std::vector<uint8_t>{0xC3, 0x11}));
    EXPECT_EQ(m[2].Bytes, std::vector<uint8_t>(sysex, sysex + 6));
    EXPECT_LE(m[0].At, m[2].At);
}

#ifdef TONVALE_RTMIDI
TEST(MidiOut, RtMidiPortReachesAJackMidiInput) {
    test::JackServer jack;
    // The server needs a moment to come up: the input port is made again until our outputs
    // list it.
    std::unique_ptr<RtMidiIn> in;
    int device = -1;
    test::WaitFor(
        [&] {
            if (!jack.Running()) return true;
            try {
                in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, "TonvaleTestIn");
                in->setErrorCallback([](RtMidiError::Type, const std::string&, void*) {});
                in->openVirtualPort("capture");
            } catch (const RtMidiError&) {
                in.reset();
                return false;
            }
            const std::vector<std::string> names = SystemMidiOutNames();
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i].find("capture") != std::string::npos) device = int(i);
            return device >= 0;
        },
        std::chrono::seconds(10));
    if (device < 0) GTEST_SKIP() << "no JACK server (jackd -d dummy)";
    in->ignoreTypes(false, true, true);
    std::unique_ptr<MidiOutPort> out = OpenSystemMidiOut(device);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(OpenSystemMidiOut(1000), nullptr);
    // The connection is made by JACK's process cycle: send until the input hears it.
    std::vector<unsigned char> got;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            out->ShortMsg(0x403C90);
            std::vector<unsigned char> m;
            in->getMessage(&m);
            if (!m.empty()) got = m;
            return !got.empty();
        },
        std::chrono::seconds(5)));
    EXPECT_EQ(got, (std::vector<unsigned char>{0x90, 0x3C, 0x40}));
    const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x03, 0xF7};
    out->LongMsg(sysex, sizeof sysex);
    std::vector<unsigned char> long_;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            std::vector<unsigned char> m;
            in->getMessage(&m);
            if (!m.empty() && m[0] == 0xF0) long_ = m;
            return !long_.empty();
        },
        std::chrono::seconds(5)));
    EXPECT_EQ(long_, std::vector<unsigned char>(sysex, sysex + 6));
}
#endif

} // namespace
} // namespace tv

// libjack's ring buffers of a JACK client that never reached its server are not freed by RtMidi,
// and its metadata store (Berkeley DB) keeps its handles when another test's server has removed
// the store's shared files.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:jack_ringbuffer_create\nleak:libdb-5.3.so\n";
}
