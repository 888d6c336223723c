// Group files as banks: rows into presets copied from other banks, drum-kit rows, the boxes of
// missing sources, self-references, and where copied samples read their data.
#include "banks/group_file.h"
#include "banks/sample_data.h"
#include "tests/banks/bank_read.h"
#include "tests/banks/peer_tools.h"
#include "tests/banks/wav_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tv {
namespace {

using test::Sf2Builder;
using test::Sf2Zone;

// A stereo pair (left "Pad L", right "Pad R") in one instrument, and a mono sample in another;
// presets 0:0 (pair) and 0:3 (mono). The sample data count up from 1.
std::string SourceBank(const std::string& name) {
    // Samples are given by start and end position: 0 to 8, 10 to 18 and 20 to 30. With position i
    // holding the value i + 1, any copied wave shows where it was read from: "Pad R" must start
    // with 11 and "Mono" with 21.
    Sf2Builder b;
    b.samples = {{"Pad L", 0, 8, 0, 0, 22050, 60, 0, 1, smpl::Left},
                 {"Pad R", 10, 18, 0, 0, 22050, 60, 0, 0, smpl::Right},
                 {"Mono", 20, 30}};
    // "Lead" begins with a zone that names no sample, and its preset with one that names no
    // instrument. These are global zones, there to show that copying keeps them.
    b.instruments = {{"Pad", {Sf2Zone{{{gen::sampleID, 0}}}, Sf2Zone{{{gen::sampleID, 1}}}}},
                     {"Lead", {Sf2Zone{{{gen::pan, 100}}}, Sf2Zone{{{gen::sampleID, 2}}}}}};
    b.presets = {{"Pad", 0, 0, {Sf2Zone{{{gen::instrument, 0}}}}},
                 {"Lead",
                  3,
                  0,
                  {Sf2Zone{{{gen::reverbEffectsSend, 200}}}, Sf2Zone{{{gen::instrument, 1}}}}}};
    b.smplBytes = 80;
    test::Bytes file = b.Build();
    // Fill the sample data (they follow the "smpl" header) with 1, 2, 3 ...
    const std::string smpl = "smpl";
    // Adding 8 steps over the four letters of the id and the 4-byte size. The 80 bytes that follow
    // are 40 samples of 16 bits, written low byte first.
    auto at = std::search(file.begin(), file.end(), smpl.begin(), smpl.end()) + 8;
    for (int i = 0; i < 40; ++i) {
        at[2 * i] = static_cast<uint8_t>(i + 1);
        at[2 * i + 1] = 0;
    }
    const std::string path = test::TempPath(name);
    test::WriteFile(path, file);
    return path;
}

std::string GroupFile(const std::string& name, const std::string& text) {
    const std::string path = test::TempPath(name);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is handed out.
    std::ofstream(path) << text;
    return path;
}

TEST(GroupFile, RowsBecomePresetsWithCopiedInstrumentsAndSamples) {
    test::ScriptedUi ui;
    const std::string src = SourceBank("src.sf2");
    // A row reads program, file, quoted name, source bank and program, then volume in percent. The
    // second row leaves out the volume. In the [Bank 128] section the first number is an index
    // into the drum kits, not a program, and 20 lies beyond that list.
    const std::string grp =
        GroupFile("g.tvgrp", "[Bank 0]\n0=005|" + src + "|\"Warm pad\"|000:000|80\n1=006|" + src +
                                 "|\"Lead\"|000:003\n[Bank 128]\n0=002|" + src +
                                 "|\"Kit\"|000:003|100\n1=020|" + src + "|\"Bad\"|000:003|100\n");
    auto bank = TSf2Riff::Create(grp, true, false);
    EXPECT_TRUE(ui.shown.empty());
    ASSERT_EQ(bank->FileType, ftype::Group);
    EXPECT_EQ(bank->INAM, "g.tvgrp");
    ASSERT_EQ(bank->AllPresets.size(), 3u); // kit index 20 has no kit
    const RPresetData& pad = *bank->AllPresets[0];
    EXPECT_EQ(pad.PresetName, "Warm pad (src.sf2)");
    EXPECT_EQ(pad.Bank, 0);
    EXPECT_EQ(pad.Preset, 5);
    ASSERT_TRUE(pad.GroupData && pad.GroupData->Sf2Fil);
    EXPECT_FLOAT_EQ(pad.GroupData->Volume, 0.8f);
    // GroupData keeps the numbers in the source bank, 0:0, apart from the preset's own place in
    // the group, 0:5.
    EXPECT_EQ(pad.GroupData->Bnk, 0);
    EXPECT_EQ(pad.GroupData->Prst, 0);
    const RPresetData& lead = *bank->AllPresets[1];
    // A row without a volume plays at full level; 80 above became 0.8.
    EXPECT_FLOAT_EQ(lead.GroupData->Volume, 1.0f);
    ASSERT_EQ(lead.numLayers(), 2);
    // Layer 0 is the source preset's global layer, and its generators must be copied along with
    // the real layers.
    EXPECT_EQ(lead.Layers[0].Gens[gen::reverbEffectsSend].Amount, 200);
    // Kit row index 2 is program 7.
    const RPresetData& kit = *bank->AllPresets[2];
    EXPECT_EQ(kit.Bank, 128);
    EXPECT_EQ(kit.Preset, 7);
    EXPECT_EQ(kit.PresetName, "Kit (src.sf2)");

    // Each layer's instrument is copied into the group bank.
    ASSERT_EQ(bank->AllInsts.size(), 3u);
    const RInstData& padInst = *pad.Layers[1].Inst;
    EXPECT_EQ(padInst.Sf2, bank.get());
    // The generator still held the source bank's index when the layer was copied, so it has to be
    // renumbered to the copy's place in this bank. The same holds for the sampleID generator of
    // each split below.
    EXPECT_EQ(pad.Layers[1].Gens[gen::instrument].Amount, padInst.IIndx);
    ASSERT_EQ(padInst.numSplits(), 3);
    const RInstGenList& left = padInst.SplitIGENs[1];
    ASSERT_TRUE(left.Sample && left.LinkedSample);
    EXPECT_EQ(left.Gens[gen::sampleID].Amount, left.Sample->Indx);
    EXPECT_EQ(bank->AllSamples.at(left.Sample->Indx).get(), left.Sample);
    // The stereo pair points at the copies, never into the source bank.
    EXPECT_EQ(left.LinkedSample, padInst.SplitIGENs[2].Sample);
    EXPECT_EQ(left.Sample->SampleLink, left.LinkedSample);
    EXPECT_EQ(left.LinkedSample->SampleLink, left.Sample);
    // The left split already carries both samples, so the right one is marked to be skipped;
    // otherwise the right channel would sound twice.
    EXPECT_TRUE(padInst.SplitIGENs[2].Skip);

    // Copied samples read their data where they are in the source file.
    const TSf2Riff& source = *pad.GroupData->Sf2Fil;
    ASSERT_TRUE(left.Sample->sampleFile);
    EXPECT_EQ(left.Sample->sampleFile->sFilename, source.FileName);
    // The group bank has no sample data of its own. Each copy keeps the source's file name and the
    // position where its sample data start, and its start and end count from there.
    EXPECT_EQ(left.Sample->sampleFile->FPos, source.SampleFPos);
    EXPECT_EQ(left.Sample->sampleFile->SmplSize, 2);
    EXPECT_FALSE(left.Sample->sampleFile->IsStereo);
    ASSERT_TRUE(bank->GetRSampleDataWav(left.LinkedSample));
    // Positions 10 to 17 hold 11 to 18. Reading from the wrong base or the wrong half of the pair
    // would show other numbers.
    EXPECT_EQ(*left.LinkedSample->Wave(), (TWaveArr{11, 12, 13, 14, 15, 16, 17, 18}));
    RPresetData* pd = nullptr;
    ASSERT_TRUE(bank->GetRPresetData(0, 6, true, false, pd));
    // The test does not call GetRSampleDataWav for this sample, so its wave has to be loaded by
    // the time GetRPresetData returns. Position 20 holds 21, and 30 - 20 gives 10 values.
    const RSampleData* mono = pd->Layers[1].Inst->SplitIGENs[1].Sample;
    ASSERT_TRUE(mono && mono->Wave());
    EXPECT_EQ(mono->Wave()->front(), 21);
    EXPECT_EQ(mono->Wave()->size(), 10u);
}

TEST(GroupFile, OnePresetSourceStandsForTheProgramAsked) {
    test::ScriptedUi ui;
    Sf2Builder b;
    b.samples = {{"S", 0, 8}};
    b.instruments = {{"I", {Sf2Zone{{{gen::sampleID, 0}}}}}};
    b.presets = {{"Only", 0, 0, {Sf2Zone{{{gen::instrument, 0}}}}}};
    const std::string one = test::TempPath("one.sf2");
    test::WriteFile(one, b.Build());
    // The row asks for 000:040 and the source has nothing but 0:0. A bank with a single preset
    // supplies it for whatever number is asked, without a box; a bank with more presets asks, as
    // "000:009" does in the next test.
    auto bank = TSf2Riff::Create(
        GroupFile("one.tvgrp", "[Bank 0]\n0=040|" + one + "|\"Only\"|000:040|100\n"), false, false);
    ASSERT_EQ(bank->AllPresets.size(), 1u);
    EXPECT_EQ(bank->AllPresets[0]->PresetName, "Only (one.sf2)");
    EXPECT_TRUE(ui.shown.empty());
}

TEST(GroupFile, MissingSourcesAskAndAbortStops) {
    test::ScriptedUi ui;
    const std::string src = SourceBank("src2.sf2");
    const std::string gone = test::TempPath("gone.sf2");
    // Four rows: a missing file, a missing program in a good file, and two good rows. The good
    // rows come after the abort, so either one appearing as a preset would show that reading went
    // on.
    const std::string grp =
        GroupFile("m.tvgrp", "[Bank 0]\n0=000|" + gone + "|\"A\"|000:000|100\n1=001|" + src +
                                 "|\"B\"|000:009|100\n2=002|" + src + "|\"C\"|000:000|100\n3=003|" +
                                 src + "|\"D\"|000:000|100\n");
    // Answers are used in the order of the boxes: Ignore for the missing file, Abort for the
    // missing program.
    ui.Answer({mrIgnore, mrAbort});
    auto bank = TSf2Riff::Create(grp, false, false);
    EXPECT_EQ(bank->FileType, ftype::Group);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "Could not read SoundFont \"" + gone + "\".\nIgnore and continue or Abort?",
                  "Could not find Program 000:009 for Preset B (src2.sf2).\nIgnore and continue "
                  "or Abort?"}));
    EXPECT_EQ(ui.shown[0].buttons, unsigned{mbAbort | mbIgnore});
    // The ignored row still takes its place, as a "NOT FOUND" preset with one empty layer and no
    // source bank. The aborted row and those after it add nothing.
    ASSERT_EQ(bank->AllPresets.size(), 1u);
    const RPresetData& notFound = *bank->AllPresets[0];
    EXPECT_EQ(notFound.PresetName, "NOT FOUND");
    EXPECT_EQ(notFound.numLayers(), 1);
    EXPECT_FALSE(notFound.GroupData->Sf2Fil);
}

