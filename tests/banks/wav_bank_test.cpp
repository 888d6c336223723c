// A single WAV file as a bank: the chunk walk, the format and data sizes, the three presets
// and the conversions of 8-bit, 24-bit, 32-bit and float data to 16 bits. Files made with sox
// check the walk on a real writer's chunk layout.
#include "banks/sample_data.h"
#include "banks/sf2_riff.h"
#include "platform/log.h"
#include "tests/banks/bank_read.h"
#include "tests/banks/peer_tools.h"
#include "tests/banks/wav_fixture.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

namespace tv {
namespace {

using test::Bytes;
using test::WavSpec;

// The cast keeps the bit pattern: -2 is stored as 0xFFFE.
Bytes Values16(std::initializer_list<int16_t> values) {
    Bytes out;
    for (int16_t v : values)
        test::PutU16(out, static_cast<uint16_t>(v));
    return out;
}

// Copies the bits of each value unchanged, which also carries a NaN into the file.
Bytes Floats(std::initializer_list<float> values) {
    Bytes out;
    for (float v : values) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        test::PutU32(out, u);
    }
    return out;
}

// Gives an empty vector when there is no sample or its data are not loaded, so a failed read shows
// up as a plain mismatch.
std::vector<int16_t> WaveOf(const TSf2Riff& bank) {
    if (bank.AllSamples.empty() || !bank.AllSamples[0]->Wave()) return {};
    return *bank.AllSamples[0]->Wave();
}

// One WAV file and what the bank made from it must look like. The name is more than a label: Holds
// treats a row whose name starts with "no data chunk" differently.
struct Case {
    const char* name;
    WavSpec spec;
    // An ASSERT in here leaves only this function; the check for message boxes in Holds still
    // runs.
    std::function<void(const TSf2Riff& bank)> check;
};

const Case kCases[] = {
    {"a 40-byte fmt chunk is read as 18 bytes and skipped",
     [] {
         WavSpec w;
         // The fixture stores cbSize as 40 - 18 = 22 and fills those 22 bytes with zeros, which
         // the walk has to step over to reach the data.
         w.fmtSize = 40;
         w.data = Values16({1, -2, 3});
         return w;
     }(),
     [](const TSf2Riff& bank) {
         ASSERT_EQ(bank.FileType, ftype::Wav);
         ASSERT_EQ(bank.WavFmts.size(), 1u);
         EXPECT_EQ(bank.WavFmts[0].cbSize, 22);
         EXPECT_EQ(bank.WavFmts[0].nSamplesPerSec, 22050u);
         EXPECT_EQ(WaveOf(bank), (std::vector<int16_t>{1, -2, 3}));
     }},
    {"4000 bytes of 16-bit stereo give type 12 with 2000 values",
     [] {
         WavSpec w;
         w.channels = 2;
         // 4000 bytes / 2 bytes per value = 2000 values, or 1000 frames; NumSamples counts the
         // values of both channels together.
         w.data = Bytes(4000, 0);
         return w;
     }(),
     [](const TSf2Riff& bank) {
         ASSERT_EQ(bank.AllSamples.size(), 1u);
         const RSampleData& s = *bank.AllSamples[0];
         EXPECT_EQ(s.SampleType, smpl::WavBankStereo);
         EXPECT_EQ(s.NumSamples, 2000u);
         EXPECT_EQ(s.OriginalKey, 60);
         EXPECT_EQ(s.FileOfs, 0u);
         EXPECT_EQ(s.SName, "wav_case.wav");
         EXPECT_EQ(bank.SampleChunkSize, 4000);
         EXPECT_EQ(WaveOf(bank).size(), 2000u);
     }},
    {"a data size of 0 means up to the end of the file",
     [] {
         WavSpec w;
         w.data = Values16({7, 8, 9, 10});
         // The size field holds 0 although 4 values * 2 = 8 bytes follow.
         w.dataField = 0;
         return w;
     }(),
     [](const TSf2Riff& bank) {
         EXPECT_EQ(bank.SampleChunkSize, 8);
         EXPECT_EQ(WaveOf(bank), (std::vector<int16_t>{7, 8, 9, 10}));
     }},
    {"a data size beyond the file is cut to the file",
     [] {
         WavSpec w;
         w.data = Values16({7, 8});
         w.dataField = 0x7FFFFFF0;
         return w;
     }(),
     [](const TSf2Riff& bank) {
         EXPECT_EQ(WaveOf(bank), (std::vector<int16_t>{7, 8}));
     }},
    {"chunks before fmt and odd chunks with pad bytes are walked",
     [] {
         WavSpec w;
         // A RIFF chunk with an odd size is followed by one pad byte its size leaves out, so the
         // walk must advance 8 + 3 + 1 = 12 bytes here and 8 + 5 + 1 = 14 over the "LIST" chunk.
         w.beforeFmt = {test::Chunk("JUNK", Bytes(3, 'd'))};
         w.beforeData = {test::Chunk("LIST", Bytes(5, 'a')), test::Chunk("fact", Bytes(4, 0))};
         w.data = Values16({100, -100});
         return w;
     }(),
     [](const TSf2Riff& bank) {
         EXPECT_EQ(WaveOf(bank), (std::vector<int16_t>{100, -100}));
     }},
    {"8-bit data: 128 is 0, 255 is 32512, 0 is -32768",
     [] {
         WavSpec w;
         w.bits = 8;
         // Each byte becomes (value - 128) * 256: 255 gives 127 * 256 = 32512 and 0 gives -128 *
         // 256 = -32768.
         w.data = {128, 255, 0};
         return w;
     }(),
     [](const TSf2Riff& bank) {
         EXPECT_EQ(bank.AllSamples[0]->NumSamples, 3u);
         EXPECT_EQ(WaveOf(bank), (std::vector<int16_t>{0, 32512, -32768}));
     }},
    {"24-bit data keep the upper 16 bits",
     [] {
         WavSpec w;
         w.bits = 24;
         // Three bytes per value, lowest first, with the lowest dropped and not rounded: FF FF 7F
         // gives 0x7FFF = 32767, where rounding up would overflow.
         w.data = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x7F};
         return w;
     }(),
     [](const TSf2Riff& bank) {
         EXPECT_EQ(WaveOf(bank), (std::vector<int16_t>{-1, -32768, 1, 32767}));
     }},
    {"float data are clamped and rounded",
     [] {
         WavSpec w;
         // Format tag 3 is floating point in WAV files; 1 is integer PCM.
         w.tag = 3;
         w.bits = 32;
         // Values are limited to -1..1 and multiplied by 32767: -2 gives -32767 and not -32768,
         // 0.5 gives 16383.5, rounded to 16384, and -0.25 gives -8191.75, rounded to -8192. A NaN
         // ends at the upper limit.
         w.data = Floats({1.5f, -2.0f, 0.5f, std::nanf(""), -0.25f});
         return w;
     }(),
     [](const TSf2Riff& bank) {
         EXPECT_EQ(WaveOf(bank), (std::vector<int16_t>{32767, -32767, 16384, 32767, -8192}));
     }},
    {"32-bit integer data are divided by 65535",
     [] {
         WavSpec w;
         w.bits = 32;
         w.data.clear();
         // 0x7FFFFFFF / 65535 is about 32768.5, beyond the 16-bit range, so the result has to stop
         // at 32767; the lowest value ends at -32768 in the same way.
         for (uint32_t v : {0x7FFFFFFFu, 0x80000000u, 65535u * 3})
             test::PutU32(w.data, v);
         return w;
     }(),
     [](const TSf2Riff& bank) {
         EXPECT_EQ(WaveOf(bank), (std::vector<int16_t>{32767, -32768, 3}));
     }},
    {"stereo data end at a whole frame",
     [] {
         WavSpec w;
         w.channels = 2;
         // Three values are one and a half stereo frames; the 3 has no partner and is left out.
         w.data = Values16({1, 2, 3});
         return w;
     }(),
     [](const TSf2Riff& bank) {
         EXPECT_EQ(WaveOf(bank), (std::vector<int16_t>{1, 2}));
     }},
    {"no data chunk is an unreadable bank",
     [] {
         // With no data set, Build ends the file with an empty "data" chunk of 8 bytes, which
         // Holds then cuts off.
         WavSpec w;
         return w;
     }(),
     [](const TSf2Riff& bank) {
         // The fixture's data chunk is replaced in the test body.
         EXPECT_EQ(bank.FileType, ftype::Unreadable);
         EXPECT_TRUE(bank.AllPresets.empty());
     }},
    {"four channels are an unreadable bank",
     [] {
         WavSpec w;
         w.channels = 4;
         w.data = Bytes(16, 0);
         return w;
     }(),
     [](const TSf2Riff& bank) { EXPECT_EQ(bank.FileType, ftype::Unreadable); }},
    {"a fmt chunk of 14 bytes is an unreadable bank",
     [] {
         WavSpec w;
         // 14 bytes end just before the bits per sample, so the width of a value is unknown.
         w.fmtSize = 14;
         w.data = Bytes(4, 0);
         return w;
     }(),
     [](const TSf2Riff& bank) { EXPECT_EQ(bank.FileType, ftype::Unreadable); }},
};

