// The SFZ, GUS patch, 404 and sfArk readers through the bank opener's reader table.
#include "banks/sfark.h"
#include "core/wave_info.h"
#include "platform/file_util.h"
#include "tests/banks/bank_read.h"
#include "tests/support/bank404_writer.h"
#include "tests/support/gus_builder.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace tv {
namespace {

TEST(BankOpenFormats, BadFilesAreUnreadable) {
    for (const char* ext : {".404", ".pat"}) {
        test::ScriptedUi ui;
        const std::string name = test::TempPath(std::string("bank") + ext);
        test::WriteFile(name, {1, 2, 3});
        EXPECT_EQ(TSf2Riff::Create(name, true, false)->FileType, ftype::Unreadable) << ext;
        EXPECT_EQ(TSf2Riff::Create(name + ".missing" + ext, true, false)->FileType,
                  ftype::Unreadable)
            << ext;
    }
    // An SFZ file reads whatever it holds; only a missing one fails.
    const std::string sfz = test::TempPath("text.sfz");
    test::WriteFile(sfz, {'h', 'i'});
    EXPECT_EQ(TSf2Riff::Create(sfz, true, false)->FileType, ftype::Sfz);
    EXPECT_EQ(TSf2Riff::Create(test::TempPath("none.sfz"), true, false)->FileType,
              ftype::Unreadable);
}

TEST(BankOpenFormats, GusAnd404BanksWithTheirTypes) {
    test::GusSample s;
    s.data = {0x10, 0x00, 0x20, 0x00};
    const std::string pat = test::TempPath("p.pat");
    test::WriteFile(pat, test::GusPatch({s}));
    auto gus = TSf2Riff::Create(pat, true, false);
    EXPECT_EQ(gus->FileType, ftype::GusPatch);
    RPresetData* preset = nullptr;
    ASSERT_TRUE(gus->GetRPresetData(0, 0, true, false, preset));
    EXPECT_EQ(*gus->AllSamples[0]->Wave(), (TWaveArr{16, 32}));

    test::Bank404 b;
    b.patches.resize(1);
    b.samples.resize(1);
    b.samples[0].data = {5, -5, 7, -7};
    b.keyMaps = {{0, {{0, 0, 127}}}};
    const std::string f404 = test::TempPath("b.404");
    test::WriteFile(f404, test::Write404(b));
    auto bank = TSf2Riff::Create(f404, true, false);
    EXPECT_EQ(bank->FileType, ftype::Bank404);
    ASSERT_TRUE(bank->GetRPresetData(0, 0, true, false, preset));
    EXPECT_EQ(*bank->AllSamples[0]->Wave(), (TWaveArr{5, -5, 7, -7}));

    auto listed = TSf2Riff::Create(f404, true, true);
    ASSERT_EQ(listed->PHDR.size(), 2u);
    EXPECT_EQ(NameFromField(listed->PHDR[0].achPresetName), "Patch");
}

TEST(BankOpenFormats, SfzSamplesLoadFromTheirWavFiles) {
    const std::string wav = test::TempPath("tone.wav");
    ASSERT_EQ(std::system(("sox -n -r 22050 -b 16 -c 1 '" + wav + "' synth 0.01 sine 440").c_str()),
              0);
    const std::string sfz = test::TempPath("tone.sfz");
    const std::string text = "<region> sample=tone.wav\n<region> sample=gone.wav\n";
    test::WriteFile(sfz, test::Bytes(text.begin(), text.end()));
    auto bank = TSf2Riff::Create(sfz, true, false);
    ASSERT_EQ(bank->FileType, ftype::Sfz);
    RPresetData* preset = nullptr;
    ASSERT_TRUE(bank->GetRPresetData(0, 0, true, false, preset));
    TWaveFormatEx fmt;
    uint32_t size = 0;
    int32_t pos = 0;
    std::string bytes;
    ASSERT_TRUE(GetWaveInfo(wav, fmt, size, pos));
    ASSERT_TRUE(ReadWholeFile(wav, bytes));
    const TWaveArr* wave = bank->AllSamples[0]->Wave();
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->size(), size / 2);
    EXPECT_EQ(std::memcmp(wave->data(), bytes.data() + pos, size), 0);
    EXPECT_EQ(bank->AllSamples[1]->Wave(), nullptr); // offline: nothing to read
}

TEST(BankOpenFormats, SfArkBanksReadTheirExtractedSoundFont) {
    SetSfArkLibNames(TONVALE_SFARK_SHIM, TONVALE_SFARK_STUB);
    test::Sf2Builder b;
    b.samples = {{"Sine", 0, 20, 4, 16}};
    b.instruments = {{"Inst", {test::Sf2Zone{{{gen::sampleID, 0}}}}}};
    b.presets = {{"Organ", 0, 0, {test::Sf2Zone{{{gen::instrument, 0}}}}}};
    const std::string archive = test::TempPath("Organ.sfArk");
    test::WriteFile(archive, b.Build());
    test::ScriptedUi ui;
    auto bank = TSf2Riff::Create(archive, true, false);
    EXPECT_EQ(bank->FileType, ftype::SfArk);
    EXPECT_EQ(bank->FileName, test::TempPath("Organ.sf2"));
    ASSERT_EQ(bank->AllPresets.size(), 1u);
    EXPECT_EQ(bank->AllPresets[0]->PresetName, "Organ");
    RPresetData* preset = nullptr;
    EXPECT_TRUE(bank->GetRPresetData(0, 0, true, false, preset));
    bank->Reload();
    EXPECT_EQ(bank->FileType, ftype::SfArk);
    EXPECT_EQ(bank->AllPresets.size(), 1u);
    RemoveExtractedFiles();
    UnloadSfArkLib();

    // The real library on a file that is no archive.
    SetSfArkLibNames(TONVALE_SFARK_SHIM, "libsfark.so.0");
    if (!LoadSfArkLib()) {
        SetSfArkLibNames("libtonvale_sfark_shim.so", "libsfark.so.0");
        GTEST_SKIP() << "libsfark.so.0 cannot be loaded here";
    }
    const std::string plain = test::TempPath("plain.sfArk");
    test::WriteFile(plain, b.Build());
    if (__lsan_disable) __lsan_disable(); // the library keeps its buffers after a failure
    auto failed = TSf2Riff::Create(plain, true, false);
    if (__lsan_enable) __lsan_enable();
    EXPECT_EQ(failed->FileType, ftype::Unreadable);
    ASSERT_FALSE(ui.status.empty());
    EXPECT_EQ(ui.status.back().rfind("sfArk failed with error code: -", 0), 0u);
    UnloadSfArkLib();
    SetSfArkLibNames("libtonvale_sfark_shim.so", "libsfark.so.0");
}

} // namespace
} // namespace tv
