// The termios serial port on a pseudo-terminal pair: raw bytes reach the other side, any rate
// (MIDI's 31250 too) is set through termios2 and read back, and the COM numbering follows the
// devices' name order.
#include "platform/serial_port.h"
#include "tests/support/pty_pair.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tv {
namespace {

TEST(SerialPort, WritesRawBytesAtTheRateAsked) {
    test::PtyPair pty;
    ASSERT_FALSE(pty.Path.empty());
    for (uint32_t baud : {9600u, 31250u, 115200u}) {
        SerialPort port;
        ASSERT_TRUE(port.Open(pty.Path, baud)) << baud;
        EXPECT_EQ(port.Baud(), baud);
        // Bytes a cooked terminal would change: CR, LF and the interrupt character.
        const uint8_t bytes[] = {0x90, 0x0D, 0x0A, 0x03, 0xFF};
        EXPECT_EQ(port.Write(bytes, sizeof bytes), 5);
        EXPECT_EQ(pty.Read(5), std::vector<uint8_t>(bytes, bytes + 5));
        port.Purge();
        port.Close();
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.Baud(), 0u);
        EXPECT_EQ(port.Write(bytes, 1), -1);
    }
}

TEST(SerialPort, MissingDeviceDoesNotOpen) {
    SerialPort port;
    EXPECT_FALSE(port.Open("/dev/tonvale-no-such-tty", 9600));
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, ComNumbersFollowTheDevicesInNameOrder) {
    const std::filesystem::path sys =
        std::filesystem::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "sys_tty";
    std::filesystem::remove_all(sys);
    for (const char* name : {"ttyUSB0", "ttyS1", "ttyS0", "ttyACM0", "tty1"}) {
        std::filesystem::create_directories(sys / name / "device");
        std::ofstream(sys / name / "device" / "driver") << "";
    }
    std::filesystem::create_directories(sys / "ttyS7"); // listed by the kernel, no device
    const std::string folder = sys.string() + "/";
    EXPECT_EQ(SerialDeviceNames(folder),
              (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS1", "ttyUSB0"}));
    EXPECT_EQ(ComPortDevicePath(1, folder), "/dev/ttyACM0");
    EXPECT_EQ(ComPortDevicePath(4, folder), "/dev/ttyUSB0");
    EXPECT_EQ(ComPortDevicePath(0, folder), "");
    EXPECT_EQ(ComPortDevicePath(5, folder), "");
}

} // namespace
} // namespace tv
