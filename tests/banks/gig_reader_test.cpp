// The GigaSampler reader on small hand-built files: result codes, version-2 and version-3
// dimension definitions and ranges, stereo and keyboard dimensions, splits and generators, and
// the bounds that keep damaged files from growing the tables.
#include "banks/gig_reader.h"
#include "platform/log.h"
#include "tests/banks/bank_read.h"
#include "tests/support/dls_builder.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using namespace test;

// Chunks go out in a fixed order: version, instrument list "lins", wave pool "wvpl", then the
// extras. Regions therefore name waves by pool index before the reader has met those waves, and
// with no extras the last bytes of the file belong to the last wave, which the cut-short test
// relies on.
Bytes Gig(bool v3, const std::vector<Bytes>& instruments, const std::vector<Bytes>& waves,
          const std::vector<Bytes>& extra = {}) {
    std::vector<Bytes> chunks = {GigVers(v3), List("lins", instruments), List("wvpl", waves)};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    return DlsForm(chunks);
}

// The data are 24 zero bytes, so the length a test expects follows from the format: 12 frames for
// 16-bit mono, 6 for 16-bit stereo. The bytes in extra become further chunks of the wave, such as
// a "wsmp" or "ewav".
Bytes Wave(const std::string& name, uint16_t channels = 1, uint16_t bits = 16,
           const std::vector<Bytes>& extra = {}) {
    return WaveList(name, channels, bits, Bytes(24, 0), extra);
}

// A region of dimension regions, each with the given 3ewa words (or defaults).
Bytes DimRegion(bool v3, uint8_t keyLo, uint8_t keyHi, const std::vector<GigDim>& dims,
                const std::vector<uint32_t>& waves,
                const std::vector<std::vector<std::pair<int, uint32_t>>>& words = {},
                const std::vector<Bytes>& wsmps = {}) {
    std::vector<Bytes> ewls;
    // One articulation list is built per wave index, in the same order, so entry i of waves, words
    // and wsmps describe the same dimension region. Shorter words or wsmps vectors are allowed: a
    // missing entry means an empty word list and a "wsmp" with root key 60.
    for (size_t i = 0; i < waves.size(); ++i)
        ewls.push_back(
            Ewl(Ewa3(i < words.size() ? words[i] : std::vector<std::pair<int, uint32_t>>{}, v3),
                i < wsmps.size() ? wsmps[i] : Wsmp(60)));
    return GigRegion(keyLo, keyHi, Lnk3(dims, waves, v3), ewls);
}

// Upper limits of slots 0..3 (word 35) and 4..7 (word 36) of a version-3 "3ewa".
std::pair<int, uint32_t> Limits(uint8_t s0, uint8_t s1 = 0, uint8_t s2 = 0, uint8_t s3 = 0) {
    // Each slot takes one byte, slot 0 lowest, so Limits(63) is the pair {35, 63}. The cast
    // matters for the top byte: a value of 128 or more shifted by 24 as a plain int would run into
    // the sign bit.
    return {35, s0 | (s1 << 8) | (s2 << 16) | (static_cast<uint32_t>(s3) << 24)};
}

// Goes through a real file because the reader takes a path. The name is a parameter since the bank
// title is derived from it when the file carries none; the return value is the reader's result
// code, 0 for success.
int ReadGig(TSf2Riff& bank, const Bytes& bytes, const std::string& name = "t.gig") {
    const std::string path = TempPath(name);
    WriteFile(path, bytes);
    return TGIGAFile().ReadFile(bank, path);
}

// Indexes with at(), so a wrong count in the reader throws and fails the test instead of reading
// past the table. Split 0 holds no wave; the zones of the file start at split 1, which is why the
// expected numSplits() is one more than the number of zones.
const RInstGenList& Split(const TSf2Riff& bank, size_t inst, size_t split) {
    return bank.AllInsts.at(inst)->SplitIGENs.at(split);
}

