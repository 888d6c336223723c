// The render's external ports: the port-number rule, the SysEx of the render start, the bytes
// each kind of port gets, and the notes-off and resets, on loopback MIDI ports and a
// pseudo-terminal serial port.
#include "core/song.h"
#include "engine/midi_out/external_ports.h"
#include "platform/ini_file.h"
#include "render_song_fixture.h"
#include "tests/support/pty_pair.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv::engine {
namespace {

using Bytes = std::vector<uint8_t>;

// Plays tracks of a small song to loopback MIDI devices and one pseudo-terminal, so the bytes sent
// can be read back: Sent() for the MIDI side, pty.ReadAll() for the serial side.
class ExternalPortsTest : public testing::Test {
protected:
    test::RenderSong song;
    test::PtyPair pty;
    std::shared_ptr<MidiCapture> capture = std::make_shared<MidiCapture>();
    RenderSettings settings;
    // Declared last, so it is destroyed before the settings and the pseudo-terminal it was built
    // on. The SysEx test changes the settings after SetUp and expects the new values to be used.
    std::unique_ptr<TExternalPorts> ports;

    void SetUp() override {
        settings.ComPorts = {TComPortData{1}}; // no stored rate: 9600
        ports = std::make_unique<TExternalPorts>(
            settings, ExternalPortOptions{LoopbackMidiOuts(capture, 1000), [this](int com) {
                                              return com == 1 ? pty.Path : std::string();
                                          }});
    }
    // Only stores the port number; OpenTrackPort() must follow before the track can send.
    TrackInfoRec& PortTrack(int t, int chnl, int port) {
        TrackInfoRec& track = song.Track(t, chnl);
        track.MidiOutPort = uint16_t(port);
        return track;
    }
    // (device, bytes) of every loopback message.
    std::vector<std::pair<int, Bytes>> Sent() {
        std::vector<std::pair<int, Bytes>> out;
        for (const auto& m : capture->Messages())
            out.emplace_back(m.Device, m.Bytes);
        // Emptying the capture makes a call return just what was sent since the previous one.
        capture->Clear();
        return out;
    }
};

TEST_F(ExternalPortsTest, PortNumbersNameDevicesThenSerialPorts) {
    // Numbers up to 1000 mean MIDI device number - 1; above that they mean COM port number - 1000,
    // so 1003 is COM3.
    PortTrack(1, 0, 1);    // device 0
    PortTrack(2, 1, 1000); // device 999
    PortTrack(3, 2, 1001); // COM1
    PortTrack(4, 3, 1003); // COM3: not a port of the system
    PortTrack(5, 4, 1);    // device 0 again, shared
    song.Track(6, 5);      // the synthesizer
    using R = TExternalPorts::OpenResult;
    EXPECT_EQ(ports->OpenTrackPort(1), R::Ok);
    EXPECT_EQ(ports->OpenTrackPort(2), R::Ok);
    EXPECT_EQ(ports->OpenTrackPort(3), R::Ok);
    EXPECT_EQ(ports->OpenTrackPort(4), R::SerialFailed);
    EXPECT_EQ(ports->OpenTrackPort(5), R::Ok);
    // Ok does not prove that a port was opened, since a track without one gets it too; PlaysOut()
    // tells the two apart.
    EXPECT_EQ(ports->OpenTrackPort(6), R::Ok);
    for (int t = 1; t <= 6; ++t)
        EXPECT_EQ(ports->PlaysOut(t), t != 4 && t != 6) << t;
    TSerialComm* comm = Song().TrackInfo[3].CommOut;
    ASSERT_NE(comm, nullptr);
    EXPECT_EQ(comm->DeviceBaud(), 9600u);

    // Channels 0 to 2 give the status bytes 0x90, 0x91 and 0x92. The third message goes to the
    // serial port, so Sent() must not list it.
    for (int t = 1; t <= 3; ++t)
        ports->Send(t, uint8_t(0x90 + Song().TrackInfo[size_t(t)].MidiChnl), 60, 100);
    EXPECT_EQ(Sent(),
              (std::vector<std::pair<int, Bytes>>{{0, {0x90, 60, 100}}, {999, {0x91, 60, 100}}}));
    EXPECT_EQ(pty.ReadAll(), (Bytes{0x92, 60, 100}));

    PortTrack(7, 0, 1001);
    EXPECT_EQ(ports->OpenTrackPort(7), R::Ok);
    EXPECT_EQ(Song().TrackInfo[7].CommOut, comm); // one object per port
    // Closing also clears the pointers stored in the song's tracks, so no track refers to a closed
    // port.
    ports->CloseAll();
    EXPECT_EQ(Song().TrackInfo[3].CommOut, nullptr);
    EXPECT_FALSE(ports->PlaysOut(1));
}

TEST_F(ExternalPortsTest, MidiDeviceThatDoesNotOpenFails) {
    PortTrack(1, 0, 1);
    // With zero loopback devices even port 1 has nothing to open.
    TExternalPorts none(settings, ExternalPortOptions{LoopbackMidiOuts(capture, 0), {}});
    EXPECT_EQ(none.OpenTrackPort(1), TExternalPorts::OpenResult::MidiFailed);
}

// Program change and channel pressure are two bytes on every port; the rest three.
TEST_F(ExternalPortsTest, MessageLengthsOnEachKindOfPort) {
    PortTrack(1, 3, 1);
    PortTrack(2, 3, 1001);
    ASSERT_EQ(ports->OpenTrackPort(1), TExternalPorts::OpenResult::Ok);
    ASSERT_EQ(ports->OpenTrackPort(2), TExternalPorts::OpenResult::Ok);
    // The callers pass 0 as the unused last byte of 0xC3 and 0xD3. It must not reach the wire,
    // where running status would make it the data of another message.
    const std::vector<Bytes> messages = {
        {0xC3, 5, 0}, {0xD3, 90, 0}, {0xB3, 7, 100}, {0xE3, 0, 64}, {0xA3, 60, 20}};
    const std::vector<Bytes> expected = {
        {0xC3, 5}, {0xD3, 90}, {0xB3, 7, 100}, {0xE3, 0, 64}, {0xA3, 60, 20}};
    for (size_t i = 0; i < messages.size(); ++i) {
        for (int t : {1, 2})
            ports->Send(t, messages[i][0], messages[i][1], messages[i][2]);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].second, expected[i]) << i;
        EXPECT_EQ(pty.ReadAll(50), expected[i]) << i;
    }
}

