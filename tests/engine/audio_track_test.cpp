/*
 * Checks how raw sample bytes become left and right values on a 16-bit scale, and how an audio
 * track is opened, mixed and closed. The tests write small files with known frames and describe
 * them in an AudioTrackRec by hand, so each expected sample can be worked out. OpenAudioTrack sets
 * up the record's data range, MixAudioTrack adds samples to the buffers and moves data forward
 * until the track goes inactive, and CloseAudioTrack releases the mapping.
 */
#include "engine/render/audio_track.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

namespace tv::engine {
namespace {

// The floats are copied in the machine's own byte order. A mono type uses just the first four of
// the eight bytes.
std::vector<uint8_t> Floats(float a, float b) {
    std::vector<uint8_t> v(8);
    std::memcpy(v.data(), &a, 4);
    std::memcpy(v.data() + 4, &b, 4);
    return v;
}

TEST(ReadAudioFrame, EverySampleType) {
    const float inf = std::numeric_limits<float>::infinity();
    // Among types 0 to 7 the even ones are mono, with the same value on both sides, and the odd
    // ones stereo. Eight-bit samples are unsigned around 128, so 255 gives (255 - 128) * 256 =
    // 32512. For 24 bits the value is divided by 256 toward zero: -257 gives -1, where an
    // arithmetic shift would give -2.
    struct Case {
        uint8_t typ;
        std::vector<uint8_t> bytes;
        float l, r;
    } cases[] = {
        {0, {128}, 0, 0},
        {0, {255}, 32512, 32512},
        {0, {0}, -32768, -32768},
        {1, {255, 0}, 32512, -32768},
        {2, {0x34, 0x12}, 0x1234, 0x1234},
        {3, {0x00, 0x80, 0xFF, 0x7F}, -32768, 32767},
        {4, {0x00, 0x01, 0x00}, 1, 1},
        {4, {0xFF, 0x00, 0x00}, 0, 0},   // 255 / 256
        {4, {0x01, 0xFF, 0xFF}, 0, 0},   // -255 / 256 toward zero
        {4, {0x00, 0xFF, 0xFF}, -1, -1}, // -256
        {4, {0xFF, 0xFE, 0xFF}, -1, -1}, // -257 toward zero
        {5, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}, 32767, -32768},
        {6, Floats(0.5f, 0), 16384, 16384}, // 16383.5 to even
        {7, Floats(-1.0f, 1.0f), -32767, 32767},
        {7, Floats(std::nanf(""), inf), 0, 0}, // damaged data mix silence
        {8, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 0},   // unknown type: silence
    };
    for (const Case& c : cases) {
        // 99 is not an expected result in the table, so a call that left its outputs untouched
        // would fail, even in the cases that want silence.
        float l = 99, r = 99;
        ReadAudioFrame(c.typ, c.bytes.data(), l, r);
        EXPECT_EQ(l, c.l) << int(c.typ) << " " << int(c.bytes[0]);
        EXPECT_EQ(r, c.r) << int(c.typ) << " " << int(c.bytes[0]);
    }
}

// A file of `header` bytes (any content) followed by `data`.
std::string WriteTrackFile(const std::string& name, size_t header,
                           const std::vector<uint8_t>& data) {
    // The stream is closed when the function returns, so the bytes are written out before a test
    // opens the file. An existing file of that name is replaced.
    const std::string path = test::TempPath(name);
    std::ofstream out(path, std::ios::binary);
    // Read as a 16-bit sample this filler is -21846, so a data start inside the header would stand
    // out.
    const std::vector<uint8_t> h(header, 0xAA);
    out.write(reinterpret_cast<const char*>(h.data()), std::streamsize(h.size()));
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return path;
}

// The fields are set directly instead of being parsed from a header, which lets a test claim sizes
// that disagree with the file.
AudioTrackRec Track(const std::string& path, int32_t header, int32_t frames, uint8_t typ,
                    uint8_t bits, uint8_t chnls) {
    AudioTrackRec a;
    a.FileName = path;
    a.HeaderSize = header;
    a.NumSmpls = frames;
    a.typ = typ;
    a.Bits = bits;
    a.Chnls = chnls;
    return a;
}

// 16-bit stereo frames k = (k, -k).
std::vector<uint8_t> Stereo16(int frames) {
    std::vector<uint8_t> v;
    for (int k = 0; k < frames; ++k)
        for (int16_t s : {int16_t(k), int16_t(-k)}) {
            // Low byte first: frame 1 becomes 01 00 for the left side and FF FF for the right.
            v.push_back(uint8_t(s));
            v.push_back(uint8_t(uint16_t(s) >> 8));
        }
    return v;
}

TEST(AudioTrack, MixesWithGainAcrossBlocksAndStopsAtItsEnd) {
    // 3000 frames fill one block of 2048 and leave 952 for the second, so the end falls inside a
    // block.
    const std::string path = WriteTrackFile("a.wav", 44, Stereo16(3000));
    AudioTrackRec a = Track(path, 44, 3000, 3, 16, 2);
    ASSERT_TRUE(OpenAudioTrack(a));
    EXPECT_TRUE(a.Active);
    // Starting from 1 shows that mixing adds to the buffer: frame 100 at gain 0.5 gives 1 + 50 on
    // the left and 1 - 50 on the right.
    std::vector<float> L(2048, 1), R(2048, 1);
    MixAudioTrack(a, 0.5f, L.data(), R.data(), 2048);
    EXPECT_EQ(L[0], 1.0f);
    EXPECT_EQ(L[100], 1 + 50.0f);
    EXPECT_EQ(R[100], 1 - 50.0f);
    EXPECT_TRUE(a.Active);
    // Cleared by hand, because mixing adds and the first block would otherwise remain in the sums.
    std::fill(L.begin(), L.end(), 0), std::fill(R.begin(), R.end(), 0);
    MixAudioTrack(a, 1.0f, L.data(), R.data(), 2048);
    EXPECT_EQ(L[0], 2048.0f);
    // Index 951 of the second block is frame 2048 + 951 = 2999, the last one.
    EXPECT_EQ(L[951], 2999.0f);
    EXPECT_EQ(L[952], 0.0f); // the data ended
    EXPECT_FALSE(a.Active);
    MixAudioTrack(a, 1.0f, L.data(), R.data(), 2048);
    EXPECT_EQ(L[0], 2048.0f); // an inactive track mixes nothing more
    CloseAudioTrack(a);
    EXPECT_EQ(a.MemFile, nullptr);
}

// Whatever the header claims, the data end never lies beyond the file.
TEST(AudioTrack, EndIsLimitedToTheMappedFile) {
    struct Case {
        const char* what;
        int32_t header, frames;
        size_t fileFrames;
        uint8_t typ, bits, chnls;
        bool opens;
        // How many frames mixing must consume before the track goes inactive.
        int wantFrames;
    } cases[] = {
        {"truncated file", 44, 100000, 1000, 3, 16, 2, true, 1000},
        {"fewer frames than the file", 44, 10, 1000, 3, 16, 2, true, 10},
        {"header beyond the file", 5000, 10, 1000, 3, 16, 2, false, 0},
        {"negative header", -4, 10, 1000, 3, 16, 2, false, 0},
        {"no frames", 44, 0, 1000, 3, 16, 2, false, 0},
        {"unknown type reads silence to the end", 44, 1000, 1000, 9, 16, 2, true, 1000},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data = Stereo16(int(c.fileFrames));
        data.push_back(0x55); // a partial last frame is never read
        const std::string path = WriteTrackFile("t.wav", 44, data);
        AudioTrackRec a = Track(path, c.header, c.frames, c.typ, c.bits, c.chnls);
        std::string error;
        ASSERT_EQ(OpenAudioTrack(a, &error), c.opens) << c.what;
        if (!c.opens) {
            EXPECT_FALSE(a.Active);
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(a.MemFile, nullptr);
            continue;
        }
        // Kept before mixing, because a.data moves forward and the distance covered is measured
        // from here.
        const auto* first = static_cast<const uint8_t*>(a.data);
        // Never beyond the file's bytes (the frames and the stray last byte).
        EXPECT_LE(a.dataStop - first, int(c.fileFrames) * 4 + 1) << c.what;
        int blocks = 0;
        std::vector<float> L(2048), R(2048);
        // The limit of 1000 blocks turns a track that never goes inactive into a failed check
        // instead of an endless loop.
        while (a.Active && blocks++ < 1000)
            MixAudioTrack(a, 1, L.data(), R.data(), 2048);
        // A frame takes 4 bytes, 16 bits on two channels, for the unknown type as well. The
        // truncated file claims 100000 frames but stops after 1000, at byte 4000.
        EXPECT_EQ(static_cast<const uint8_t*>(a.data) - first, c.wantFrames * 4) << c.what;
        // The next case writes the same file name again, so the mapping is released first.
        CloseAudioTrack(a);
    }
}

TEST(AudioTrack, MissingFileDoesNotOpen) {
    // The path is never written, so opening must fail with a message and leave the track inactive.
    AudioTrackRec a = Track(test::TempPath("none.wav"), 44, 10, 3, 16, 2);
    std::string error;
    EXPECT_FALSE(OpenAudioTrack(a, &error));
    EXPECT_FALSE(a.Active);
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace tv::engine