TEST(GigReader, ResultCodes) {
    const Bytes good =
        Gig(true, {InstrumentList("I", 0, 0, {DimRegion(true, 0, 127, {}, {0})})}, {Wave("W")});
    Bytes rifx = good;
    // Turns "RIFF" into "XIFF" and leaves the rest valid, so the id check alone decides the
    // result.
    rifx[0] = 'X';
    // The codes tell the failures apart: -4 for a file that is not RIFF, -3 for a RIFF header that
    // ends early (6 of its 8 leading bytes), and -2 for a known chunk whose size is wrong, be it
    // in the wave pool or in an instrument.
    struct Row {
        const char* name;
        Bytes file;
        int code;
    } rows[] = {
        {"a valid file", good, 0},
        {"no RIFF id", rifx, -4},
        {"header cut short", Bytes(good.begin(), good.begin() + 6), -3},
        {"fmt of 20 bytes", Gig(true, {}, {List("wave", {Chunk("fmt ", Bytes(20, 0))})}), -2},
        {"insh of 10 bytes", Gig(true, {List("ins ", {Chunk("insh", Bytes(10, 0))})}, {}), -2},
    };
    for (const Row& row : rows) {
        // A fresh bank for each row keeps what one damaged file left behind from affecting the
        // next.
        TSf2Riff bank;
        EXPECT_EQ(ReadGig(bank, row.file), row.code) << row.name;
    }
    TSf2Riff bank;
    // A file that cannot be opened shares -4 with a file that has no RIFF id, so callers cannot
    // tell the two apart by the code.
    EXPECT_EQ(TGIGAFile().ReadFile(bank, TempPath("missing.gig")), -4);
}

TEST(GigReader, AFileCutShortKeepsWhatItHas) {
    const Bytes good =
        Gig(true, {InstrumentList("I", 0, 0, {DimRegion(true, 0, 127, {}, {0})})}, {Wave("W")});
    TSf2Riff bank;
    // The cut leaves the sizes in the headers too large for the bytes present. The reader has to
    // clamp to the end of the file and still report success: 14 bytes at 2 bytes a frame give 7
    // frames instead of 12.
    ASSERT_EQ(ReadGig(bank, Bytes(good.begin(), good.end() - 10)), 0);
    ASSERT_EQ(bank.AllSamples.size(), 1u);
    EXPECT_EQ(bank.AllSamples[0]->NumSamples, 7u); // 14 of the 24 data bytes are left
    EXPECT_EQ(bank.FileType, ftype::Gig);
}

TEST(GigReader, DefaultNamesAndEmptyInstruments) {
    const Bytes file = Gig(true,
                           {InstrumentList("Empty", 0, 0, {}),
                            InstrumentList("A", 0, 1, {DimRegion(true, 0, 127, {}, {0})}),
                            InstrumentList("B", 0, 2, {DimRegion(true, 0, 127, {}, {0})})},
                           {Wave("W")});
    TSf2Riff bank;
    // The file name is passed here because the title "Grand" must come from it, with the folder
    // and the extension removed.
    ASSERT_EQ(ReadGig(bank, file, "Grand.gig"), 0);
    EXPECT_EQ(bank.IPRD, "GigaSampler");
    EXPECT_EQ(bank.INAM, "Grand");
    // "Empty" has no regions and gets no preset, so the tables close up: "B" is third in the file
    // but has index 1 afterwards.
    ASSERT_EQ(bank.AllPresets.size(), 2u);
    EXPECT_EQ(bank.AllPresets[0]->PresetName, "A");
    EXPECT_EQ(bank.AllPresets[1]->PresetName, "B");
    // A layer refers to its instrument twice, by pointer and by the amount of its instrument
    // generator. Both must follow the closed-up numbering; an index taken from the file order
    // would be 2 here and point past the table.
    EXPECT_EQ(bank.AllPresets[1]->Layers.at(1).Inst, bank.AllInsts[1].get());
    EXPECT_EQ(bank.AllPresets[1]->Layers.at(1).Gens[gen::instrument].Amount, 1);
    EXPECT_EQ(bank.AllInsts[1]->IIndx, 1);
}

