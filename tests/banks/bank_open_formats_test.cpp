// The SFZ, GUS patch, 404 and sfArk readers through the bank opener's reader table.
#include "banks/reader_registry.h"
#include "banks/sfark.h"
#include "core/wave_info.h"
#include "platform/file_util.h"
#include "tests/banks/bank_read.h"
#include "tests/support/bank404_writer.h"
#include "tests/support/gus_builder.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"
#include "tests/support/sfark_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// Weak declarations resolve to null when the program is linked without LeakSanitizer, so each must
// be tested before it is called.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace tv {
namespace {

TEST(BankOpenFormats, BadFilesAreUnreadable) {
    for (const char* ext : {".404", ".pat"}) {
        test::ScriptedUi ui;
        const std::string name = test::TempPath(std::string("bank") + ext);
        // Three bytes are too few for either format's header.
        test::WriteFile(name, {1, 2, 3});
        EXPECT_EQ(TSf2Riff::Create(name, true, false)->FileType, ftype::Unreadable) << ext;
        // The extension is appended again so that the missing name still selects the same reader.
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

// A pipe or a device under a bank's name would block the open or never end: every reader
// refuses it at once.
TEST(BankOpenFormats, PipesAndDevicesAreRefusedWithoutWaiting) {
    test::ScriptedUi ui;
    for (const char* ext :
         {".sf2", ".dls", ".gig", ".sfArk", ".404", ".pat", ".sfz", ".wav", ".tvgrp"}) {
        const std::string fifo = test::TempPath(std::string("pipe") + ext);
        // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
        // reader that simply opened it would hang the test.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << ext;
        EXPECT_EQ(TSf2Riff::Create(fifo, true, false)->FileType, ftype::Unreadable) << ext;
        const std::string device = test::TempPath(std::string("zero") + ext);
        // The link gives an endless device a bank's extension; reading it to its end would never
        // finish.
        ASSERT_EQ(::symlink("/dev/zero", device.c_str()), 0) << ext;
        EXPECT_EQ(TSf2Riff::Create(device, true, false)->FileType, ftype::Unreadable) << ext;
    }
}

// A reader that runs out of memory fails the open and leaves nothing half read.
TEST(BankOpenFormats, MemoryExhaustionIsAFailedOpen) {
    // The reader adds a sample before it throws, so the checks below prove that RunBankReader both
    // catches the exception and discards what was already added.
    const TBankReaderEntry greedy{".x", ftype::Sf2,
                                  [](TSf2Riff& bank, const std::string&, TSf2RawData&) -> int {
                                      bank.AllSamples.push_back(std::make_unique<RSampleData>());
                                      throw std::bad_alloc();
                                  }};
    TSf2Riff bank;
    TSf2RawData raw;
    EXPECT_FALSE(RunBankReader(greedy, bank, "greedy.x", raw));
    EXPECT_EQ(bank.FileType, ftype::Unreadable);
    EXPECT_TRUE(bank.AllSamples.empty());
}

TEST(BankOpenFormats, GusAnd404BanksWithTheirTypes) {
    test::GusSample s;
    // Samples are 16-bit with the low byte first, so 10 00 20 00 must come back as 16 and 32.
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
    // One patch plus the closing record makes two headers.
    ASSERT_EQ(listed->PHDR.size(), 2u);
    EXPECT_EQ(NameFromField(listed->PHDR[0].achPresetName), "Patch");
}

TEST(BankOpenFormats, SfzSamplesLoadFromTheirWavFiles) {
    const std::string wav = test::TempPath("tone.wav");
    // This needs the sox program; without it the command returns nonzero and the test stops here.
    // The quotes keep a path with spaces in one piece.
    ASSERT_EQ(std::system(("sox -n -r 22050 -b 16 -c 1 '" + wav + "' synth 0.01 sine 440").c_str()),
              0);
    const std::string sfz = test::TempPath("tone.sfz");
    // Sample names are relative and must be found beside the .sfz file. The second one names a
    // file that is never written, which must not spoil the bank or its first sample.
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
    // GetWaveInfo supplies the size of the sample data in bytes and its position in the file, so
    // the loaded wave can be compared with the raw bytes.
    ASSERT_TRUE(GetWaveInfo(wav, fmt, size, pos));
    ASSERT_TRUE(ReadWholeFile(wav, bytes));
    const TWaveArr* wave = bank->AllSamples[0]->Wave();
    ASSERT_NE(wave, nullptr);
    // Each mono sample takes two bytes. This must hold before the memcmp, which reads size bytes
    // from the wave.
    ASSERT_EQ(wave->size(), size / 2);
    EXPECT_EQ(std::memcmp(wave->data(), bytes.data() + pos, size), 0);
    EXPECT_EQ(bank->AllSamples[1]->Wave(), nullptr); // offline: nothing to read
}

// Runs in three stages: a stub library that copies its input, a file without an archive header,
// and the real library if it can be loaded. The library names and decode program outlive the test,
// so each way out at the end of a stage must set them back.
TEST(BankOpenFormats, SfArkBanksReadTheirExtractedSoundFont) {
    SetSfArkLibNames(TONVALE_SFARK_SHIM, TONVALE_SFARK_STUB);
    SetSfArkDecodeProgram(TONVALE_SFARK_DECODE);
    test::Sf2Builder b;
    b.samples = {{"Sine", 0, 20, 4, 16}};
    b.instruments = {{"Inst", {test::Sf2Zone{{{gen::sampleID, 0}}}}}};
    b.presets = {{"Organ", 0, 0, {test::Sf2Zone{{{gen::instrument, 0}}}}}};
    const std::string archive = test::TempPath("Organ.sfArk");
    test::Bytes stubbed = test::SfArkHeader("Organ.sf2"); // the stub copies what follows
    const test::Bytes sf2 = b.Build();
    // The stub does no unpacking, so the plain SoundFont goes straight after the archive header.
    stubbed.insert(stubbed.end(), sf2.begin(), sf2.end());
    test::WriteFile(archive, stubbed);
    test::ScriptedUi ui;
    auto bank = TSf2Riff::Create(archive, true, false);
    EXPECT_EQ(bank->FileType, ftype::SfArk);
    // The bank now carries the name of the extracted SoundFont, which comes from the archive's
    // header, not the archive's own name.
    EXPECT_EQ(bank->FileName, test::TempPath("Organ.sf2"));
    ASSERT_EQ(bank->AllPresets.size(), 1u);
    EXPECT_EQ(bank->AllPresets[0]->PresetName, "Organ");
    RPresetData* preset = nullptr;
    EXPECT_TRUE(bank->GetRPresetData(0, 0, true, false, preset));
    // FileName ends in .sf2 by now, yet a reload must still report the bank as SfArk and find its
    // one preset again.
    bank->Reload();
    EXPECT_EQ(bank->FileType, ftype::SfArk);
    EXPECT_EQ(bank->AllPresets.size(), 1u);
    // The stub's output and the stub itself go before the names change, so that the last stage
    // loads the library anew.
    RemoveExtractedFiles();
    UnloadSfArkLib();

    // A file that is no archive is refused by its header before any library sees it.
    const std::string plain = test::TempPath("plain.sfArk");
    // These are valid SoundFont bytes under the wrong extension: the .sfArk reader must refuse
    // them rather than fall back to reading them as SF2.
    test::WriteFile(plain, sf2);
    EXPECT_EQ(TSf2Riff::Create(plain, true, false)->FileType, ftype::Unreadable);
    EXPECT_EQ(ui.Texts().back(), "Damaged or unsafe sfArk file: " + plain);

    // The real library on a real archive of the SoundFont.
    SetSfArkLibNames(TONVALE_SFARK_SHIM, "libsfark.so.0");
    if (!LoadSfArkLib()) {
        // GTEST_SKIP returns from the test, so the names have to be restored before it.
        SetSfArkLibNames("libtonvale_sfark_shim.so", "libsfark.so.0");
        SetSfArkDecodeProgram("");
        GTEST_SKIP() << "libsfark.so.0 cannot be loaded here";
    }
    const std::string real = test::TempPath("Real.sfArk");
    // The same SoundFont is packed for real this time, so the same single preset, "Organ", is
    // expected after unpacking.
    test::WriteFile(real, test::SfArkArchive(sf2, "Real.sf2"));
    if (__lsan_disable) __lsan_disable(); // the library keeps its work buffers
    auto opened = TSf2Riff::Create(real, true, false);
    // Leak checking resumes before the assertions; a failing ASSERT returns at once and would
    // otherwise leave it off for the tests that follow.
    if (__lsan_enable) __lsan_enable();
    EXPECT_EQ(opened->FileType, ftype::SfArk);
    ASSERT_EQ(opened->AllPresets.size(), 1u);
    EXPECT_EQ(opened->AllPresets[0]->PresetName, "Organ");
    RemoveExtractedFiles();
    UnloadSfArkLib();
    SetSfArkLibNames("libtonvale_sfark_shim.so", "libsfark.so.0");
    SetSfArkDecodeProgram("");
}

} // namespace
} // namespace tv
