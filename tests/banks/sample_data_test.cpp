// Loading wave data: own-file layouts (SoundFont, GigaSampler), other-file records with every
// value size, the caller's buffer, and bad records that must fail without a huge allocation.
#include "banks/sample_data.h"
#include "platform/log.h"
#include "tests/banks/bank_read.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tv {
namespace {

using test::Bytes;

// A bank of the given type with one sample, its data in a file of the given bytes.
struct OneSample {
    TSf2Riff bank;
    // Points at the sample owned by bank.AllSamples, so it is valid only while that entry stays
    // there.
    RSampleData* s = nullptr;

    // The bytes are written as they are, with no SoundFont header around them, so every position
    // in these tests counts from the first byte of the data.
    OneSample(uint8_t fileType, const Bytes& bytes) {
        const std::string path = test::TempPath("data.bin");
        test::WriteFile(path, bytes);
        bank.FileName = path;
        bank.FileType = fileType;
        bank.AllSamples.push_back(std::make_unique<RSampleData>());
        s = bank.AllSamples[0].get();
        s->SName = "S";
    }
    // The data lie in the file through the sample's own record.
    void Record(uint16_t smplSize, bool stereo, uint16_t format = 1, int64_t pos = 0) {
        // Once sampleFile is set, the loader follows this record and not the bank's own layout.
        // smplSize is the size of a whole frame in bytes, so a 16-bit stereo pair has 4, and pos
        // is a byte position.
        s->sampleFile = TsampleFile{pos, format, smplSize, bank.FileName, stereo, TFileTypes::WAV};
    }
    std::vector<int16_t> Load() {
        // 999 appears in no expected list, so a failed load shows up as a mismatch, without a null
        // wave being dereferenced.
        if (!bank.GetRSampleDataWav(s) || !s->Wave()) return {999};
        return *s->Wave();
    }
};

Bytes U16s(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values)
        test::PutU16(out, static_cast<uint16_t>(v));
    return out;
}

