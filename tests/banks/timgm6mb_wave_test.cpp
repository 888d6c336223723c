// Real data: wave values of TimGM6mb samples equal the WAV files sf2extract (gigtools) writes
// for them; bankdump prints a preset with its modulator lists and a sample's values.
#include "banks/sf2_riff.h"
#include "tests/banks/bank_read.h"
#include "tests/banks/peer_tools.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace tv {
namespace {

// The 16-bit values of a WAV file's "data" chunk, walked independently of the bank code.
std::vector<int16_t> WavValues(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first argument are needed; without them this would declare a
    // function. A file that cannot be opened gives an empty vector.
    const std::vector<char> b((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    // Skips RIFF, the size and WAVE, 4 bytes each, to reach the first chunk.
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        uint32_t size;
        // Copied in the byte order of the host, so this and the values below need a little-endian
        // machine, as WAV is.
        std::memcpy(&size, &b[pos + 4], 4);
        if (std::memcmp(&b[pos], "data", 4) == 0) {
            // The stated size is cut to the bytes that remain, then halved; an odd last byte is
            // dropped, so 7 bytes give 3 values.
            std::vector<int16_t> values(std::min<size_t>(size, b.size() - pos - 8) / 2);
            std::memcpy(values.data(), &b[pos + 8], values.size() * 2);
            return values;
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return {};
}

class TimGm6mbWaves : public testing::Test {
protected:
    void SetUp() override {
        path_ = test::TimGm6mbPath();
        if (path_.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    }
    std::string path_;
};

TEST_F(TimGm6mbWaves, ValuesEqualTheFilesOfSf2extract) {
    if (!test::HaveTool("sf2extract")) GTEST_SKIP() << "gigtools is not installed";
    const std::string dir = test::TempPath("extract");
    std::filesystem::create_directories(dir);
    // sf2extract numbers samples from 1.
    const std::vector<int> samples = {0, 46, 99, 299, 518};
    // The finished command ends in 1 47 100 300 519, the bank's indexes plus one.
    std::string command = "sf2extract '" + path_ + "' '" + dir + "'";
    for (int s : samples)
        command += " " + std::to_string(s + 1);
    // The output is not looked at; a failed extraction is noticed when the WAV file yields no
    // values.
    test::Run(command + " 2>&1");

    test::ScriptedUi ui;
    auto bank = TSf2Riff::Create(path_, true, false);
    ASSERT_EQ(bank->FileType, ftype::Sf2);
    for (int s : samples) {
        RSampleData* sample = bank->GetRSampleData(s, true);
        ASSERT_TRUE(sample && sample->Wave());
        // For sample 0 this gives 1_FluteG6.wav, so the names read from the bank have to match
        // those the tool writes.
        const std::string file = dir + "/" + std::to_string(s + 1) + "_" + sample->SName + ".wav";
        SCOPED_TRACE(file);
        const std::vector<int16_t> expected = WavValues(file);
        // Stops here when the file or its data chunk is missing, before a comparison with an empty
        // list.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(*sample->Wave(), expected);
    }
    EXPECT_TRUE(ui.shown.empty());
}

#ifdef TONVALE_BANKDUMP
TEST_F(TimGm6mbWaves, BankdumpPrintsPresetModulatorsAndWaveValues) {
    const std::string preset =
        test::Run(std::string(TONVALE_BANKDUMP) + " --preset 0:0 '" + path_ + "'");
    EXPECT_TRUE(preset.starts_with("preset 0:0 \"Piano 1\" layers 2\n")) << preset.substr(0, 200);
    // Searched as one block, so order and indentation count too. The number after velocity and
    // controller is how many modulator lines follow: 2 and 3.
    EXPECT_NE(preset.find("      velocity 2\n"
                          "        mod src 2 curve 5 amtsrc 0 curve 0 -> 48 amount 960\n"
                          "        mod src 2 curve 1 amtsrc 0 curve 0 -> 8 amount -2400\n"
                          "      controller 3\n"
                          "        mod src 129 curve 0 amtsrc 0 curve 0 -> 6 amount 50\n"
                          "        mod src 13 curve 0 amtsrc 0 curve 0 -> 6 amount 50\n"
                          "        mod src 14 curve 2 amtsrc 16 curve 0 -> 52 amount 12700\n"),
              std::string::npos);
    const std::string wave = test::Run(std::string(TONVALE_BANKDUMP) + " --wave 0 '" + path_ + "'");
    // The header gives all 9320 values, but the line below it holds just the first 16.
    EXPECT_TRUE(wave.starts_with("sample 0 \"FluteG6\" values 9320\n"
                                 "0 0 0 0 0 0 0 -1 -5 -12 -16 -16 -13 -14 -16 -18\n"));
    // Error output is merged in, and the exact comparison demands that this message is all that is
    // printed.
    EXPECT_EQ(test::Run(std::string(TONVALE_BANKDUMP) + " --wave 9999 '" + path_ + "' 2>&1"),
              "bankdump: no wave data for sample 9999\n");
}
#endif

} // namespace
} // namespace tv