TEST(GigReader, VersionsReadFiveOrEightDefinitions) {
    // Version 3: a velocity dimension in the last of eight slots.
    const std::vector<GigDim> eighth = {{}, {}, {}, {}, {}, {}, {}, {130, 1, 2}};
    TSf2Riff v3;
    ASSERT_EQ(ReadGig(v3, Gig(true,
                              {InstrumentList("I", 0, 0,
                                              {DimRegion(true, 0, 127, eighth, {0, 0},
                                                         {{{35, 0}, {36, 63u << 24}},
                                                          {{35, 0}, {36, 127u << 24}}})})},
                              {Wave("W")})),
              0);
    // The empty slots must not multiply the zones: one dimension with two zones gives splits 1 and
    // 2 after split 0.
    ASSERT_EQ(v3.AllInsts.at(0)->numSplits(), 3);
    EXPECT_EQ(Split(v3, 0, 2).GigaDims[7].dimtype, 130);
    EXPECT_EQ(Split(v3, 0, 2).GigaDims[7].level, 2);
    // Slot 7 has its upper limit in the top byte of word 36. The first zone ends at 63, so the
    // second starts at 64 and runs to its own limit of 127.
    EXPECT_EQ(Split(v3, 0, 2).Gens[gen::velRange].Amount, MakeRange(64, 127));

    // Version 2: five slots, and the velocity limit from word 31.
    TSf2Riff v2;
    ASSERT_EQ(
        ReadGig(v2, Gig(false,
                        {InstrumentList("I", 0, 0,
                                        {DimRegion(false, 0, 127, {{}, {}, {}, {}, {130, 1, 2}},
                                                   {0, 0}, {{{31, 50}}, {{31, 127}}})})},
                        {Wave("W")})),
        0);
    ASSERT_EQ(v2.AllInsts.at(0)->numSplits(), 3);
    EXPECT_EQ(Split(v2, 0, 1).GigaDims[4].dimtype, 130);
    // Only upper limits are stored. The first zone starts at 0 and ends at 50; the next one begins
    // at 50 + 1 = 51.
    EXPECT_EQ(Split(v2, 0, 1).Gens[gen::velRange].Amount, MakeRange(0, 50));
    EXPECT_EQ(Split(v2, 0, 2).Gens[gen::velRange].Amount, MakeRange(51, 127));
}

TEST(GigReader, Version2ControllerZonesDivideTheRange) {
    const Bytes file = Gig(
        false, {InstrumentList("I", 0, 0, {DimRegion(false, 0, 127, {{1, 2, 4}}, {0, 0, 0, 0})})},
        {Wave("W")});
    TSf2Riff bank;
    ASSERT_EQ(ReadGig(bank, file), 0);
    ASSERT_EQ(bank.AllInsts.at(0)->numSplits(), 5);
    // No limits are stored for this dimension, so four zones share 0 to 127 evenly. The upper ends
    // step by 32, giving 32, 64 and 96, and the last stops at 127 where a further step would reach
    // 128. The first zone thus holds 33 values and the last 31.
    const std::pair<int, int> ranges[] = {{0, 32}, {33, 64}, {65, 96}, {97, 127}};
    for (int z = 0; z < 4; ++z) {
        EXPECT_EQ(Split(bank, 0, z + 1).GigaDims[0].lo, ranges[z].first) << z;
        EXPECT_EQ(Split(bank, 0, z + 1).GigaDims[0].hi, ranges[z].second) << z;
    }
    EXPECT_EQ(bank.AllPresets[0]->hasGigaDims, gigflag::ModWheel);
    // The wheel dimension is both present and switched on by default, unlike the dimensions in
    // RoundRobinAndAftertouchAreOfferedButNotUsed.
    EXPECT_EQ(bank.AllPresets[0]->useGigaDims, gigflag::ModWheel);
}