TEST(SampleData, OwnSoundFontFileFromSampleFPosAndFileOfs) {
    OneSample o(ftype::Sf2, U16s({9, 9, 1, 2, 3, 4}));
    // SampleFPos is in bytes but FileOfs in 16-bit values: 2 + 1 * 2 = 4 bytes, which skips both
    // nines. Three values are then read and the 4 is left alone.
    o.bank.SampleFPos = 2;
    o.s->FileOfs = 1;
    o.s->NumSamples = 3;
    EXPECT_EQ(o.Load(), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(WaveValueCount(o.bank, *o.s), 3u);
    // Loaded once: a second call keeps the published data.
    const TWaveArr* first = o.s->Wave();
    EXPECT_TRUE(o.bank.GetRSampleDataWav(o.s));
    EXPECT_EQ(o.s->Wave(), first);
}

TEST(SampleData, GigaSamplerLayouts) {
    struct Row {
        uint16_t type;
        uint8_t size;
        Bytes bytes;
        std::vector<int16_t> expected;
    };
    const Row rows[] = {
        {smpl::StereoInterleaved, 2, U16s({1, -1, 2, -2}), {1, -1, 2, -2}},
        // 24-bit stereo: every frame, left and right, upper 16 bits.
        {smpl::StereoInterleaved, 3, {0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0xFF, 0xFF}, {1, 2, 3, -1}},
        {smpl::Mono, 2, U16s({5, 6}), {5, 6}},
        {smpl::Mono, 3, {0, 7, 0, 0, 8, 0}, {7, 8}},
    };
    for (const Row& r : rows) {
        // Four filler bytes precede the data. Were FileOfs taken as a count of 16-bit values,
        // reading would start at byte 8 and give other numbers.
        Bytes file(4, 0xEE); // FileOfs is a byte position
        test::Append(file, r.bytes);
        OneSample o(ftype::Gig, file);
        o.s->FileOfs = 4;
        o.s->SampleType = r.type;
        o.s->SmplSize = r.size;
        // Counts frames, not values: the stereo rows return four values for it and the mono rows
        // two.
        o.s->NumSamples = 2;
        EXPECT_EQ(o.Load(), r.expected) << r.type << "/" << int(r.size);
    }
}

TEST(SampleData, OtherFileRecordsConvertEveryValueSize) {
    Bytes f32;
    // 0.5 * 32767 is 16383.5 and rounds to 16384. -1.5 lies outside the range and is clamped to
    // -1, which gives -32767 and not a wrapped value.
    for (float x : {0.5f, -1.5f}) {
        uint32_t u;
        std::memcpy(&u, &x, 4);
        test::PutU32(f32, u);
    }
    Bytes i32;
    // 65535 * 7 is 458745, which a plain shift by 16 bits would turn into 6; the expected 7 calls
    // for a division by 65535. The second number is the lowest 32-bit integer and has to end at
    // -32768 without wrapping.
    test::PutU32(i32, 65535u * 7);
    test::PutU32(i32, 0x80000000u);
    struct Row {
        const char* name;
        uint16_t smplSize;
        bool stereo;
        uint16_t type, format;
        Bytes bytes;
        std::vector<int16_t> expected;
    };
    // 8-bit values are unsigned around 128: 255 becomes 127 * 256 = 32512 and 0 becomes -32768.
    // Format 3 marks floats, which share their size of 4 with 32-bit integers. The left channel
    // rows take the first value of each frame and skip the second.
    const Row rows[] = {
        {"mono 8-bit", 1, false, smpl::Mono, 1, {128, 255, 0}, {0, 32512, -32768}},
        {"mono 16-bit", 2, false, smpl::Mono, 1, U16s({-3, 3}), {-3, 3}},
        {"mono 24-bit", 3, false, smpl::Mono, 1, {0xFF, 0xFF, 0xFF, 0, 0, 0x80}, {-1, -32768}},
        {"mono 32-bit integer", 4, false, smpl::Mono, 1, i32, {7, -32768}},
        {"mono float", 4, false, smpl::Mono, 3, f32, {16384, -32767}},
        {"stereo 16-bit interleaved",
         4,
         true,
         smpl::StereoInterleaved,
         1,
         U16s({1, 2, 3, 4}),
         {1, 2, 3, 4}},
        {"stereo 8-bit interleaved",
         2,
         true,
         smpl::StereoInterleaved,
         1,
         {129, 127, 130, 126},
         {256, -256, 512, -512}},
        {"left channel of a 16-bit pair", 4, true, smpl::Left, 1, U16s({1, 2, 3, 4}), {1, 3}},
        {"left channel of a 24-bit pair",
         6,
         true,
         smpl::Left,
         1,
         {0, 1, 0, 0, 9, 0, 0, 2, 0, 0, 9, 0},
         {1, 2}},
    };
    for (const Row& r : rows) {
        OneSample o(ftype::Sf2, r.bytes);
        o.Record(r.smplSize, r.stereo, r.format);
        o.s->SampleType = r.type;
        // Dividing by the frame size gives frames: 8 bytes of 16-bit stereo make two, which yield
        // four interleaved values but only two for a left channel.
        o.s->NumSamples = static_cast<uint32_t>(r.bytes.size() / r.smplSize);
        EXPECT_EQ(o.Load(), r.expected) << r.name;
    }
}

TEST(SampleData, RightChannelOfAPairReadsItsOwnValuesUpToTheFileEnd) {
    OneSample o(ftype::Sf2, U16s({1, 2, 3, 4}));
    o.Record(4, true, 1, 2); // the right channel starts one value in
    o.s->SampleType = smpl::Right;
    // Starting at byte 2, two whole frames of 4 bytes would end at byte 10 of an 8-byte file. The
    // last value lies at bytes 6 and 7, so the loader has to accept a final frame that is cut
    // short after it.
    o.s->NumSamples = 2;
    EXPECT_EQ(o.Load(), (std::vector<int16_t>{2, 4}));
}

TEST(SampleData, BufferTakesTheValuesAndLeavesWaveAlone) {
    OneSample o(ftype::Sf2, U16s({5, 6, 7}));
    o.s->NumSamples = 3;
    // With a buffer the caller owns the memory and must size it for the whole sample. Three values
    // fit exactly; the buffer of two below is refused, not filled in part.
    std::vector<int16_t> buffer(3, 0);
    EXPECT_TRUE(o.bank.GetRSampleDataWav(o.s, buffer));
    EXPECT_EQ(buffer, (std::vector<int16_t>{5, 6, 7}));
    EXPECT_EQ(o.s->Wave(), nullptr);
    std::vector<int16_t> small(2, 0);
    EXPECT_FALSE(o.bank.GetRSampleDataWav(o.s, small));
    // A null sample counts as success: there is nothing to load.
    EXPECT_TRUE(o.bank.GetRSampleDataWav(nullptr));
}

TEST(SampleData, BadRecordsFailWithTheLogLine) {
    std::vector<std::string> log;
    SetLogCapture([&](const std::string& line) { log.push_back(line); });
    test::ScriptedUi ui;
    {
        OneSample o(ftype::Sf2, U16s({1, 2}));
        o.s->NumSamples = 0xFFFFFFF0u; // far beyond the file: no allocation, no read
        EXPECT_FALSE(o.bank.GetRSampleDataWav(o.s));
        EXPECT_EQ(o.s->Wave(), nullptr);
    }
    {
        OneSample o(ftype::Sf2, U16s({1, 2}));
        o.Record(2, false);
        // The path and bytes are good, so the failure comes from the record's type alone.
        o.s->sampleFile->Ftype = TFileTypes::OFFLINE;
        o.s->NumSamples = 1;
        EXPECT_FALSE(o.bank.GetRSampleDataWav(o.s));
    }
    {
        OneSample o(ftype::Sf2, U16s({1, 2}));
        o.Record(5, false); // no such value size
        o.s->NumSamples = 1;
        EXPECT_FALSE(o.bank.GetRSampleDataWav(o.s));
    }
    {
        OneSample o(ftype::Sf2, U16s({1, 2}));
        o.s->SampleType = smpl::RomFirst; // ROM samples have no data in the file
        o.s->NumSamples = 1;
        EXPECT_FALSE(o.bank.GetRSampleDataWav(o.s));
    }
    {
        OneSample o(ftype::Gig, U16s({1, 2}));
        // Three 16-bit values need 6 bytes and the file holds 4. The GigaSampler path logs these
        // sizes before the general line, which is why five failures leave six log lines.
        o.s->NumSamples = 3;
        EXPECT_FALSE(o.bank.GetRSampleDataWav(o.s));
    }
    // The capture refers to the local log, so it has to be removed before that vector goes out of
    // scope.
    SetLogCapture(nullptr);
    // Bad data is only logged; a dialog is kept for a file that cannot be opened, as in the next
    // test.
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Failed to get WAV data: S", "Failed to get WAV data: S",
                       "Failed to get WAV data: S", "Failed to get WAV data: S",
                       "GetRSampleDataWav, GIGA: bad readsize 4<6", "Failed to get WAV data: S"}));
}

TEST(SampleData, MissingOwnFileAsksWhy) {
    test::ScriptedUi ui;
    TSf2Riff bank;
    // Nothing is ever written under this name, so opening it fails and the question reaches the
    // user with the full path in it.
    bank.FileName = test::TempPath("gone.sf2");
    bank.FileType = ftype::Sf2;
    RSampleData s;
    s.NumSamples = 1;
    EXPECT_FALSE(bank.GetRSampleDataWav(&s));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Could not open the file \"" + bank.FileName +
                                                    "\". Any idea why?"}));
}

} // namespace
} // namespace tv
