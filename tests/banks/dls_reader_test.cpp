// The DLS reader on small hand-built files: result codes and refused sizes, the chunk walk,
// regions and their "wsmp", drum kits, bank numbers, connection blocks, wave formats.
#include "banks/dls_reader.h"
#include "banks/sf2_reader.h"
#include "tests/banks/bank_read.h"
#include "tests/support/dls_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace tv {
namespace {

using namespace test;

// The "rgnh" goes first and the "wlnk" last, with the extra chunks between them. The wave argument
// is a position in the wave pool, so it has to match the order of the waves handed to Dls.
Bytes Region(uint8_t keyLo, uint8_t keyHi, uint32_t wave, const std::vector<Bytes>& extra = {},
             uint8_t velLo = 0, uint8_t velHi = 127) {
    std::vector<Bytes> chunks = {Rgnh(keyLo, keyHi, velLo, velHi)};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    chunks.push_back(Wlnk(wave));
    return List("rgn ", chunks);
}

// Sixteen zero bytes make eight mono frames of 16 bits. Several tests give such a wave loop points
// well past those eight frames, so this data is there for the structure and not for its sound.
Bytes Wave16(const std::string& name, const std::vector<Bytes>& extra = {}) {
    return WaveList(name, 1, 16, Bytes(16, 0), extra);
}

// The count is a parameter so that a test can state one that differs from the real number of
// instruments, as TablesGrowAndBadWaveIndexesGiveNoSplit does.
Bytes Colh(uint32_t count) {
    Bytes d;
    PutU32(d, count);
    return Chunk("colh", d);
}

// The "colh" count is taken from the instrument list and is right here. The instruments stand
// before the wave pool, so regions name waves that come later in the file, and extra chunks such
// as "ptbl" or the info list follow the pool.
Bytes Dls(const std::vector<Bytes>& instruments, const std::vector<Bytes>& waves,
          const std::vector<Bytes>& extra = {}) {
    std::vector<Bytes> chunks = {Colh(static_cast<uint32_t>(instruments.size())),
                                 List("lins", instruments), List("wvpl", waves)};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    return DlsForm(chunks);
}

// One melodic instrument with one full-range region over one wave.
Bytes Simple() {
    return Dls({InstrumentList("Inst", 0, 0, {Region(0, 127, 0)})}, {Wave16("W")});
}

// The reader works on a path, so the bytes go through a temporary file first. The name matters
// only where a test checks the bank name taken from it. The raw data ends with this call, and
// tests look only at the result code and the bank.
int ReadDls(TSf2Riff& bank, const Bytes& bytes, const std::string& name = "t.dls") {
    const std::string path = TempPath(name);
    WriteFile(path, bytes);
    TSf2RawData raw;
    return TDLSFile().ReadFile(bank, path, raw);
}

// Split 0 is the instrument's global zone, so the first region kept is split 1. A bad instrument
// or split index throws through at(), but the generator index g has no such check and must be a
// valid generator number.
const TGenSlot& Gen(const TSf2Riff& bank, size_t inst, size_t split, int g) {
    return bank.AllInsts.at(inst)->SplitIGENs.at(split).Gens[g];
}

TEST(DlsReader, ResultCodes) {
    const Bytes simple = Simple();
    // The RIFF size field still states the full length, so the file ends in the middle of what it
    // announces.
    Bytes truncated(simple.begin(), simple.begin() + 60);
    Bytes rifx = simple;
    rifx[3] = 'X';
    Bytes nested = Chunk("colh", Bytes(4, 0));
    for (int i = 0; i < 12; ++i)
        nested = List("deep", {nested});
    // Byte 8 is the first data byte, after the four bytes of id and four of size, and so the low
    // byte of the little-endian cbSize.
    Bytes badWsmp = Wsmp(60);
    badWsmp[8] = 40; // cbSize beyond the chunk
    // The codes fall into groups: 0 for a file that was read, -4 where there is no RIFF file at
    // all, -3 where the data ends too early, and -2 where a chunk is present but has a size, count
    // or depth the reader refuses.
    struct Row {
        const char* name;
        Bytes file;
        int code;
    } rows[] = {
        {"a valid file", simple, 0},
        {"no RIFF id", rifx, -4},
        {"header cut short", Bytes(simple.begin(), simple.begin() + 5), -3},
        {"chunk cut short", truncated, -3},
        {"fmt of 20 bytes",
         Dls({}, {List("wave", {Chunk("fmt ", Bytes(20, 0)), Chunk("data", Bytes(4, 0))})}), -2},
        {"insh of 10 bytes", Dls({List("ins ", {Chunk("insh", Bytes(10, 0))})}, {}), -2},
        {"wlnk of 8 bytes",
         Dls({InstrumentList("I", 0, 0,
                             {List("rgn ", {Rgnh(0, 127), Chunk("wlnk", Bytes(8, 0))})})},
             {}),
         -2},
        {"rgnh of 16 bytes",
         Dls({InstrumentList("I", 0, 0, {List("rgn ", {Chunk("rgnh", Bytes(16, 0))})})}, {}), -2},
        {"wsmp shorter than its header",
         Dls({InstrumentList("I", 0, 0, {Region(0, 127, 0, {badWsmp})})}, {Wave16("W")}), -2},
        {"smpl with two loops", Dls({}, {Wave16("W", {Smpl(60, 0, {{0, 4}, {4, 8}})})}), -2},
        {"lists nested twelve deep", DlsForm({nested}), -2},
    };
    for (const Row& row : rows) {
        TSf2Riff bank;
        EXPECT_EQ(ReadDls(bank, row.file), row.code) << row.name;
    }
    // A file that cannot be opened shares its code with one lacking the RIFF id. Nothing in these
    // tests may write "missing.dls", or this check loses its meaning.
    TSf2Riff bank;
    TSf2RawData raw;
    EXPECT_EQ(TDLSFile().ReadFile(bank, TempPath("missing.dls"), raw), -4);
}

TEST(DlsReader, RiffSizeZeroOrTooLargeWalksToTheEnd) {
    for (uint32_t size : {0u, 0x7FFFFFF0u}) {
        Bytes file = Simple();
        // Bytes 4 to 7 hold the RIFF size, low byte first: 0x7FFFFFF0 is stored as F0 FF FF 7F.
        // Neither size fits the file, yet the one preset must still be found, so the walk has to
        // be bounded by the real file length.
        file[4] = size & 0xFF, file[5] = (size >> 8) & 0xFF, file[6] = (size >> 16) & 0xFF,
        file[7] = size >> 24;
        TSf2Riff bank;
        ASSERT_EQ(ReadDls(bank, file), 0) << size;
        EXPECT_EQ(bank.AllPresets.size(), 1u);
        EXPECT_EQ(bank.FileType, ftype::Dls);
        EXPECT_EQ(bank.SampleFPos, 0);
    }
}

TEST(DlsReader, RegionsTakeTheWaveWsmpUnlessTheyHaveTheirOwn) {
    // The loop is given as start and length, while the sample keeps start and end: start 2 with
    // length 4 becomes 2 and 6. The gain is written in steps of 655360, so 30 * 655360 is expected
    // back as an attenuation of 30.
    const Bytes waveWsmp = Wsmp(50, 0, 30 * 655360, true, 2, 4);
    const Bytes file =
        Dls({InstrumentList("I", 0, 0,
                            {Region(0, 59, 0), Region(60, 127, 0, {Wsmp(62, 0, 0, true, 3, 4)})})},
            {Wave16("W", {waveWsmp})});
    TSf2Riff bank;
    ASSERT_EQ(ReadDls(bank, file), 0);
    const RSampleData& s = *bank.AllSamples.at(0);
    EXPECT_EQ(s.OriginalKey, 50);
    EXPECT_EQ(s.Startloop, 2u);
    EXPECT_EQ(s.Endloop, 6u);
    // Region 1 (split 1): the wave's values, so no root key or loop offsets of its own.
    EXPECT_FALSE(Gen(bank, 0, 1, gen::overridingRootKey).Set);
    EXPECT_EQ(Gen(bank, 0, 1, gen::initialAttenuation).Amount, 30);
    EXPECT_EQ(Gen(bank, 0, 1, gen::sampleModes).Amount, 1);
    EXPECT_FALSE(Gen(bank, 0, 1, gen::startloopAddrsOffset).Set);
    // Region 2: its own root key and loop, as differences to the wave header.
    EXPECT_EQ(Gen(bank, 0, 2, gen::overridingRootKey).Amount, 62);
    // The region's loop runs from 3 to 3 + 4 = 7 and the wave's from 2 to 6, so both offsets are
    // 1.
    EXPECT_EQ(Gen(bank, 0, 2, gen::startloopAddrsOffset).Amount, 1);
    EXPECT_EQ(Gen(bank, 0, 2, gen::endloopAddrsOffset).Amount, 1);
    // The region's "wsmp" replaces the wave's as a whole. Its gain is 0, so no attenuation is
    // written, and the wave's 30 must not leak in.
    EXPECT_FALSE(Gen(bank, 0, 2, gen::initialAttenuation).Set);
}

TEST(DlsReader, RangeGeneratorsOnlyForPartialRanges) {
    // Region 1 covers 0-127 for both keys and velocities, region 2 only part of each. An unset
    // range means the full one, which other code reading the splits has to allow for.
    const Bytes file =
        Dls({InstrumentList("I", 0, 0, {Region(0, 127, 0), Region(10, 20, 0, {}, 5, 100)})},
            {Wave16("W")});
    TSf2Riff bank;
    ASSERT_EQ(ReadDls(bank, file), 0);
    EXPECT_FALSE(Gen(bank, 0, 1, gen::keyRange).Set);
    EXPECT_FALSE(Gen(bank, 0, 1, gen::velRange).Set);
    // Neither the region nor its wave has a "wsmp": the wave's root key stands.
    EXPECT_FALSE(Gen(bank, 0, 1, gen::overridingRootKey).Set);
    EXPECT_EQ(Gen(bank, 0, 2, gen::keyRange).Amount, MakeRange(10, 20));
    EXPECT_EQ(Gen(bank, 0, 2, gen::velRange).Amount, MakeRange(5, 100));
}

TEST(DlsReader, DrumKitsAndMelodicArticulations) {
    // Scales are 16.16 fixed point, so 100 * 65536 stands for 100. Destination 4 is expected to
    // arrive as the pan generator.
    const Bytes pan = Lart({{0, 0, 4, 0, 100 * 65536}}); // pan 100
    const Bytes file = Dls(
        {InstrumentList("Piano", 0, 0, {Region(0, 127, 0)}, {pan}),
         InstrumentList("Kit", 0x80000000u, 0,
                        {List("rgn ", {Rgnh(36, 36), Wlnk(0), Lart({{0, 0, 4, 0, -50 * 65536}})}),
                         Region(38, 38, 0)})},
        {Wave16("W")});
    TSf2Riff bank;
    ASSERT_EQ(ReadDls(bank, file), 0);
    ASSERT_EQ(bank.AllPresets.size(), 2u);
    EXPECT_EQ(bank.AllPresets[0]->Bank, 0);
    EXPECT_EQ(bank.AllPresets[1]->Bank, 128);
    // Melodic: the articulation is the instrument's global zone.
    EXPECT_EQ(Gen(bank, 0, 0, gen::pan).Amount, 100);
    EXPECT_FALSE(Gen(bank, 0, 1, gen::pan).Set);
    // Drums: no global zone of their own; the region's articulation stays with the region.
    ASSERT_EQ(bank.AllInsts[1]->numSplits(), 3);
    EXPECT_EQ(CountSetGens(bank.AllInsts[1]->SplitIGENs[0].Gens), 0);
    EXPECT_EQ(Gen(bank, 1, 1, gen::pan).Amount, -50);
    EXPECT_FALSE(Gen(bank, 1, 2, gen::pan).Set);
}

TEST(DlsReader, BankNumbers) {
    // Banks with only the high byte set do not keep that number: for one program they become 1, 2
    // and so on in file order, so 5 << 8 and 7 << 8 give 1 and 2. A plain low number such as 9 is
    // kept, and the drum flag leads to 128 whatever the high byte says.
    struct Row {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> bankProgram;
        std::vector<int> banks;
    } rows[] = {
        {"two MSB banks of one program", {{5 << 8, 3}, {7 << 8, 3}}, {1, 2}},
        {"bank 0 then MSB 5", {{0, 3}, {5 << 8, 3}}, {0, 1}},
        {"a lone MSB bank", {{5 << 8, 3}}, {1}},
        {"an LSB bank stays", {{9, 3}}, {9}},
        {"a drum kit", {{0x80000000u | (5 << 8), 3}}, {128}},
    };
    for (const Row& row : rows) {
        std::vector<Bytes> instruments;
        for (const auto& [bankNo, program] : row.bankProgram)
            instruments.push_back(InstrumentList("I", bankNo, program, {Region(0, 127, 0)}));
        TSf2Riff bank;
        ASSERT_EQ(ReadDls(bank, Dls(instruments, {Wave16("W")})), 0) << row.name;
        ASSERT_EQ(bank.AllPresets.size(), row.banks.size()) << row.name;
        for (size_t i = 0; i < row.banks.size(); ++i)
            EXPECT_EQ(bank.AllPresets[i]->Bank, row.banks[i]) << row.name << " " << i;
    }
}

TEST(DlsReader, SustainConversion) {
    // Amounts are in thousandths of full level: 500 gives 200 * log10(1000 / 500), about 60
    // centibels. Zero and below give 1440, and amounts over 1000 are held at 0. At 6000 the volume
    // envelope gets no value at all, while the modulation envelope still gets 0.
    struct Row {
        int amount;
        bool volume;
        bool written;
        int16_t centibels;
    } rows[] = {{0, true, true, 1440}, {-5, false, true, 1440}, {1000, true, true, 0},
                {500, true, true, 60}, {6000, true, false, 0},  {6000, false, true, 0},
                {5250, true, true, 0}};
    for (const Row& row : rows) {
        int16_t cb = -1;
        EXPECT_EQ(DlsSustainToCentibels(row.amount, row.volume, cb), row.written) << row.amount;
        // When nothing is written the centibels column of the row is only a filler and is not
        // compared.
        if (row.written) {
            EXPECT_EQ(cb, row.centibels) << row.amount;
        }
    }
}

TEST(DlsReader, ConnectionBlocksToGenerators) {
    // Most amounts are the scale divided by 65536, but not all. Key number to envelope times is
    // divided by -128 as well, so 1280 gives -10 and -640 gives 5. A time of 8000 comes out as
    // 6386 for release and as half of that, 3193, for decay. Three routes are kept in the unused
    // generator slots.
    struct Row {
        DlsBlock block;
        int gen; // -1: no generator
        int16_t amount;
    } rows[] = {
        {{0, 0, 1, 0, 120 * 65536}, gen::initialAttenuation, 120},
        {{0, 0, 519, 0, 8000 * 65536}, gen::decayVolEnv, 3193},
        {{0, 0, 521, 0, 8000 * 65536}, gen::releaseVolEnv, 6386},
        {{0, 0, 522, 0, 1000 * 65536}, gen::sustainVolEnv, 0},
        {{0, 0, 522, 0, 6000 * 65536}, -1, 0},
        {{0, 0, 782, 0, 6000 * 65536}, gen::sustainModEnv, 0},
        {{1, 0, 1, 0, 30 * 65536}, gen::modLfoToVolume, 30},
        {{1, 129, 1, 0, 30 * 65536}, -1, 0}, // the LFO through a controller is not mapped
        {{9, 0, 1, 0, 40 * 65536}, gen::unused1, 40},
        {{2, 0, 518, 0, -300 * 65536}, gen::unused2, -300},
        {{2, 0, 778, 0, 250 * 65536}, gen::unused3, 250},
        {{3, 0, 3, 0, 12800 * 65536}, gen::scaleTuning, 12800},
        {{3, 0, 519, 0, 1280 * 65536}, gen::keynumToVolEnvDecay, -10},
        {{3, 0, 784, 0, -640 * 65536}, gen::keynumToModEnvHold, 5},
        {{5, 0, 3, 0, 200 * 65536}, gen::modEnvToPitch, 200},
        {{9, 0, 3, 0, 50 * 65536}, gen::vibLfoToPitch, 50},
        {{0, 0, 1280, 0, 9000 * 65536}, gen::initialFilterFc, 9000},
        {{0, 0, 999, 0, 5 * 65536}, -1, 0},
        {{0, 0, 4, 0, -65535}, gen::pan, 0}, // truncated toward zero
    };
    for (const Row& row : rows) {
        std::vector<sfInstGenList> gens;
        AddBlock({connblock_t{row.block.source, row.block.control, row.block.dest,
                              row.block.transform, row.block.scale}},
                 gens);
        // A block that maps to nothing must leave the list empty, not add a generator with amount
        // 0, since a set generator with 0 differs from an unset one.
        if (row.gen < 0) {
            EXPECT_TRUE(gens.empty()) << row.block.dest;
            continue;
        }
        ASSERT_EQ(gens.size(), 1u) << row.block.dest;
        EXPECT_EQ(gens[0].sfGenOper, row.gen);
        EXPECT_EQ(gens[0].genAmount, row.amount) << row.gen;
    }
}

TEST(DlsReader, InfoTextsAndBankName) {
    // Without an INAM text the bank is named after the file, less its extension. The second bank
    // below shows that an INAM text wins over the file name.
    TSf2Riff unnamed;
    ASSERT_EQ(ReadDls(unnamed, Simple(), "My Bank.dls"), 0);
    EXPECT_EQ(unnamed.INAM, "My Bank");

    // Both texts are longer than the reader keeps: the 200 letters are cut to 19, which leaves
    // room for a terminator in the 20-byte SF2 name field, and the 70000 of the comment to 65536.
    const std::string longName(200, 'n');
    const std::string comment(70000, 'c');
    const Bytes file = Dls({InstrumentList(longName, 0, 0, {Region(0, 127, 0)})}, {Wave16("W")},
                           {InfoList({{"INAM", "Named"}, {"ICMT", comment}, {"ICOP", "(c)"}})});
    TSf2Riff bank;
    ASSERT_EQ(ReadDls(bank, file), 0);
    EXPECT_EQ(bank.INAM, "Named");
    EXPECT_EQ(bank.ICOP, "(c)");
    EXPECT_EQ(bank.ICMT.size(), 65536u);
    EXPECT_EQ(bank.AllPresets.at(0)->PresetName, std::string(19, 'n'));
    EXPECT_EQ(bank.AllSamples.at(0)->SName, "W");
}

TEST(DlsReader, WavesAreFoundByPoolPosition) {
    // The pool table holds its header size, the number of cues and then the cue offsets. Following
    // cue 1 to offset 0 would lead to wave "A", so finding "B" for wave index 1 shows that the
    // position in the pool decides.
    Bytes ptbl;
    PutU32(ptbl, 8);
    PutU32(ptbl, 2);
    PutU32(ptbl, 100); // cues that do not match the pool order
    PutU32(ptbl, 0);
    const Bytes file = Dls({InstrumentList("I", 0, 0, {Region(0, 127, 1)})},
                           {Wave16("A"), Wave16("B")}, {Chunk("ptbl", ptbl)});
    TSf2Riff bank;
    ASSERT_EQ(ReadDls(bank, file), 0);
    EXPECT_EQ(bank.AllInsts.at(0)->SplitIGENs.at(1).Sample->SName, "B");
}

TEST(DlsReader, TablesGrowAndBadWaveIndexesGiveNoSplit) {
    // The header announces one instrument and three follow, so the count may serve as a hint but
    // not as a limit. Instrument B's first region names wave 7 in a pool of one and is dropped,
    // which moves its second region up to split 1.
    Bytes file =
        DlsForm({Colh(1),
                 List("lins", {InstrumentList("A", 0, 0, {Region(0, 127, 0)}),
                               InstrumentList("B", 0, 1, {Region(0, 60, 7), Region(61, 127, 0)}),
                               InstrumentList("C", 0, 2, {Region(0, 127, 0)})}),
                 List("wvpl", {Wave16("W")})});
    TSf2Riff bank;
    ASSERT_EQ(ReadDls(bank, file), 0);
    ASSERT_EQ(bank.AllPresets.size(), 3u);
    EXPECT_EQ(bank.AllPresets[2]->PresetName, "C");
    ASSERT_EQ(bank.AllInsts[1]->numSplits(), 2); // global + the region with wave 0
    EXPECT_EQ(Gen(bank, 1, 1, gen::keyRange).Amount, MakeRange(61, 127));
}

TEST(DlsReader, MoreRegionsOrWavesThanABankHoldsAreRefused) {
    // The limit is 65535, so one wave more is refused and exactly that many are accepted. The
    // lists are empty, which shows that a wave without format or data still takes a place in the
    // sample table.
    std::vector<Bytes> waves(65536, List("wave", {}));
    TSf2Riff wavesBank;
    EXPECT_EQ(ReadDls(wavesBank, Dls({}, waves)), -2);
    waves.pop_back();
    TSf2Riff fullBank;
    EXPECT_EQ(ReadDls(fullBank, Dls({}, waves)), 0);
    EXPECT_EQ(fullBank.AllSamples.size(), 65535u);

    // These regions have no wave link and the pool is empty, so the refusal comes from their
    // number alone and not from the splits they would give.
    const Bytes region = List("rgn ", {Rgnh(0, 127)});
    TSf2Riff regionsBank;
    EXPECT_EQ(ReadDls(regionsBank,
                      Dls({InstrumentList("I", 0, 0, std::vector<Bytes>(65536, region))}, {})),
              -2);
}

TEST(DlsReader, WaveFormats) {
    // Frames follow from the data size: 40 bytes of 16-bit mono are 20 frames, and of 8-bit mono
    // 40. The 24-bit wave is not read as sound but stays in the table with zero frames, so the
    // waves after it keep the positions that regions refer to.
    const Bytes file =
        Dls({}, {WaveList("s16", 1, 16, Bytes(40, 0)), WaveList("s8", 1, 8, Bytes(40, 0)),
                 WaveList("s24", 1, 24, Bytes(60, 0)), WaveList("st", 2, 16, Bytes(40, 0))});
    TSf2Riff bank;
    ASSERT_EQ(ReadDls(bank, file), 0);
    ASSERT_EQ(bank.AllSamples.size(), 4u);
    struct Want {
        uint32_t frames;
        uint8_t size;
        uint16_t type;
    } want[] = {{20, 2, smpl::Mono},
                {40, 1, smpl::Mono},
                {0, 0, smpl::Mono},
                {20, 2, smpl::StereoInterleaved}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bank.AllSamples[i]->NumSamples, want[i].frames) << i;
        EXPECT_EQ(bank.AllSamples[i]->SmplSize, want[i].size) << i;
        EXPECT_EQ(bank.AllSamples[i]->SampleType, want[i].type) << i;
    }
}

