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

TEST(SerialPort, ComNumbersAreFixedPerDevice) {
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
    const struct {
        int com;
        const char* path;
    } cases[] = {{1, "/dev/ttyS0"},
                 {2, "/dev/ttyS1"},
                 {65, "/dev/ttyUSB0"},
                 {97, "/dev/ttyACM0"},
                 {0, ""},
                 {3, ""},
                 {8, ""} /* ttyS7 has no device */,
                 {66, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ComPortDevicePath(c.com, folder), c.path) << c.com;
    for (const auto& [name, com] : std::vector<std::pair<std::string, int>>{{"ttyS0", 1},
                                                                            {"ttyS31", 32},
                                                                            {"ttyUSB3", 68},
                                                                            {"ttyACM1", 98},
                                                                            {"tty1", 0},
                                                                            {"ttyS", 0},
                                                                            {"ttyUSBx", 0},
                                                                            {"ttyS-1", 0}})
        EXPECT_EQ(ComNumberOfDevice(name), com) << name;
}

} // namespace
} // namespace tv