// gtest finds this by its name and argument type and prints the row's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class WavBankCase : public testing::TestWithParam<Case> {};

// Builds the row's file, writes it, opens it as a bank and hands that to the row's check.
// Unreadable files must not raise a message box either.
TEST_P(WavBankCase, Holds) {
    const Case& c = GetParam();
    test::ScriptedUi ui;
    Bytes bytes = c.spec.Build();
    if (std::string(c.name).starts_with("no data chunk")) {
        // Drop the trailing empty "data" chunk and fix the RIFF size.
        bytes.resize(bytes.size() - 8);
        // The RIFF size at offset 4 counts what follows the first 8 bytes, so it has to shrink
        // with the cut; otherwise the file would be wrong in a second way.
        const uint32_t size = static_cast<uint32_t>(bytes.size() - 8);
        std::memcpy(bytes.data() + 4, &size, 4);
    }
    // The stereo row expects this file name as the sample's name, so the two must change together.
    const std::string path = test::TempPath("wav_case.wav");
    test::WriteFile(path, bytes);
    auto bank = TSf2Riff::Create(path, true, false);
    c.check(*bank);
    EXPECT_TRUE(ui.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, WavBankCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             // gtest accepts only letters, digits and underscores in these names,
                             // so other characters become '_'. Two rows that differ in punctuation
                             // alone would collide.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(WavBank, PresetsInstrumentAndSplitAsTheDesignHasThem) {
    WavSpec w;
    w.data = Values16({1, 2});
    // Longer than a SoundFont name can be: the field has 20 bytes with the closing zero, so 19
    // characters remain. The extension is cut off here, while a short name keeps it.
    const std::string path = test::TempPath("A very long wave file name.wav");
    test::WriteFile(path, w.Build());
    auto bank = TSf2Riff::Create(path, false, false);
    ASSERT_EQ(bank->FileType, ftype::Wav);
    ASSERT_EQ(bank->AllPresets.size(), 3u);
    const char* names[] = {"Trigger Note ON", "Trigger Note ON/OFF", "No Triggers"};
    ASSERT_EQ(bank->AllInsts.size(), 1u);
    const RInstData& inst = *bank->AllInsts[0];
    EXPECT_EQ(inst.IName, "A very long wave fi");
    EXPECT_EQ(bank->AllSamples[0]->SName, "A very long wave fi");
    for (uint8_t p = 0; p < 3; ++p) {
        const RPresetData& preset = *bank->AllPresets[p];
        EXPECT_EQ(preset.PresetName, names[p]);
        EXPECT_EQ(preset.Bank, 0);
        EXPECT_EQ(preset.Preset, p);
        ASSERT_EQ(preset.numLayers(), 2);
        // The three presets share the one instrument.
        EXPECT_EQ(preset.Layers[1].Inst, &inst);
        EXPECT_TRUE(preset.Layers[1].Gens[gen::instrument].Set);
        EXPECT_EQ(preset.Layers[1].KeyHi, 127);
    }
    ASSERT_EQ(inst.numSplits(), 2);
    const RInstGenList& split = inst.SplitIGENs[1];
    EXPECT_EQ(split.Sample, bank->AllSamples[0].get());
    EXPECT_EQ(split.numGens, 4);
    EXPECT_EQ(split.Gens[gen::holdVolEnv].Amount, 32767);
    // Scale tuning 0 makes all keys sound at the same pitch, where the SoundFont default is 100
    // cents per key. Set is checked as well, because an amount of 0 alone could be a generator
    // nobody wrote.
    EXPECT_EQ(split.Gens[gen::scaleTuning].Amount, 0);
    EXPECT_TRUE(split.Gens[gen::scaleTuning].Set);
    EXPECT_EQ(split.Gens[gen::keyRange].Amount, MakeRange(0, 127));
    EXPECT_GT(bank->FileAge0, 0);
}

// Create still returns a bank object for a missing file; callers have to look at FileType.
TEST(WavBank, MissingFileIsUnreadableWithoutBox) {
    test::ScriptedUi ui;
    auto bank = TSf2Riff::Create(test::TempPath("gone.wav"), true, false);
    EXPECT_EQ(bank->FileType, ftype::Unreadable);
    EXPECT_TRUE(ui.shown.empty());
}

// sox writes the layouts of a real writer (extensible format above 16 bits, extra chunks);
// its raw output of the same file gives the values expected.
class SoxWav : public testing::TestWithParam<const char*> {};

TEST_P(SoxWav, ValuesEqualSoxsOwnRawData) {
    if (!test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const std::string wav = test::TempPath("sox.wav"), raw = test::TempPath("sox.raw");
    const std::string format = GetParam();
    test::Run("sox -n -r 11025 " + format + " '" + wav + "' synth 0.05 sine 440 2>&1");
    // The raw file has the same encoding without any header, so its bytes are what the "data"
    // chunk should hold.
    test::Run("sox '" + wav + "' -t raw '" + raw + "' 2>&1");
    std::ifstream in(raw, std::ios::binary);
    // The extra parentheses keep the line from being parsed as a function declaration.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());

    auto bank = TSf2Riff::Create(wav, false, false);
    ASSERT_EQ(bank->FileType, ftype::Wav);
    const TWaveFormatEx& fmt = bank->WavFmts.at(0);
    TWaveLayout layout;
    layout.ValueBytes = static_cast<uint8_t>(fmt.wBitsPerSample / 8);
    layout.Float = fmt.wFormatTag == 3;
    // Counts the values of both channels as one run, as the bank keeps stereo data in a single
    // sample: 600 bytes of 24-bit data give 200.
    layout.Frames = static_cast<uint32_t>(bytes.size() / layout.ValueBytes);
    std::vector<int16_t> expected(layout.ValueCount());
    // The expected values come from DecodeWave too, so this test shows that the bank found the
    // right format and bytes; the arithmetic is checked by the fixed numbers in kCases.
    DecodeWave(bytes.data(), layout, expected.data());
    EXPECT_EQ(WaveOf(*bank), expected);
    EXPECT_EQ(bank->AllSamples[0]->SampleType,
              format.find("-c 2") != std::string::npos ? smpl::WavBankStereo : smpl::WavBankMono);
}

// The test looks for the text "-c 2" to tell stereo from mono, so new formats must spell the
// option that way.
INSTANTIATE_TEST_SUITE_P(Formats, SoxWav,
                         testing::Values("-b 8 -e unsigned -c 1", "-b 16 -c 2", "-b 24 -c 2",
                                         "-b 32 -e floating-point -c 1", "-b 32 -e signed -c 2"));

} // namespace
} // namespace tv