TEST(DlsReader, JustOpenKeepsThePresetHeaders) {
    TSf2Riff bank;
    // The flag has to be set before reading, as it makes the reader stop at the preset headers and
    // leave AllPresets empty. One instrument gives two headers, since an SF2 preset list ends with
    // a closing record.
    bank.justOpen = true;
    ASSERT_EQ(ReadDls(bank, Simple()), 0);
    EXPECT_TRUE(bank.AllPresets.empty());
    ASSERT_EQ(bank.PHDR.size(), 2u);
    EXPECT_EQ(NameFromField(bank.PHDR[0].achPresetName), "Inst");
}

TEST(DlsReader, LoopOffsetsBeyondFineRangeUseCoarseOffsets) {
    // Both loop ends move by 40000, from 2 to 40002 and from 12 to 40012. A coarse step is 32768,
    // so the expected split is one coarse step and 7232 fine. The loop lies far outside the wave's
    // eight frames and is still not clamped.
    const Bytes file =
        Dls({InstrumentList("I", 0, 0, {Region(0, 127, 0, {Wsmp(60, 0, 0, true, 40002, 10)})})},
            {Wave16("W", {Wsmp(60, 0, 0, true, 2, 10)})});
    TSf2Riff bank;
    ASSERT_EQ(ReadDls(bank, file), 0);
    EXPECT_EQ(Gen(bank, 0, 1, gen::startloopAddrsOffset).Amount, 40000 % 32768);
    EXPECT_EQ(Gen(bank, 0, 1, gen::startloopAddrsCoarseOffset).Amount, 1);
    EXPECT_EQ(Gen(bank, 0, 1, gen::endloopAddrsOffset).Amount, 40000 % 32768);
    EXPECT_EQ(Gen(bank, 0, 1, gen::endloopAddrsCoarseOffset).Amount, 1);
}

} // namespace
} // namespace tv
