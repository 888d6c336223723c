// TSerialComm on a pseudo-terminal: its results, its rate, and the bytes the other side sees.
#include "core/song.h"
#include "engine/midi_out/serial_comm.h"
#include "tests/support/pty_pair.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// The lookup lambda knows one port, number 3, and counts its calls in opens, so a test can tell a
// real reopen from a call that left the port alone. pty is declared before comm and is therefore
// destroyed after it.
class SerialCommTest : public testing::Test {
protected:
    test::PtyPair pty;
    int opens = 0;
    TSerialComm comm{[this](int com) {
        ++opens;
        return com == 3 ? pty.Path : std::string();
    }};
};

TEST_F(SerialCommTest, SendResultsAndBytes) {
    struct Case {
        const char* name;
        uint32_t command;
        int result;
        std::vector<uint8_t> seen;
    };
    // The count is judged before the port state: with the port still closed, a count of 1 gives
    // kBadCount, not kPortClosed.
    const std::vector<Case> closed = {
        {"closed, count 3", SerialCommand(0x90, 60, 100, 3), TSerialComm::kPortClosed, {}},
        {"count 1", SerialCommand(0x90, 60, 100, 1), TSerialComm::kBadCount, {}},
    };
    for (const Case& c : closed)
        EXPECT_EQ(comm.Send(c.command), c.result) << c.name;

    ASSERT_EQ(comm.OpenComm(3, 31250), TSerialComm::kOpened);
    EXPECT_EQ(comm.DeviceBaud(), 31250u);
    // A successful Send returns the number of bytes written. The count packed into the command
    // decides it: the program change with count 2 puts out C1 05 and drops its third byte.
    const std::vector<Case> open = {
        {"note on", SerialCommand(0x90, 60, 100, 3), 3, {0x90, 60, 100}},
        {"program change", SerialCommand(0xC1, 5, 0, 2), 2, {0xC1, 5}},
        {"count 1", SerialCommand(0x90, 60, 100, 1), TSerialComm::kBadCount, {}},
        {"count 4", SerialCommand(0x90, 60, 100, 4), TSerialComm::kBadCount, {}},
        {"count 0", SerialCommand(0x90, 60, 100, 0), TSerialComm::kBadCount, {}},
    };
    for (const Case& c : open) {
        EXPECT_EQ(comm.Send(c.command), c.result) << c.name;
        // Reading after each case empties the terminal, so bytes from one case cannot show up in
        // the next; a refused count must leave nothing to read.
        EXPECT_EQ(pty.ReadAll(50), c.seen) << c.name;
    }
}

TEST_F(SerialCommTest, OpenAndClose) {
    EXPECT_EQ(comm.OpenComm(0, 9600), TSerialComm::kNoPortNumber);
    EXPECT_EQ(comm.OpenComm(4, 9600), TSerialComm::kCannotOpen); // no such port
    EXPECT_FALSE(comm.IsOpen());
    ASSERT_EQ(comm.OpenComm(3, 9600), TSerialComm::kOpened);
    EXPECT_EQ(comm.DeviceBaud(), 9600u);
    // A second open keeps the port as it is: not reopened, the new rate not applied.
    const int before = opens;
    EXPECT_EQ(comm.OpenComm(3, 115200), TSerialComm::kOpened);
    // before was taken after the first successful open, so a further lookup here would show as a
    // higher count.
    EXPECT_EQ(opens, before);
    EXPECT_EQ(comm.DeviceBaud(), 9600u);
    EXPECT_EQ(comm.BaudRate, 9600u);
    comm.CloseComm();
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(comm.DevNum, 0u);
    // On a closed object it only clears DevNum.
    comm.DevNum = 7;
    comm.CloseComm();
    EXPECT_EQ(comm.DevNum, 0u);
    // The count of 3 is valid, so this result can come only from the closed port.
    EXPECT_EQ(comm.Send(SerialCommand(0x90, 1, 2, 3)), TSerialComm::kPortClosed);
}

TEST(SerialComm, FreeComPortsClearsEveryTrack) {
    auto song = std::make_unique<SongGlobals>();
    // Two tracks far apart, so a pass that ended early would leave track 200 set.
    song->TrackInfo[2].CommOut = new TSerialComm;
    song->TrackInfo[200].CommOut = new TSerialComm;
    FreeComPorts(*song);
    for (const TrackInfoRec& t : song->TrackInfo)
        EXPECT_EQ(t.CommOut, nullptr);
}

} // namespace
} // namespace tv
