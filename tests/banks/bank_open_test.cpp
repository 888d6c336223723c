// Opening any bank file by extension, opening to list presets, new files, and reading a bank
// again after its file changed.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "platform/log.h"
#include "tests/banks/bank_read.h"
#include "tests/banks/wav_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::Sf2Builder;
using test::Sf2Zone;

// Both presets use the same instrument and sample, at programs 0 and 1 of bank 0. Only the second
// name varies, so two files built here differ in a way a reload can be checked by.
Sf2Builder TwoPresets(const std::string& secondName) {
    Sf2Builder b;
    b.samples = {{"Sine", 0, 20, 4, 16}};
    b.instruments = {{"Inst", {Sf2Zone{{{gen::sampleID, 0}}}}}};
    b.presets = {{"First", 0, 0, {Sf2Zone{{{gen::instrument, 0}}}}},
                 {secondName, 1, 0, {Sf2Zone{{{gen::instrument, 0}}}}}};
    return b;
}

struct Captured {
    std::vector<std::string> lines;
    Captured() {
        // The callback holds this object's address, so a Captured must stay where it was made.
        SetLogCapture([this](const std::string& line) { lines.push_back(line); });
    }
    // Without this the log would call into a destroyed object. It clears the capture rather than
    // restoring an earlier one, so two of these cannot be nested.
    ~Captured() { SetLogCapture(nullptr); }
};

TEST(BankOpen, NameWithoutExtensionOpensTheSoundFont) {
    test::WriteFile(test::TempPath("song.sf2"), TwoPresets("Second").Build());
    auto bank = TSf2Riff::Create(test::TempPath("song"), true, false);
    EXPECT_EQ(bank->FileType, ftype::Sf2);
    EXPECT_TRUE(bank->FileName.ends_with("/song.sf2"));
    EXPECT_EQ(bank->AllPresets.size(), 2u);
    // A full open turns the raw headers into preset objects and does not keep them; opening just
    // to list does the reverse.
    EXPECT_TRUE(bank->PHDR.empty());
    EXPECT_GT(bank->FileAge0, 0);
}

TEST(BankOpen, UnknownExtensionShowsTheBoxAndLogsTheStack) {
    test::ScriptedUi ui;
    Captured log;
    // No such file is written: the extension alone decides, before anything is read.
    const std::string name = test::TempPath("notes.txt");
    auto bank = TSf2Riff::Create(name, false, false);
    EXPECT_EQ(bank->FileType, ftype::Unreadable);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Unknown file format: " + name}));
    EXPECT_FALSE(log.lines.empty()); // one line per frame
}

TEST(BankOpen, JustOpenKeepsTheRawHeadersOfEveryFormat) {
    const std::string sf2 = test::TempPath("list.sf2");
    test::WriteFile(sf2, TwoPresets("Second").Build());
    auto bank = TSf2Riff::Create(sf2, false, true);
    EXPECT_EQ(bank->FileType, ftype::Sf2);
    EXPECT_TRUE(bank->AllPresets.empty());
    // Two presets and the terminal record that ends a SoundFont's header list.
    ASSERT_EQ(bank->PHDR.size(), 3u);
    EXPECT_EQ(bank->GetPresetNamePHDR(0, 1), "Second");

    test::WavSpec w;
    w.data = test::Bytes(8, 0);
    const std::string wav = test::TempPath("list.wav");
    test::WriteFile(wav, w.Build());
    auto wavBank = TSf2Riff::Create(wav, false, true);
    // A WAV file has no preset headers of its own, yet it lists three presets and the same closing
    // "EOP" record.
    ASSERT_EQ(wavBank->PHDR.size(), 4u);
    EXPECT_EQ(wavBank->GetPresetNamePHDR(0, 2), "No Triggers");
    EXPECT_EQ(NameFromField(wavBank->PHDR[3].achPresetName), "EOP");
}