TEST(GigReader, Version3ZonesBeyondTheStatedCountAreSkipped) {
    const Bytes file =
        Gig(true,
            {InstrumentList("I", 0, 0,
                            {DimRegion(true, 0, 127, {{130, 2, 3}}, {0, 0, 0, 0},
                                       {{Limits(40)}, {Limits(90)}, {Limits(127)}, {Limits(0)}})})},
            {Wave("W")});
    TSf2Riff bank;
    ASSERT_EQ(ReadGig(bank, file), 0);
    // Two bits make room for four dimension regions, but the definition states three zones. The
    // fourth region, with its limit of 0, must not become a split: three zones plus split 0 make
    // four.
    ASSERT_EQ(bank.AllInsts.at(0)->numSplits(), 4);
    EXPECT_EQ(Split(bank, 0, 1).Gens[gen::velRange].Amount, MakeRange(0, 40));
    EXPECT_EQ(Split(bank, 0, 2).Gens[gen::velRange].Amount, MakeRange(41, 90));
    EXPECT_EQ(Split(bank, 0, 3).Gens[gen::velRange].Amount, MakeRange(91, 127));
}

TEST(GigReader, StereoChannelDimensionHalvesTheSplits) {
    // The same pan word gives a pan of 159 on a mono wave in ArticulationGenerators. It is set on
    // both channel zones here to show that it is dropped for a stereo wave.
    const std::pair<int, uint32_t> pan = {27, 20u << 8};
    const Bytes file = Gig(true,
                           {InstrumentList("I", 0, 0,
                                           {DimRegion(true, 0, 127, {{128, 1, 2}}, {0, 0},
                                                      {{pan, Limits(63)}, {pan, Limits(127)}})})},
                           {Wave("St", 2, 16)});
    TSf2Riff bank;
    ASSERT_EQ(ReadGig(bank, file), 0);
    // Both channel zones name the same two-channel wave. One split already plays both channels, so
    // keeping the second would sound the wave twice.
    ASSERT_EQ(bank.AllInsts.at(0)->numSplits(), 2);
    EXPECT_FALSE(Split(bank, 0, 1).Gens[gen::pan].Set);
    const RSampleData& s = *bank.AllSamples.at(0);
    EXPECT_EQ(s.SampleType, smpl::StereoInterleaved);
    EXPECT_EQ(s.NumSamples, 6u); // 24 bytes of 16-bit frames, two channels
    EXPECT_EQ(s.SmplSize, 2);
}

TEST(GigReader, KeyboardDimensionTakesTheDimensionKeyRange) {
    const Bytes file =
        Gig(true,
            {InstrumentList("I", 0, 0, {DimRegion(true, 40, 100, {{133, 2, 4}}, {0, 0, 0, 0})},
                            {List("lart", {Ewg3(24, 27)})})},
            {Wave("W")});
    TSf2Riff bank;
    ASSERT_EQ(ReadGig(bank, file), 0);
    ASSERT_EQ(bank.AllInsts.at(0)->numSplits(), 5);
    // The "lart" list gives the keys 24 to 27 for choosing a zone, and four zones over four keys
    // leave one key each: zone z starts at 24 + z. Dividing the whole keyboard instead would start
    // the second zone far higher.
    for (int z = 0; z < 4; ++z)
        EXPECT_EQ(Split(bank, 0, z + 1).GigaDims[0].lo, 24 + z) << z;
    const RPresetData& p = *bank.AllPresets[0];
    EXPECT_EQ(p.DimKeyboard_lo, 24);
    EXPECT_EQ(p.DimKeyboard_hi, 27);
    // The current key starts at the low end, so a zone is selected before any switching key has
    // been pressed.
    EXPECT_EQ(p.DimKeyboard_now, 24);
    EXPECT_EQ(p.hasGigaDims, gigflag::Keyboard);
    // The keys that choose a zone do not replace the keys that play: the region's own range of 40
    // to 100 stays on the split.
    EXPECT_EQ(Split(bank, 0, 1).Gens[gen::keyRange].Amount, MakeRange(40, 100));
}

