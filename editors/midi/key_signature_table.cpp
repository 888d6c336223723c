#include "editors/midi/key_signature_table.h"

#include <array>
#include <cstddef>

namespace tv {
namespace {

constexpr std::array<int8_t, 12> kMajor = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
constexpr std::array<int8_t, 12> kMinor = {-3, 4, -1, 6, 1, -4, 3, -2, 5, 0, -5, 2};

} // namespace

int8_t KeySignatureOf(int tonic, bool minor) {
    const int t = ((tonic % 12) + 12) % 12;
    return (minor ? kMinor : kMajor)[std::size_t(t)];
}

int TonicOfKeySignature(int8_t sharps, bool minor) {
    // Each sharp moves the major tonic a fifth up; the minor tonic lies a minor third below.
    const int major = (7 * int(sharps)) % 12;
    return ((minor ? major + 9 : major) % 12 + 12) % 12;
}

} // namespace tv
