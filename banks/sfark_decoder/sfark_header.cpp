#include "banks/sfark_decoder/sfark_header.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tv {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The header at offset when its checksum holds. As the library does, a candidate's checksum
// field is zeroed in the buffer before the sum is taken, and stays so for later candidates.
bool HeaderAt(std::span<std::uint8_t> buffer, std::size_t offset, TSfArkHeader& header) {
    std::uint8_t* h = buffer.data() + offset;
    if (std::memcmp(h + kSfArkSignatureAt, "sfArk", 5) != 0) return false;
    if (h[31] < kSfArkFirstV2Method) return false; // an sfArk 1 archive: the library refuses it
    // The library takes at most 255 bytes of the name field.
    const char* name = reinterpret_cast<const char*>(h + kSfArkFixedHeader);
    const std::size_t nameLength = strnlen(name, kSfArkNameField - 1);
    const std::size_t length = kSfArkFixedHeader + nameLength + 1;
    const std::uint32_t stored = Le32(h + 16);
    std::memset(h + 16, 0, 4);
    if (SfArkAdler32(0, {h, length}) != stored) return false;
    header.Flags = Le32(h);
    header.OriginalSize = Le32(h + 4);
    header.CompMethod = h[31];
    header.FileName.assign(name, nameLength);
    header.Offset = offset;
    return true;
}

} // namespace

std::uint32_t SfArkAdler32(std::uint32_t adler, std::span<const std::uint8_t> bytes) {
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (std::uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

bool SfArkNameSafe(std::string_view name) {
    if (name.find("..") != std::string_view::npos) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

SfArkHeaderStatus ReadSfArkHeader(std::span<const std::uint8_t> bytes, TSfArkHeader& header) {
    // The library reads this much from the start into a zeroed buffer and looks there.
    std::vector<std::uint8_t> buffer(kSfArkSearchExtent + kSfArkFixedHeader + kSfArkNameField, 0);
    if (!bytes.empty())
        std::memcpy(buffer.data(), bytes.data(), std::min(bytes.size(), buffer.size()));
    for (std::size_t attempt = 0; attempt < kSfArkSearchExtent; ++attempt) {
        const std::size_t offset = attempt == 0 ? 0 : kSfArkSearchExtent - attempt;
        if (!HeaderAt(buffer, offset, header)) continue;
        return SfArkNameSafe(header.FileName) ? SfArkHeaderStatus::Ok : SfArkHeaderStatus::Unsafe;
    }
    return SfArkHeaderStatus::Damaged;
}

SfArkHeaderStatus ReadSfArkHeader(const std::string& path, TSfArkHeader& header) {
    // Non-blocking, so that a pipe or device is refused instead of waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return SfArkHeaderStatus::Damaged;
    struct stat info {};
    std::vector<std::uint8_t> bytes(kSfArkSearchExtent + kSfArkFixedHeader + kSfArkNameField);
    std::size_t got = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (got == 0) return SfArkHeaderStatus::Damaged;
    bytes.resize(got);
    return ReadSfArkHeader(bytes, header);
}

} // namespace tv