TEST(GigReader, RoundRobinAndAftertouchAreOfferedButNotUsed) {
    const Bytes file =
        Gig(true,
            {InstrumentList("I", 0, 0,
                            {DimRegion(true, 0, 127, {{134, 1, 2}, {131, 1, 2}}, {0, 0, 0, 0})})},
            {Wave("W")});
    TSf2Riff bank;
    ASSERT_EQ(ReadGig(bank, file), 0);
    // Two dimensions of one bit each give four dimension regions, and each one sets its own flag.
    // The use mask stays 0, so the user has to turn them on.
    EXPECT_EQ(bank.AllPresets[0]->hasGigaDims, gigflag::RoundRobin | gigflag::ChannelAftertouch);
    EXPECT_EQ(bank.AllPresets[0]->useGigaDims, 0);
}

TEST(GigReader, ArticulationGenerators) {
    // Sustain levels are held in the high 16 bits in tenths of a percent and become centibels of
    // attenuation, 200 * log10(1000 / level). For 500 that is 60.2, written as 60; for 100 it is
    // 200. A level of 0 has no logarithm and takes 1440 instead, and full level needs no
    // generator.
    struct Row {
        const char* name;
        // Pairs of word index and value. Envelope times keep their amount in the high 16 bits, so
        // 600u << 16 reads back as 600, and the negative release time checks that the sign
        // survives.
        std::vector<std::pair<int, uint32_t>> words;
        int gen;
        // False means that the generator must be left unset, not set to 0. Attack leaves out a
        // zero time, while a sustain of 0 must be written.
        bool set;
        // Pan fits steps of 500 / 63: a byte of 20 gives 158.7, rounded to 159, and a byte of 100
        // stands 37 steps to the other side, 293.7, so -294. The cutoff of 13508 is in absolute
        // cents, 8.176 Hz * 2^(13508 / 1200), or about 20 kHz.
        int16_t amount;
    } rows[] = {
        {"sustain 100 % writes none", {{9, 1000u << 16}}, gen::sustainVolEnv, false, 0},
        {"sustain 0 is 1440", {{9, 0}}, gen::sustainVolEnv, true, 1440},
        {"sustain 50 %", {{9, 500u << 16}}, gen::sustainVolEnv, true, 60},
        {"release always",
         {{10, static_cast<uint32_t>(-1200 * 65536)}},
         gen::releaseVolEnv,
         true,
         -1200},
        {"attack of 0 writes none", {{7, 0}}, gen::attackVolEnv, false, 0},
        {"attack", {{7, 600u << 16}}, gen::attackVolEnv, true, 600},
        {"pan right", {{27, 20u << 8}}, gen::pan, true, 159},
        {"pan left", {{27, 100u << 8}}, gen::pan, true, -294},
        {"no scale tuning", {{27, 1}}, gen::scaleTuning, true, 0},
        {"filter cutoff", {{33, 255}}, gen::initialFilterFc, true, 13508},
        {"modulation envelope to pitch", {{29, 7}}, gen::modEnvToPitch, true, 7},
        {"modulation envelope sustain", {{15, 100u << 16}}, gen::sustainModEnv, true, 200},
    };
    for (const Row& row : rows) {
        TSf2Riff bank;
        ASSERT_EQ(
            ReadGig(bank, Gig(true,
                              {InstrumentList("I", 0, 0,
                                              {DimRegion(true, 0, 127, {}, {0}, {row.words})})},
                              {Wave("W")})),
            0)
            << row.name;
        const TGenSlot& g = Split(bank, 0, 1).Gens[row.gen];
        EXPECT_EQ(g.Set, row.set) << row.name;
        if (row.set) {
            EXPECT_EQ(g.Amount, row.amount) << row.name;
        }
        // The count kept with the split must match the slots that are really set, whichever
        // generators the row wrote or left out.
        EXPECT_EQ(Split(bank, 0, 1).numGens, CountSetGens(Split(bank, 0, 1).Gens));
    }
}

