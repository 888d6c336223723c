// Sample operations: pasting within a bank and between banks (reuse, copies that own their data,
// the record that reads the source's data, the stereo partner), deleting with the partner,
// renaming and asking who plays a sample.
#include "banks/sample_data.h"
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "banks/sf2_writer.h"
#include "banks/wav_import.h"
#include "banks/zone_references.h"
#include "tests/banks/bank_read.h"
#include "tests/banks/wav_fixture.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::ModelBank;

// Links the two samples in both directions and marks the channels. The links are plain pointers,
// so both samples must outlive their use, and nothing here adds them to a bank.
void MakePair(RSampleData& left, RSampleData& right) {
    left.SampleType = smpl::Left;
    right.SampleType = smpl::Right;
    left.SampleLink = &right;
    right.SampleLink = &left;
}

// Pastes a sample into the bank it already lies in, first allowing reuse and then asking for a new
// copy.
TEST(SampleOpsPaste, WithinOneBankReuseOrAnOwnCopy) {
    ModelBank m;
    RSampleData& s = m.AddSample(300, 10, 200);
    RSampleData* made = nullptr;
    // A false result means that no sample was added, which is not an error here: made points at
    // the sample to use, the source itself.
    EXPECT_FALSE(PasteSample(m.Bank(), m.Bank(), &s, false, false, made));
    EXPECT_EQ(made, &s);
    // The fourth argument demands a new sample even where an equal one exists.
    ASSERT_TRUE(PasteSample(m.Bank(), m.Bank(), &s, true, false, made));
    ASSERT_NE(made, &s);
    ASSERT_EQ(m.Bank().AllSamples.size(), 2u);
    // Indx is the position in AllSamples, so the copy appended behind the single source gets 1.
    EXPECT_EQ(made->Indx, 1);
    EXPECT_TRUE(made->Changed);
    EXPECT_TRUE(made->wChanged);
    // The copy holds its wave in memory and needs no record of a file to read from.
    EXPECT_FALSE(made->sampleFile);
    EXPECT_EQ(made->SName, s.SName);
    EXPECT_EQ(made->Endloop, 200u);
    ASSERT_NE(made->Wave(), nullptr);
    // The pointers must differ while the contents agree in the next check; a shared wave would let
    // an edit of one sample alter the other.
    EXPECT_NE(made->Wave(), s.Wave()); // its own data
    EXPECT_EQ(*made->Wave(), *s.Wave());
    EXPECT_TRUE(m.Bank().FChanged);
}

TEST(SampleOpsPaste, IdenticalSamplesAreReusedAndFullBanksRefuse) {
    ModelBank dest, source;
    dest.AddSample(50);
    // The match stands behind a sample of another length, so reuse has to come from comparing
    // contents and not from taking the first entry.
    RSampleData& same = dest.AddSample(80);
    source.AddSample(10);
    RSampleData& s = source.AddSample(80);
    RSampleData* made = nullptr;
    EXPECT_FALSE(PasteSample(dest.Bank(), source.Bank(), &s, false, false, made));
    EXPECT_EQ(made, &same);
    // This sample belongs to neither bank. made still holds &same from the call before, so the
    // null check shows that a refused paste resets it.
    RSampleData found;
    EXPECT_FALSE(PasteSample(dest.Bank(), source.Bank(), &found, true, false, made));
    EXPECT_EQ(made, nullptr); // not in the source bank
    // Default samples fill the bank up to the limit. The paste below asks for a new copy, so reuse
    // cannot hide the refusal, and the unchanged size shows that nothing was appended.
    while (dest.Bank().AllSamples.size() < kMaxBankSamples)
        dest.Bank().AllSamples.push_back(std::make_unique<RSampleData>());
    EXPECT_FALSE(PasteSample(dest.Bank(), source.Bank(), &s, true, false, made));
    EXPECT_EQ(dest.Bank().AllSamples.size(), kMaxBankSamples);
}