TEST_F(ExternalPortsTest, NotesOffAndResetPerTrackOrAll) {
    PortTrack(1, 0, 1);
    PortTrack(2, 20, 2); // a channel of the second slot: wire channel 4
    PortTrack(3, 1, 1001);
    song.Track(4, 6);
    for (int t = 1; t <= 3; ++t)
        ASSERT_EQ(ports->OpenTrackPort(t), TExternalPorts::OpenResult::Ok);
    // A track number limits the call to that track, and only all notes off (0x7B) goes out.
    // Channel 20 is sent as 20 - 16 = 4, hence 0xB4.
    ports->NotesOffMidiOut(2);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, Bytes>>{{1, {0xB4, 0x7B, 0}}}));
    // 0 stands for all tracks: each open port gets all sound off, reset controllers and all notes
    // off, in that order. Track 4 plays on the synthesizer and adds nothing.
    ports->ResetMidiOut(0);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, Bytes>>{{0, {0xB0, 0x78, 0}},
                                                          {0, {0xB0, 0x79, 0}},
                                                          {0, {0xB0, 0x7B, 0}},
                                                          {1, {0xB4, 0x78, 0}},
                                                          {1, {0xB4, 0x79, 0}},
                                                          {1, {0xB4, 0x7B, 0}}}));
    EXPECT_EQ(pty.ReadAll(), (Bytes{0xB1, 0x78, 0, 0xB1, 0x79, 0, 0xB1, 0x7B, 0}));
}

TEST_F(ExternalPortsTest, SysExAtRenderStartPerRowThenTheUsersFile) {
    const std::string file = std::string(std::getenv("HOME")) + "/Sysex.txt";
    MemIniFile ini(file);
    // Only the GS section yields a message. Its data is written without the frame, so F0 and F7
    // are put around 41 10 42 12.
    ini.SetText("[Groups]\nsend=1\ndata=01\n[GS]\nsend=1\ndata=41 10 42 12\n[Short]\nsend=1\n"
                "data=\n[Bad]\nsend=1\ndata=ZZ\n[After]\nsend=1\ndata=43\n");
    ASSERT_TRUE(ini.UpdateFile());
    settings.SysexFileName = file;
    // Row 0 belongs to device 0, row 1 to device 1. Device 2 has no row and must be treated like
    // the default row: GM on, no song SysEx.
    settings.MidiPortRows = {{.GM2 = true, .SendSongSysEx = true}, {}};
    PortTrack(1, 0, 1);
    PortTrack(2, 1, 2);
    PortTrack(3, 2, 3); // no row in the grid
    PortTrack(4, 3, 1001);
    for (int t = 1; t <= 4; ++t)
        ASSERT_EQ(ports->OpenTrackPort(t), TExternalPorts::OpenResult::Ok);
    const Bytes songSysEx = {0xF0, 0x43, 0x10, 0x4C, 0xF7};
    ports->SendSysExMidiOut({songSysEx});
    const Bytes gm = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                gm2 = {0xF0, 0x7E, 0x7F, 0x09, 0x03, 0xF7};
    const Bytes gs = {0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7};
    // The order matters: device by device, the song's SysEx goes before the GM or GM2 reset, and
    // the file's messages follow once all devices are reset. The file goes to devices whatever
    // their row says.
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, Bytes>>{
                          {0, songSysEx}, {0, gm2}, {1, gm}, {2, gm}, {0, gs}, {1, gs}, {2, gs}}));
    EXPECT_TRUE(pty.ReadAll(50).empty()); // serial ports get no SysEx
}

} // namespace
} // namespace tv::engine
