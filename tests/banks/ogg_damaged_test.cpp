// Damaged Ogg Vorbis samples as the SFZ reader decodes them: cut short, a byte changed in each
// part (pages re-sealed with a valid checksum, so the change reaches the decoder and not only
// the page check) and the stream header's fields set to extremes. The system's library faults
// on some of them: each ends in a complete WAV file or none, this process runs on and no
// temporary file is left.
#include "banks/ogg_extract.h"
#include "core/wave_info.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "tests/banks/ogg_decoding.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace tv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The Ogg page checksum: CRC-32 with polynomial 0x04c11db7, most significant bit first.
uint32_t OggCrc(const uint8_t* data, std::size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

// Gives every whole page its checksum again (as far as the pages can be walked).
void Reseal(Bytes& ogg) {
    std::size_t at = 0;
    while (at + 27 <= ogg.size() && std::equal(ogg.begin() + at, ogg.begin() + at + 4, "OggS")) {
        const std::size_t segments = ogg[at + 26];
        if (at + 27 + segments > ogg.size()) return;
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s)
            body += ogg[at + 27 + s];
        const std::size_t size = 27 + segments + body;
        if (at + size > ogg.size()) return;
        std::fill(ogg.begin() + at + 22, ogg.begin() + at + 26, 0);
        const uint32_t crc = OggCrc(ogg.data() + at, size);
        for (int i = 0; i < 4; ++i)
            ogg[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        at += size;
    }
}

// The share of the damages run by default: every kStride-th from kFirst, which holds some the
// library faults on (of all 301, 107 fault it and 46 decode to a file).
constexpr std::size_t kStride = 25, kFirst = 10;

class OggDamaged : public test::OggDecoding {
protected:
    void SetUp() override {
        test::OggDecoding::SetUp();
        if (IsSkipped()) return;
        dir = test::TempPath("ogg_damaged/");
        fs::create_directories(dir);
    }
    void TearDown() override {
        test::OggDecoding::TearDown();
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // A second of stereo noise encoded by oggenc.
    Bytes Original() {
        const std::string wav = dir + "src.wav", ogg = dir + "src.ogg";
        const std::string cmd = "sox -R -n -r 44100 -b 16 -c 2 '" + wav +
                                "' synth 1 pinknoise 2>/dev/null && oggenc -Q -o '" + ogg + "' '" +
                                wav + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) return {};
        const Bytes bytes = test::ReadBytes(ogg);
        fs::remove(wav);
        fs::remove(ogg);
        return bytes;
    }
    // Decodes one damaged stream; checks what it leaves and counts whether it decoded.
    void Decode(const Bytes& ogg, const std::string& what) {
        const std::string in = dir + "x.ogg", out = dir + "x.wav";
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
        ExtractOggSample(in, out);
        ++cases;
        if (FileExists(out)) {
            TWaveFormatEx fmt;
            uint32_t size = 0;
            int32_t pos = 0;
            EXPECT_TRUE(GetWaveInfo(out, fmt, size, pos)) << what;
            ++decoded;
        }
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tvogg"), std::string::npos) << what;
        fs::remove(in);
        fs::remove(out);
    }
    std::string dir;
    int cases = 0, decoded = 0;
};

// Every damage below, named.
std::vector<std::pair<std::string, Bytes>> Damages(const Bytes& original) {
    std::vector<std::pair<std::string, Bytes>> damages;
    // Cut at every 4 KB boundary, and every 256 bytes within the headers' first 4 KB.
    for (std::size_t cut = 0; cut < original.size(); cut += cut < 4096 ? 256 : 4096)
        damages.emplace_back("cut at " + std::to_string(cut),
                             Bytes(original.begin(), original.begin() + cut));
    // One byte changed in each 4 KB, and every 16th byte of the headers' first 4 KB.
    for (std::size_t at = 28; at < original.size(); at += at < 4096 ? 16 : 4096) {
        Bytes damaged = original;
        damaged[at] ^= 0x5a;
        Reseal(damaged);
        damages.emplace_back("byte " + std::to_string(at), std::move(damaged));
    }
    // The stream header's fields (channels, rate, three bit rates, block sizes) at extremes.
    struct Field {
        std::size_t at, size;
    };
    for (const Field f :
         {Field{39, 1}, Field{40, 4}, Field{44, 4}, Field{48, 4}, Field{52, 4}, Field{56, 1}}) {
        for (const uint32_t value : {0u, 1u, 0x7fffffffu, 0xffffffffu}) {
            Bytes damaged = original;
            for (std::size_t i = 0; i < f.size; ++i)
                damaged[f.at + i] = static_cast<uint8_t>(value >> (8 * i));
            Reseal(damaged);
            damages.emplace_back("field " + std::to_string(f.at) + " = " + std::to_string(value),
                                 std::move(damaged));
        }
    }
    return damages;
}

// Each decode is a process start: a share of the damages by default, all of them with
// TONVALE_ALL_OGG_DAMAGES set.
TEST_F(OggDamaged, EveryDamageEndsInAWholeFileOrNoneAndThisProcessRunsOn) {
    const Bytes original = Original();
    ASSERT_GT(original.size(), 8192u);
    int failures = 0; // decoding processes that ended without an answer
    SetLogCapture([&failures](const std::string& line) {
        if (line.find("decoding process of") != std::string::npos) ++failures;
    });
    const auto damages = Damages(original);
    const std::size_t stride = std::getenv("TONVALE_ALL_OGG_DAMAGES") ? 1 : kStride;
    std::vector<std::string> faults; // the damages that ended the decoding process
    for (std::size_t i = kFirst % stride; i < damages.size(); i += stride) {
        const int before = failures;
        Decode(damages[i].second, damages[i].first);
        if (failures > before) faults.push_back(damages[i].first);
    }
    SetLogCapture(nullptr);
    std::cout << "damaged Ogg streams: " << cases << ", decoded to a WAV file: " << decoded
              << ", faults of the library: " << faults.size() << '\n';
    for (const std::string& f : faults)
        std::cout << "  " << f << '\n';
    EXPECT_GT(decoded, 0);
    EXPECT_LT(decoded, cases);
    EXPECT_FALSE(faults.empty());
}

} // namespace
} // namespace tv