// When the source's wave is not in memory, the paste stores a sampleFile record (file, position,
// sample size) in the copy, and the data can be read later. The rows differ in how that position
// follows from the bank type.
TEST(SampleOpsPaste, ACopyFromAnotherBankReadsWhereTheSourceLies) {
    struct Case {
        const char* what;
        uint8_t type;
        // Expected byte position. For SoundFont it is SampleFPos plus two bytes per point, 1000 +
        // 2 * 64 = 1128; for the others FileOfs is already the position, 64.
        int64_t fpos;
        uint16_t smplSize;
    };
    // A SoundFont counts points after the sample data start; DLS, GigaSampler and 404 banks
    // count bytes.
    const Case cases[] = {{"SoundFont 2", ftype::Sf2, 1000 + 2 * 64, 2},
                          {"DLS", ftype::Dls, 64, 2},
                          {"GigaSampler 24-bit", ftype::Gig, 64, 3},
                          {"404", ftype::Bank404, 64, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelBank source(c.type), dest;
        source.Bank().FileName = "/banks/source.bank";
        // This start offset counts in the SoundFont row alone; the other rows expect 64 although
        // it is set for them too.
        source.Bank().SampleFPos = 1000;
        RSampleData& s = source.AddSample(20);
        // Without this the wave would still be in memory, and the test is about a source whose
        // data must be found in its file.
        s.FreeWave();
        s.FileOfs = 64;
        // The same size is set in all four rows, yet just the GigaSampler row expects 3 in the
        // record; the others expect 16-bit data, two bytes a point.
        s.SmplSize = 3;
        RSampleData* made = nullptr;
        ASSERT_TRUE(PasteSample(dest.Bank(), source.Bank(), &s, true, false, made));
        ASSERT_TRUE(made->sampleFile);
        EXPECT_EQ(made->sampleFile->FPos, c.fpos);
        EXPECT_EQ(made->sampleFile->sFilename, "/banks/source.bank");
        EXPECT_EQ(made->sampleFile->SmplSize, c.smplSize);
        EXPECT_FALSE(made->sampleFile->IsStereo);
        // Pasting records the place and leaves the wave unloaded.
        EXPECT_EQ(made->Wave(), nullptr);
    }
}

TEST(SampleOpsPaste, WaveEditsHeldInMemoryTravelWithTheCopy) {
    ModelBank source, dest;
    RSampleData& s = source.AddSample(40);
    // Marks the wave as edited, so the source file no longer holds what the sample plays. The copy
    // therefore takes the wave from memory, keeps the mark and gets no file record.
    s.wChanged = true;
    RSampleData* made = nullptr;
    ASSERT_TRUE(PasteSample(dest.Bank(), source.Bank(), &s, true, false, made));
    ASSERT_NE(made->Wave(), nullptr);
    EXPECT_EQ(*made->Wave(), *s.Wave());
    EXPECT_TRUE(made->wChanged);
    EXPECT_FALSE(made->sampleFile);
}

// The fifth argument asks for the stereo partner too. Three targets are tried: an empty bank, a
// bank that already holds an equal right sample, and the source bank itself.
TEST(SampleOpsPaste, TheStereoPartnerComesAlongOrIsReused) {
    ModelBank source;
    source.AddSample(5); // banks of two samples or fewer are not searched for pairs
    RSampleData& l = source.AddSample(30);
    // The lengths 30 and 31 differ, so the two channels cannot be mistaken for each other when a
    // match is sought.
    RSampleData& r = source.AddSample(31);
    l.SName = "Str L";
    r.SName = "Str R";
    MakePair(l, r);

    ModelBank dest;
    RSampleData* made = nullptr;
    ASSERT_TRUE(PasteSample(dest.Bank(), source.Bank(), &l, true, true, made));
    ASSERT_EQ(dest.Bank().AllSamples.size(), 2u);
    // The partner is appended straight after the requested sample, which takes slot 0 here.
    RSampleData* partner = dest.Bank().AllSamples[1].get();
    EXPECT_EQ(made->SampleLink, partner);
    EXPECT_EQ(partner->SampleLink, made);
    EXPECT_EQ(partner->SName, "Str R");
    EXPECT_EQ(partner->SampleType, smpl::Right);

    // An identical unlinked right sample in the target is taken as the partner.
    ModelBank reuse;
    reuse.AddSample(1);
    RSampleData& lone = reuse.AddSample(31);
    lone.SName = "Str R";
    lone.SampleType = smpl::Right;
    ASSERT_TRUE(PasteSample(reuse.Bank(), source.Bank(), &l, true, true, made));
    // The filler, the reused right sample and the new left one make three; a copied partner would
    // have made four.
    EXPECT_EQ(reuse.Bank().AllSamples.size(), 3u);
    EXPECT_EQ(made->SampleLink, &lone);
    EXPECT_EQ(lone.SampleLink, made);

    // A copy within one bank gets a partner of its own: the source pair stays as it was.
    ASSERT_TRUE(PasteSample(source.Bank(), source.Bank(), &l, true, true, made));
    // Three samples were there before, so the new left one lies at index 3 and its partner at 4.
    ASSERT_EQ(source.Bank().AllSamples.size(), 5u);
    EXPECT_EQ(l.SampleLink, &r);
    EXPECT_EQ(r.SampleLink, &l);
    EXPECT_EQ(made->SampleLink, source.Bank().AllSamples[4].get());
    EXPECT_EQ(source.Bank().AllSamples[4]->SampleLink, made);
}

// Follows 24-bit stereo data from a WAV import through a paste and a save to a SoundFont read back
// from disk. The values must equal a direct conversion of the WAV bytes to 16 bits.
TEST(SampleOpsPaste, AnImported24BitStereoSamplePlaysTheSameValuesAfterASave) {
    test::ScriptedUi ui;
    test::WavSpec spec;
    spec.channels = 2;
    spec.bits = 24;
    spec.rate = 32000;
    for (int f = 0; f < 500; ++f)
        for (int c = 0; c < 2; ++c) {
            // The channels run in opposite directions, so swapped or mixed channels show up. Frame
            // 0 gives -2000000 on the left and 2000077 on the right; frame 499 gives 2491000 and
            // -2490923, all within 24 bits.
            const int32_t v = (c ? -1 : 1) * (f * 9000 - 2000000) + c * 77;
            // WAV data is little-endian, so the lowest of the three bytes goes first.
            for (int b = 0; b < 3; ++b)
                spec.data.push_back(static_cast<uint8_t>(v >> (8 * b)));
        }
    const std::string wav = test::TempPath("Pad C4.wav");
    test::WriteFile(wav, spec.Build());
    ModelBank imported;
    RSampleData *left = nullptr, *right = nullptr;
    // The result counts the samples made, one for each channel.
    ASSERT_EQ(ImportWavSample(imported.Bank(), wav, left, right), 2);
    std::vector<int16_t> expectL, expectR;
    for (int f = 0; f < 500; ++f) {
        // A frame takes six bytes: the left value starts at f * 6 and the right one three bytes
        // later.
        expectL.push_back(Wave24To16(&spec.data[size_t(f) * 6]));
        expectR.push_back(Wave24To16(&spec.data[size_t(f) * 6 + 3]));
    }

    ModelBank dest;
    // Puts another sample in front, so the pasted pair lands at 1 and 2 and its data does not
    // begin the saved sample chunk.
    dest.AddSample(10);
    RSampleData* made = nullptr;
    ASSERT_TRUE(PasteSample(dest.Bank(), imported.Bank(), left, true, true, made));
    ASSERT_EQ(dest.Bank().AllSamples.size(), 3u);
    ASSERT_TRUE(made->sampleFile);
    // The record gives the size of a whole stereo frame, 2 channels * 3 bytes, and not of one
    // channel's value.
    EXPECT_EQ(made->sampleFile->SmplSize, 6);
    EXPECT_TRUE(made->sampleFile->IsStereo);

    const std::string sf2 = test::TempPath("pasted.sf2");
    std::string name = sf2;
    bool snapshot = false;
    dest.Bank().FileName = sf2;
    ASSERT_EQ(SaveSoundFont(dest.Bank(), name, false, true, false, false, snapshot), 0);
    TSf2Riff back;
    TSf2RawData raw;
    ASSERT_TRUE(ReadSf2(back, sf2, raw));
    BuildPresets(back, raw);
    ASSERT_EQ(back.AllSamples.size(), 3u);
    for (int i : {1, 2}) {
        RSampleData& s = *back.AllSamples[size_t(i)];
        ASSERT_TRUE(back.GetRSampleDataWav(&s));
        // The expected channel is chosen by the type read back, so the check does not depend on
        // which of the two was saved first.
        EXPECT_EQ(*s.Wave(), s.SampleType == smpl::Left ? expectL : expectR) << s.SName;
    }
    EXPECT_EQ(back.AllSamples[1]->SName, "Pad C4l");
    // The note in the file name sets the key: C4 counts as 72 here, which makes key 60 a C3.
    EXPECT_EQ(back.AllSamples[1]->OriginalKey, 72);
}

// Deletes the left sample of a pair in the middle of a bank of four and checks the partner, the
// indexes and the generators that refer to them.
TEST(SampleOpsDelete, APartnerGoesAlongUnlessItIsPlayed) {
    struct Case {
        const char* what;
        bool partnerPlayed;
        bool pack;
        int result;
        // Length of AllSamples afterwards. Without packing the emptied slots still count, so it
        // stays 4.
        size_t left;
    };
    const Case cases[] = {{"unused partner, packed", false, true, 2, 2},
                          {"unused partner, slots kept", false, false, 2, 4},
                          {"played partner", true, true, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelBank m;
        RSampleData& first = m.AddSample(5);
        RSampleData& l = m.AddSample(5);
        RSampleData& r = m.AddSample(5);
        RSampleData& last = m.AddSample(5);
        MakePair(l, r);
        RInstData& inst = m.AddInstrument();
        // The amount of sampleID repeats the sample's index, 3. Split 0 is the global one, so this
        // split is SplitIGENs[1].
        ModelBank::AddSplit(inst, &last, {{gen::sampleID, 3}});
        if (c.partnerPlayed) ModelBank::AddSplit(inst, &r, {{gen::sampleID, 2}});
        EXPECT_EQ(DeleteSample(m.Bank(), &l, c.pack), c.result);
        EXPECT_EQ(m.Bank().AllSamples.size(), c.left);
        EXPECT_TRUE(m.Bank().FChanged);
        if (c.partnerPlayed) {
            // A partner that an instrument still plays stays in the bank as a mono sample, with
            // its link cleared so that it does not point at the deleted one.
            EXPECT_EQ(r.SampleType, smpl::Mono);
            EXPECT_EQ(r.SampleLink, nullptr);
            EXPECT_EQ(r.Indx, 1);
            EXPECT_EQ(inst.SplitIGENs[2].Gens[gen::sampleID].Amount, 1);
        }
        if (c.pack) {
            // Packing moves later samples down and must renumber the generators with them: last
            // goes from 3 to 1 when two samples go, and from 3 to 2 when the partner stays.
            EXPECT_EQ(last.Indx, m.Bank().AllSamples.size() - 1);
            EXPECT_EQ(inst.SplitIGENs[1].Gens[gen::sampleID].Amount, last.Indx);
        } else {
            // With slots kept, the deleted entries become null and later samples keep their
            // indexes, so code that walks the list must expect null entries.
            EXPECT_EQ(m.Bank().AllSamples[1], nullptr);
            EXPECT_EQ(m.Bank().AllSamples[2], nullptr);
        }
        EXPECT_EQ(first.Indx, 0);
        ModelBank other;
        RSampleData& foreign = other.AddSample(5);
        // A sample that is not in the given bank deletes nothing, and the result is 0.
        EXPECT_EQ(DeleteSample(m.Bank(), &foreign, true), 0);
    }
}

TEST(SampleOpsDelete, ZonesAndSelectionForgetADeletedSample) {
    ModelBank m;
    RSampleData& s = m.AddSample(5);
    RInstData& inst = m.AddInstrument();
    ModelBank::AddSplit(inst, &s, {{gen::sampleID, 0}});
    Selection().SelectedSample = &s;
    // The sample asked for is deleted even though a split plays it; being played protects a
    // partner only.
    EXPECT_EQ(DeleteSample(m.Bank(), &s, false), 1);
    EXPECT_EQ(inst.SplitIGENs[1].Sample, nullptr);
    EXPECT_FALSE(inst.SplitIGENs[1].Gens[gen::sampleID].Set);
    // The split itself stays in the instrument, without a sample and marked to be skipped.
    EXPECT_EQ(inst.SplitIGENs[1].Skip, 1);
    // The selection is shared by the whole program and holds a plain pointer, which would dangle
    // if the deletion left it alone.
    EXPECT_EQ(Selection().SelectedSample, nullptr);
}

TEST(SampleOpsQueries, UsersNamesAndIdentity) {
    ModelBank m;
    RSampleData& a = m.AddSample(20);
    RSampleData& b = m.AddSample(20);
    RInstData& i0 = m.AddInstrument();
    RInstData& i1 = m.AddInstrument();
    // The splits are added to i1 before i0, so the expected order of users below is that of the
    // bank and not that of the calls.
    ModelBank::AddSplit(i1, &a);
    ModelBank::AddSplit(i0, &a);
    i0.SplitIGENs[0].Sample = &b; // a global split does not count
    std::vector<RInstData*> users;
    EXPECT_EQ(GetInstrumentsForSample(m.Bank(), &a, users), 2);
    EXPECT_EQ(users, (std::vector<RInstData*>{&i0, &i1}));
    // The vector still holds two users from the call before; the query must clear it and not
    // append.
    EXPECT_EQ(GetInstrumentsForSample(m.Bank(), &b, users), 0);
    EXPECT_TRUE(users.empty());
    EXPECT_TRUE(SampleInUse(m.Bank(), &a));
    EXPECT_FALSE(SampleInUse(m.Bank(), &b));

    ChangeSampleName(m.Bank(), &b, "A name of more than twenty characters");
    // A SoundFont name field has room for 20 characters, and the cut falls just after the space
    // that follows "than".
    EXPECT_EQ(b.SName, "A name of more than ");
    EXPECT_TRUE(b.Changed);
    EXPECT_TRUE(m.Bank().FChanged);
    RSampleData loose;
    ChangeSampleName(m.Bank(), &loose, "x");
    EXPECT_EQ(loose.SName, "");

    // Identity needs A's data loaded.
    b.SName = a.SName;
    EXPECT_TRUE(SamplesIdentical(m.Bank(), &a, &b));
    // One differing field is enough to make the samples unequal although names and waves agree.
    b.Correction = 3;
    EXPECT_FALSE(SamplesIdentical(m.Bank(), &a, &b));
    // Puts the field back, so the last check fails for the missing wave alone.
    b.Correction = 0;
    a.FreeWave();
    EXPECT_FALSE(SamplesIdentical(m.Bank(), &a, &b));
}

} // namespace
} // namespace tv