TEST(GroupFile, SelfReferencesAreUnreadableMembers) {
    test::ScriptedUi ui;
    const std::string self = test::TempPath("self.tvgrp");
    // The paths are worked out before any file exists, since a names b and b names a.
    const std::string a = test::TempPath("a.tvgrp");
    const std::string b = test::TempPath("b.tvgrp");
    GroupFile("self.tvgrp", "[Bank 0]\n0=000|" + self + "|\"Me\"|000:000|100\n");
    GroupFile("a.tvgrp", "[Bank 0]\n0=000|" + b + "|\"B\"|000:000|100\n");
    GroupFile("b.tvgrp", "[Bank 0]\n0=000|" + a + "|\"A\"|000:000|100\n");
    ui.Answer({mrIgnore, mrIgnore, mrIgnore, mrIgnore});
    // A group that lists itself must not be opened again, or it would recurse without end. It is
    // handled like an unreadable file, box included.
    auto direct = TSf2Riff::Create(self, false, false);
    EXPECT_EQ(direct->FileType, ftype::Group);
    ASSERT_EQ(direct->AllPresets.size(), 1u);
    EXPECT_EQ(direct->AllPresets[0]->PresetName, "NOT FOUND");
    auto viaOther = TSf2Riff::Create(a, false, false);
    EXPECT_EQ(viaOther->FileType, ftype::Group);
    // b opened with its member a refused: its 0:0 is an empty "NOT FOUND" preset.
    ASSERT_EQ(viaOther->AllPresets.size(), 1u);
    EXPECT_EQ(viaOther->AllPresets[0]->PresetName, "B (b.tvgrp)");
    EXPECT_EQ(viaOther->AllPresets[0]->numLayers(), 1);
    // The loop is cut one level down: a opens b, b is refused a and puts "NOT FOUND" in that
    // place, and a then copies this preset under its own row's name.
    EXPECT_EQ(viaOther->AllPresets[0]->GroupData->Sf2Fil->AllPresets[0]->PresetName, "NOT FOUND");
    EXPECT_EQ(ui.Texts().front(),
              "Could not read SoundFont \"" + self + "\".\nIgnore and continue or Abort?");
}

