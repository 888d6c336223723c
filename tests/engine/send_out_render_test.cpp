// A song with tracks on external ports played to the (real-time, silent) speakers: the render
// opens the ports, sends the start's SysEx and resets, hands those tracks to the send-out
// thread, times them by the Synth Rack's speed, and silences the ports at a pause and at the end.
#include "engine/midi_out/external_ports.h"
#include "song_render_fixture.h"
#include "tests/support/jack_server.h"
#include "tests/support/pty_pair.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <thread>

namespace tv::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Ms = std::chrono::duration<double, std::milli>;

class SendOutRenderTest : public SongRenderTest {
protected:
    std::shared_ptr<MidiCapture> capture = std::make_shared<MidiCapture>();
    PtyPair pty;

    void SetUp() override {
        SongRenderTest::SetUp();
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
        engine::ExternalOutputs() = {LoopbackMidiOuts(capture, 2),
                                     [this](int com) { return com == 2 ? pty.Path : ""; }};
        host.Settings.StopAtEnd = true;
        host.Settings.ComPorts = {{2, 31250}};
    }
    void TearDown() override {
        engine::ExternalOutputs() = {};
        SongRenderTest::TearDown();
    }
    // Track t on chnl playing to port, with notes every 240 ticks (250 ms at 120 BPM).
    void PortTrack(int t, int chnl, int port, int notes) {
        song.Track(t, chnl).MidiOutPort = uint16_t(port);
        for (int i = 0; i < notes; ++i)
            song.Note(t, i * 240, 60 + i, 120);
    }
    std::vector<MidiCapture::Message> NoteOns() {
        std::vector<MidiCapture::Message> on;
        for (const auto& m : capture->Messages())
            if ((m.Bytes[0] & 0xF0) == 0x90) on.push_back(m);
        return on;
    }
    std::vector<Bytes> AllBytes() {
        std::vector<Bytes> out;
        for (const auto& m : capture->Messages())
            out.push_back(m.Bytes);
        return out;
    }
};

TEST_F(SendOutRenderTest, StartSysExResetNotesAndEndReset) {
    // The render plays ahead of the speakers: the tail lets the last note-off out before it ends.
    host.Settings.StopAtEnd = false;
    PortTrack(1, 0, 1, 2);
    ASSERT_TRUE(RenderTo(false, false, true));
    const std::vector<Bytes> gm = {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
                             reset = {{0xB0, 0x78, 0}, {0xB0, 0x79, 0}, {0xB0, 0x7B, 0}};
    std::vector<Bytes> expected = gm;
    expected.insert(expected.end(), reset.begin(), reset.end());
    for (const Bytes& b :
         std::vector<Bytes>{{0x90, 60, 100}, {0x80, 60, 0}, {0x90, 61, 100}, {0x80, 61, 0}})
        expected.push_back(b);
    expected.insert(expected.end(), reset.begin(), reset.end());
    EXPECT_EQ(AllBytes(), expected);
    EXPECT_EQ(Song().TrackInfo[1].MidiOutPort, 1);
}

TEST_F(SendOutRenderTest, SpeedFactorTwoHalvesTheGaps) {
    PortTrack(1, 0, 1, 6); // the last notes give the speakers' lead time
    for (float factor : {1.0f, 2.0f}) {
        capture->Clear();
        engine::LiveValues().TempoFactor = factor;
        ASSERT_TRUE(RenderTo(false, false, true));
        const auto on = NoteOns();
        ASSERT_GE(on.size(), 4u) << factor;
        // The median gap: one late wake-up of a loaded machine does not count.
        std::vector<double> gaps;
        for (size_t i = 0; i + 1 < 4; ++i)
            gaps.push_back(Ms(on[i + 1].At - on[i].At).count());
        std::sort(gaps.begin(), gaps.end());
        EXPECT_NEAR(gaps[1], 250 / factor, 25) << factor;
    }
}

TEST_F(SendOutRenderTest, PauseSendsNotesOffAndHoldsTheNotes) {
    PortTrack(1, 0, 1, 4);
    std::thread steer([&] {
        if (!WaitFor([&] { return NoteOns().size() == 1 && Running(); }, std::chrono::seconds(5)))
            return;
        Running()->Pause(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        Running()->Pause(false);
    });
    ASSERT_TRUE(RenderTo(false, false, true));
    steer.join();
    const auto all = capture->Messages();
    const auto on = NoteOns();
    ASSERT_GE(on.size(), 2u);
    EXPECT_GT(Ms(on[1].At - on[0].At).count(), 550);
    const auto off = std::find_if(all.begin(), all.end(), [&](const MidiCapture::Message& m) {
        return m.Bytes == Bytes{0xB0, 0x7B, 0} && m.At > on[0].At;
    });
    ASSERT_NE(off, all.end());
    EXPECT_LT(off->At, on[1].At);
}

// Program changes go out as two bytes on the serial port, notes as three; the serial port
// runs at its stored rate.
TEST_F(SendOutRenderTest, SerialPortTrack) {
    song.Track(1, 2).MidiOutPort = 1002;
    song.Add(1, 0, kProgramChange, 7, 0);
    song.Note(1, 10, 64, 50);
    ASSERT_TRUE(RenderTo(false, false, true));
    const Bytes reset = {0xB2, 0x78, 0, 0xB2, 0x79, 0, 0xB2, 0x7B, 0};
    Bytes expected = reset;
    for (uint8_t b : {0xC2, 7, 0x92, 64, 100, 0x82, 64, 0})
        expected.push_back(b);
    expected.insert(expected.end(), reset.begin(), reset.end());
    EXPECT_EQ(pty.ReadAll(), expected);
    EXPECT_TRUE(capture->Messages().empty());
}

TEST_F(SendOutRenderTest, PortsThatDoNotOpen) {
    // A MIDI device that is not there abandons the render; the track keeps its port.
    PortTrack(1, 0, 3, 1);
    RenderTo(false, false, true);
    ASSERT_EQ(host.CountEvents(HostEvent::End), 1);
    EXPECT_EQ(host.Events().back().A, int(engine::PlayEndReason::NotStarted));
    EXPECT_EQ(host.Errors(), (std::vector<std::string>{"Could not open MIDI Port"}));
    EXPECT_EQ(Song().TrackInfo[1].MidiOutPort, 3);

    // A serial port that does not open is left out; the render plays on.
    Song().TrackInfo[1].MidiOutPort = 1005;
    PortTrack(2, 1, 1, 1);
    ASSERT_TRUE(RenderTo(false, false, true));
    EXPECT_EQ(host.Errors().back(), "Could not open Serial Port");
    EXPECT_EQ(Song().TrackInfo[1].MidiOutPort, 1005);
    EXPECT_EQ(NoteOns().size(), 1u);
}

TEST_F(SendOutRenderTest, TestRenderLeavesThePortsAlone) {
    PortTrack(1, 0, 1, 1);
    SoundTrack(2, 1);
    song.Note(2, 0, 60, 100);
    ASSERT_TRUE(Render());
    EXPECT_TRUE(capture->Messages().empty());
}

} // namespace
} // namespace tv::test