TEST(GigReader, RegionsWithoutAWaveAreDropped) {
    const Bytes file = Gig(
        true,
        {InstrumentList("I", 0, 0,
                        {DimRegion(true, 0, 127, {{130, 1, 2}}, {0xFFFFFFFFu, 1},
                                   {{{7, 100u << 16}, Limits(63)}, {{7, 200u << 16}, Limits(127)}}),
                         DimRegion(true, 0, 127, {}, {9})})}, // a wave the pool lacks: no split
        {Wave("A"), Wave("B")});
    TSf2Riff bank;
    ASSERT_EQ(ReadGig(bank, file), 0);
    // Of three dimension regions one survives. Index 0xFFFFFFFF and index 9 both lie outside a
    // pool of two waves.
    ASSERT_EQ(bank.AllInsts.at(0)->numSplits(), 2);
    EXPECT_EQ(Split(bank, 0, 1).Sample->SName, "B");
    EXPECT_EQ(Split(bank, 0, 1).Gens[gen::attackVolEnv].Amount, 200); // its own articulation
    // The dropped zone still counts for the ranges: its limit of 63 makes the survivor start at
    // 64. Skipping it before its limit is read would give 0 to 127.
    EXPECT_EQ(Split(bank, 0, 1).Gens[gen::velRange].Amount, MakeRange(64, 127));
}

TEST(GigReader, WaveFormatsAndCompressedWaves) {
    std::vector<std::string> log;
    SetLogCapture([&](const std::string& line) { log.push_back(line); });
    // A wave with an "ewav" chunk whose first byte is 1 has to be treated as compressed: it keeps
    // its place in the pool with no samples, and the log says so.
    Bytes ewav(60, 0);
    ewav[0] = 1;
    const Bytes file =
        Gig(true, {},
            {WaveList("s24", 1, 24, Bytes(30, 0)), WaveList("s8", 1, 8, Bytes(30, 0)),
             Wave("packed", 1, 16, {Chunk("ewav", ewav)}), WaveList("st24", 2, 24, Bytes(36, 0))});
    TSf2Riff bank;
    const int code = ReadGig(bank, file);
    // The capture writes into the local log vector, so it is removed before the first ASSERT. A
    // failing ASSERT returns at once and would leave the capture pointing at a dead vector.
    SetLogCapture(nullptr);
    ASSERT_EQ(code, 0);
    // Waves that cannot be played stay in the table with length 0, because regions refer to waves
    // by index and removing one would shift the rest.
    ASSERT_EQ(bank.AllSamples.size(), 4u);
    EXPECT_EQ(bank.AllSamples[0]->NumSamples, 10u);
    EXPECT_EQ(bank.AllSamples[0]->SmplSize, 3);
    EXPECT_EQ(bank.AllSamples[1]->NumSamples, 0u);
    EXPECT_EQ(bank.AllSamples[2]->NumSamples, 0u);
    // 36 bytes at 3 bytes a value and two channels are 6 frames; the mono wave above has 30 / 3 =
    // 10.
    EXPECT_EQ(bank.AllSamples[3]->NumSamples, 6u);
    EXPECT_EQ(bank.AllSamples[3]->SampleType, smpl::StereoInterleaved);
    bool compressedLine = false;
    for (const std::string& line : log)
        compressedLine |= line.find("compressed") != std::string::npos;
    EXPECT_TRUE(compressedLine);
}

TEST(GigReader, DimensionRegionCountsAreBounded) {
    // Version 2 holds at most 5 dimension bits: a 6-bit region makes no dimension regions and
    // its instrument disappears.
    TSf2Riff v2;
    ASSERT_EQ(
        ReadGig(v2, Gig(false,
                        {InstrumentList("I", 0, 0,
                                        {DimRegion(false, 0, 127, {{1, 3, 8}, {2, 3, 8}}, {0})})},
                        {Wave("W")})),
        0);
    EXPECT_TRUE(v2.AllPresets.empty());
    // A 3lnk chunk cut to four wave indexes gives four dimension regions, not eight.
    Bytes lnk = Lnk3({{1, 3, 8}}, {0, 0, 0, 0, 0, 0, 0, 0}, true);
    // The payload is a 4-byte count, eight definitions of 8 bytes and four 4-byte wave indexes.
    // Its count still claims eight regions, so the reader has to take the lower number that the
    // chunk size allows.
    const uint32_t size = 4 + 64 + 16;
    // The slice starts 8 bytes in, past the old id and size, and is wrapped again with the smaller
    // size, so the chunk itself is well formed.
    lnk = RawChunk("3lnk", size, Bytes(lnk.begin() + 8, lnk.begin() + 8 + size));
    TSf2Riff v3;
    ASSERT_EQ(
        ReadGig(v3, Gig(true,
                        {InstrumentList("I", 0, 0,
                                        {GigRegion(0, 127, lnk,
                                                   {Ewl(Ewa3({}, true)), Ewl(Ewa3({}, true)),
                                                    Ewl(Ewa3({}, true)), Ewl(Ewa3({}, true))})})},
                        {Wave("W")})),
        0);
    // Four regions plus split 0.
    EXPECT_EQ(v3.AllInsts.at(0)->numSplits(), 5);
}

