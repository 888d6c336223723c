/*
 * Drives a serial device by its file descriptor and maps COM numbers to device names. For a port,
 * Open sets the line up and only then stores the descriptor; the other methods take fd_ < 0 as
 * closed. For the numbers, ComPortDevicePath goes through the devices SerialDeviceNames finds and
 * compares what ComNumberOfDevice makes of each name, so a number resolves only while its device
 * is present.
 */
#include "platform/serial_port.h"

// termios2 comes from the kernel's headers, which clash with <termios.h>: this file uses
// only the kernel's names.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>

// The headers above bring the request numbers and structs but not the function, so it is declared
// here.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept;

namespace tv {

SerialPort::~SerialPort() {
    Close();
}

bool SerialPort::Open(const std::string& path, uint32_t baud) {
    // An earlier port is given up first, so after a failed Open the object is closed.
    Close();
    // O_NOCTTY keeps the device from becoming the program's controlling terminal, and O_CLOEXEC
    // keeps started programs from inheriting it and holding it open.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct termios2 tio {};
    // Not shared: a second open of the device by anyone fails while we hold it.
    if (ioctl(fd, TIOCEXCL) != 0 || ioctl(fd, TCGETS2, &tio) != 0) {
        ::close(fd);
        return false;
    }
    // Every input translation goes off, as bytes must pass unchanged: IXON, for one, would take
    // 0x11 and 0x13 as flow control.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    // With output processing on, 0x0A could go out as 0x0D 0x0A.
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // The size and rate fields are cleared before CS8 and BOTHER are set, since old bits left in
    // them would mix with the new. BOTHER makes the kernel take the plain number in c_ospeed.
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CBAUD | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL | BOTHER;
    tio.c_ispeed = tio.c_ospeed = baud;
    if (ioctl(fd, TCSETS2, &tio) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

int SerialPort::Write(const uint8_t* data, size_t size) {
    if (fd_ < 0) return -1;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // After a partial write the count so far is returned, so a caller must compare it with
        // size; -1 means that nothing went out.
        if (n <= 0) return done > 0 ? int(done) : -1;
        done += size_t(n);
    }
    return int(done);
}

void SerialPort::Purge() {
    if (fd_ >= 0) (void)ioctl(fd_, TCFLSH, TCIFLUSH);
}

void SerialPort::Close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

uint32_t SerialPort::Baud() const {
    struct termios2 tio {};
    if (fd_ < 0 || ioctl(fd_, TCGETS2, &tio) != 0) return 0;
    return tio.c_ospeed;
}

std::vector<std::string> SerialDeviceNames(const std::string& sysTtyFolder) {
    std::vector<std::string> devices;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(sysTtyFolder, ec)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests for a prefix without searching the rest of the name.
        const bool serial = name.rfind("ttyS", 0) == 0 || name.rfind("ttyUSB", 0) == 0 ||
                            name.rfind("ttyACM", 0) == 0;
        // Only ports with a device behind them: the kernel lists ttyS0..31 on every machine.
        if (serial && std::filesystem::exists(entry.path() / "device" / "driver", ec))
            devices.push_back(name);
    }
    // Sorted as text, so ttyUSB10 comes before ttyUSB2.
    std::sort(devices.begin(), devices.end());
    return devices;
}

int ComNumberOfDevice(const std::string& name) {
    static const struct {
        const char* Prefix;
        int First;
    } kinds[] = {{"ttyUSB", 65}, {"ttyACM", 97}, {"ttyS", 1}};
    for (const auto& kind : kinds) {
        const std::string prefix = kind.Prefix;
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        int k = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), k);
        // The rest must be a number to its end: "ttyUSB2" gives 65 + 2 = 67, "ttyS1x" gives 0.
        if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || k > 999)
            return 0;
        return kind.First + k;
    }
    return 0;
}

std::string ComPortDevicePath(int comNumber, const std::string& sysTtyFolder) {
    // 0 is what ComNumberOfDevice returns for names it does not know, so without this test COM 0
    // could match such a device.
    if (comNumber < 1) return {};
    for (const std::string& device : SerialDeviceNames(sysTtyFolder))
        if (ComNumberOfDevice(device) == comNumber) return "/dev/" + device;
    return {};
}

} // namespace tv