TEST(GroupFile, MissingOrDamagedGroupFiles) {
    test::ScriptedUi ui;
    ui.Answer({mrIgnore, mrIgnore});
    EXPECT_EQ(TSf2Riff::Create(test::TempPath("none.tvgrp"), false, false)->FileType,
              ftype::Unreadable);
    const std::string src = SourceBank("src3.sf2");
    // Programs "abc" and 300 are dropped without a preset. Row 2 names no file and row 3 has the
    // unusable program field "0", so both become "NOT FOUND". Row 4 is empty and ends the section:
    // row 5 is a good row, yet it yields no preset.
    auto bank = TSf2Riff::Create(GroupFile("bad.tvgrp", "[Bank 0]\n0=abc|" + src + "|x\n1=300|" +
                                                            src + "\n2=001\n3=002|" + src +
                                                            "|\"Short\"|0|oops\n4=\n5=007|" + src +
                                                            "|\"Never\"|000:000\n"),
                                 false, false);
    EXPECT_EQ(bank->FileType, ftype::Group);
    // Rows 0 and 1 have no valid program; rows 2 and 3 name nothing usable.
    ASSERT_EQ(bank->AllPresets.size(), 2u);
    EXPECT_EQ(bank->AllPresets[0]->PresetName, "NOT FOUND");
    EXPECT_EQ(bank->AllPresets[1]->PresetName, "NOT FOUND");
    // Counts the boxes of the whole test, including the attempt to open a group file that does not
    // exist.
    EXPECT_EQ(ui.shown.size(), 2u);
}