TEST(GigReader, MoreThan128Instruments) {
    std::vector<Bytes> instruments;
    for (int i = 0; i < 130; ++i)
        instruments.push_back(InstrumentList("I" + std::to_string(i), 0, i % 128,
                                             {DimRegion(true, 0, 127, {}, {0})}));
    TSf2Riff bank;
    ASSERT_EQ(ReadGig(bank, Gig(true, instruments, {Wave("W")})), 0);
    ASSERT_EQ(bank.AllPresets.size(), 130u);
    EXPECT_EQ(bank.AllPresets[129]->PresetName, "I129");
}

TEST(GigReader, WaveWsmpServesRegionsWithoutTheirOwn) {
    // The articulation list holds a "3ewa" chunk and no "wsmp", which leaves the reader nothing
    // but the wave's own settings.
    auto noWsmpRegion = [] {
        return GigRegion(0, 127, Lnk3({}, {0}, true), {Ewl(Ewa3({}, true))});
    };
    const Bytes file = Gig(
        true,
        {InstrumentList("A", 0, 0, {noWsmpRegion()}), InstrumentList("B", 0, 1, {noWsmpRegion()})},
        {Wave("W", 1, 16, {Wsmp(70, 0, 0, true, 2, 4)})});
    TSf2Riff bank;
    ASSERT_EQ(ReadGig(bank, file), 0);
    // Two instruments share the wave, so its settings must serve more than the first region. The
    // loop mode comes from the wave's "wsmp", and no root key override is needed because the
    // sample itself already carries key 70.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Split(bank, i, 1).Gens[gen::sampleModes].Amount, 1) << i;
        EXPECT_FALSE(Split(bank, i, 1).Gens[gen::overridingRootKey].Set) << i;
    }
    EXPECT_EQ(bank.AllSamples[0]->OriginalKey, 70);
}

TEST(GigReader, WsmpInAnotherListIsLogged) {
    std::vector<std::string> log;
    SetLogCapture([&](const std::string& line) { log.push_back(line); });
    const Bytes file = Gig(
        true,
        {InstrumentList("I", 0, 0, {DimRegion(true, 0, 127, {}, {0})}, {List("lart", {Wsmp(61)})})},
        {Wave("W")});
    TSf2Riff bank;
    const int code = ReadGig(bank, file);
    SetLogCapture(nullptr);
    ASSERT_EQ(code, 0);
    bool found = false;
    // rfind with position 0 matches at the start of the line alone, so the message must begin with
    // this text. The misplaced chunk is reported but does not make the read fail.
    for (const std::string& line : log)
        found |= line.rfind("?? readwsmp LART: root=61", 0) == 0;
    EXPECT_TRUE(found);
}

TEST(GigReader, DimensionNames) {
    // Codes without a name, 3 and 200 here, come back as their decimal text, so a caller gets
    // something to show for an unknown dimension.
    const std::pair<int, const char*> rows[] = {{0, "None"},
                                                {1, "Modulation wheel"},
                                                {51, "Gen. purpose 8"},
                                                {128, "Stereo channel"},
                                                {133, "Keyboard (note)"},
                                                {137, "Round robin KB"},
                                                {3, "3"},
                                                {200, "200"}};
    for (const auto& [code, name] : rows)
        EXPECT_EQ(GetDimensionString(code), name) << code;
}

} // namespace
} // namespace tv