TEST(BankOpen, NewFileAndMissingFile) {
    // The last argument asks for a new bank, so the absent file is no error; without it the same
    // situation below gives Unreadable.
    auto fresh = TSf2Riff::Create(test::TempPath("new.sf2"), false, false, true);
    EXPECT_TRUE(fresh->newFile);
    EXPECT_EQ(fresh->FileType, ftype::Sf2);
    EXPECT_EQ(fresh->ISFT, "Tonvale Dalmik");
    auto missing = TSf2Riff::Create(test::TempPath("missing.sf2"), false, false);
    EXPECT_EQ(missing->FileType, ftype::Unreadable);
}

TEST(BankReload, RepointsTracksClearsSelectionsAndReadsTheNewFile) {
    const std::string path = test::TempPath("reload.sf2");
    test::WriteFile(path, TwoPresets("Second").Build());
    auto bank = TSf2Riff::Create(path, false, false);
    TSf2Riff other;
    // Reload replaces the bank's presets, so afterwards this pointer may be compared but not
    // followed.
    RPresetData* oldSecond = bank->AllPresets[1].get();

    TrackInfoRec& track = Song().TrackInfo[1];
    track.Progs.assign(3, TProgsRec{});
    track.Progs[0].Sf2 = bank.get();
    track.Progs[0].PPreset = oldSecond;
    // ArrPreset is the index by which a track finds its preset again: 1 leads to the new second
    // preset, while 5 lies beyond the two presets and ends as null.
    track.Progs[0].ArrPreset = 1;
    track.Progs[1].Sf2 = bank.get();
    track.Progs[1].PPreset = bank->AllPresets[0].get();
    track.Progs[1].ArrPreset = 5; // no longer in the file
    track.Progs[2].Sf2 = &other;
    track.Progs[2].PPreset = oldSecond; // another bank's entry is not this bank's business
    TBankSelection& sel = Selection();
    sel.SelectedPreset = oldSecond;
    sel.SelectedInstrument = bank->AllInsts[0].get();
    sel.SelectedSample = bank->AllSamples[0].get();

    // The same path gets new contents while the bank is still open.
    test::WriteFile(path, TwoPresets("Changed").Build());
    bank->Reload();
    EXPECT_EQ(bank->FileType, ftype::Sf2);
    EXPECT_TRUE(bank->Updated);
    EXPECT_TRUE(bank->FSS.IsOpen());
    ASSERT_EQ(bank->AllPresets.size(), 2u);
    EXPECT_EQ(track.Progs[0].PPreset, bank->AllPresets[1].get());
    EXPECT_EQ(track.Progs[0].PPreset->PresetName, "Changed");
    EXPECT_EQ(track.Progs[1].PPreset, nullptr);
    EXPECT_EQ(track.Progs[2].PPreset, oldSecond);
    // Unlike track entries, selections are not carried over to the new objects, even though the
    // same indexes still exist.
    EXPECT_EQ(sel.SelectedPreset, nullptr);
    EXPECT_EQ(sel.SelectedInstrument, nullptr);
    EXPECT_EQ(sel.SelectedSample, nullptr);
    // The song outlives this test, but the two banks its entries point to do not.
    track.Progs.clear();
}

TEST(BankReload, ABankWhoseFileWentAwayBecomesUnreadable) {
    const std::string path = test::TempPath("vanish.wav");
    test::WavSpec w;
    w.data = test::Bytes(8, 0);
    test::WriteFile(path, w.Build());
    auto bank = TSf2Riff::Create(path, false, false);
    ASSERT_EQ(bank->FileType, ftype::Wav);
    std::remove(path.c_str());
    bank->Reload();
    EXPECT_EQ(bank->FileType, ftype::Unreadable);
    // The presets read earlier must go too, not linger in a bank that can no longer load them.
    EXPECT_TRUE(bank->AllPresets.empty());
}

} // namespace
} // namespace tv