TEST(GroupFile, StereoWavMemberPlaysInterleavedFrames) {
    test::ScriptedUi ui;
    test::WavSpec w;
    w.channels = 2;
    w.bits = 8;
    // Unsigned 8-bit data with 128 as silence, left and right in turn. Widened to 16 bits, 129
    // becomes (129 - 128) * 256 = 256 and 127 becomes -256.
    w.data = {129, 127, 130, 126, 131, 125};
    const std::string wav = test::TempPath("pad.wav");
    test::WriteFile(wav, w.Build());
    auto bank = TSf2Riff::Create(
        GroupFile("w.tvgrp", "[Bank 0]\n0=000|" + wav + "|\"Pad\"|000:001|100\n"), false, false);
    ASSERT_EQ(bank->AllSamples.size(), 1u);
    RSampleData& s = *bank->AllSamples[0];
    EXPECT_EQ(s.SampleType, smpl::StereoInterleaved);
    // NumSamples counts frames, so six bytes in two channels are 3, while the loaded wave holds
    // six values.
    EXPECT_EQ(s.NumSamples, 3u);
    ASSERT_TRUE(s.sampleFile);
    EXPECT_EQ(s.sampleFile->SmplSize, 2);
    EXPECT_TRUE(s.sampleFile->IsStereo);
    ASSERT_TRUE(bank->GetRSampleDataWav(&s));
    EXPECT_EQ(*s.Wave(), (TWaveArr{256, -256, 512, -512, 768, -768}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST(GroupFile, TwoRowsOverTimGm6mb) {
    const std::string tim = test::TimGm6mbPath();
    if (tim.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    test::ScriptedUi ui;
    auto bank =
        TSf2Riff::Create(GroupFile("tim.tvgrp", "[Bank 0]\n0=000|" + tim +
                                                    "|\"Grand\"|000:000|100\n[Bank 128]\n0=002|" +
                                                    tim + "|\"Room\"|128:000|50\n"),
                         false, false);
    EXPECT_TRUE(ui.shown.empty());
    ASSERT_EQ(bank->AllPresets.size(), 2u);
    EXPECT_EQ(bank->AllPresets[0]->PresetName, "Grand (TimGM6mb.sf2)");
    // The preset sits at 128:007 because of its row index 2; the source kit it plays is 128:000.
    EXPECT_EQ(bank->GetPresetName(128, 7), "Room (TimGM6mb.sf2)");
    RPresetData* kit = nullptr;
    ASSERT_TRUE(bank->GetRPresetData(128, 7, true, false, kit));
    EXPECT_FLOAT_EQ(kit->GroupData->Volume, 0.5f);
    // Every copied sample holds the same values as the source bank's own.
    TSf2Riff& source = *kit->GroupData->Sf2Fil;
    RPresetData* sourceKit = nullptr;
    ASSERT_TRUE(source.GetRPresetData(128, 0, true, false, sourceKit));
    // Both presets were fetched first, each through its own bank, so the two waves were loaded
    // separately. Equal values show that the copy reads from the right place in the file.
    const RInstGenList& copied = kit->Layers[1].Inst->SplitIGENs[1];
    const RInstGenList& original = sourceKit->Layers[1].Inst->SplitIGENs[1];
    ASSERT_TRUE(copied.Sample->Wave() && original.Sample->Wave());
    EXPECT_EQ(*copied.Sample->Wave(), *original.Sample->Wave());
}

} // namespace
} // namespace tv
