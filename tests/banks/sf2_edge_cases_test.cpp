// Edge cases of the SoundFont model and the SoundFont 2 reader, one row each: a fixture made
// by the test builder (or none for model-only rows) and what the bank must show.
#include "banks/sf2_reader.h"
#include "banks/sf2_zones.h"
#include "platform/log.h"
#include "tests/banks/bank_read.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace tv {
namespace {

using test::Bytes;
using test::Sf2Builder;
using test::Sf2Gen;
using test::Sf2Mod;
using test::Sf2Zone;

// One sample, one instrument per zone list, one preset per layer list.
Sf2Builder OneSampleBank() {
    // The base fixture for most rows. It has no presets; rows that need them add their own.
    Sf2Builder b;
    b.samples = {{"Sine", 0, 20, 4, 16}};
    b.instruments = {{"Inst", {Sf2Zone{{{gen::sampleID, 0}}}}}};
    return b;
}

// The instrument and split are looked up with at(), so a bank that came out too small throws and
// fails the row; the generator number g is not checked.
const TGenSlot& SplitGen(const TSf2Riff& bank, size_t inst, size_t split, int g) {
    return bank.AllInsts.at(inst)->SplitIGENs.at(split).Gens[g];
}

// Debug-log lines written while a row's file was read.
std::vector<std::string> readLog;

// One row of the table. The reading is done once in the test body, so a row just supplies the
// bytes and checks what came out.
struct Case {
    const char* name;
    std::function<Bytes()> file; // null: the row checks the model alone
    // Runs after the read, with the bank as it was left, even when the read failed, and with the
    // boxes shown meanwhile.
    std::function<void(TSf2Riff& bank, test::ScriptedUi& ui)> check;
};

// The lambdas capture nothing, so a row cannot depend on another one having run.
const Case kCases[] = {
    {"clamping to the generator limits", nullptr,
     [](TSf2Riff&, test::ScriptedUi&) {
         // Below the lower limit of the cutoff, so the value rises to 1500.
         int16_t a = 100;
         GetAmountWithinLimits(gen::initialFilterFc, a);
         EXPECT_EQ(a, 1500);
         // A negative attenuation is permitted down to -960, so the value stops there and not at
         // zero.
         a = -2000;
         GetAmountWithinLimits(gen::initialAttenuation, a);
         EXPECT_EQ(a, -960);
         a = 77;
         // Number 59 has no limits to apply, and its amount must pass unchanged.
         GetAmountWithinLimits(59, a);
         EXPECT_EQ(a, 77);
     }},
    {"range amount 0x7F00 is low 0, high 127", nullptr,
     [](TSf2Riff&, test::ScriptedUi&) {
         // A range packs two keys into one amount: the low byte is the low key and the high byte,
         // 0x7F = 127, the high one. This full range is also the default.
         EXPECT_EQ(RangeLo(0x7F00), 0);
         EXPECT_EQ(RangeHi(0x7F00), 127);
         EXPECT_EQ(GenLimits[gen::keyRange].Default, 0x7F00);
     }},
    {"Str30Copy keeps 20 characters without terminator", nullptr,
     [](TSf2Riff&, test::ScriptedUi&) {
         char field[20];
         // Filling the field first makes leftover bytes visible: a copy that stopped after "Hi"
         // would leave an x at the end.
         std::memset(field, 'x', sizeof field);
         Str30Copy(field, "ABCDEFGHIJKLMNOPQRSTUVWXY");
         // A full field has no room for a closing zero, so the string must be built with its
         // length, or it would read past the array.
         EXPECT_EQ(std::string(field, 20), "ABCDEFGHIJKLMNOPQRST");
         Str30Copy(field, "Hi");
         // The explicit length of 3 includes the zero after the text; without it the comparison
         // would stop at "Hi".
         EXPECT_EQ(std::string(field, 3), std::string("Hi\0", 3));
         EXPECT_EQ(field[19], 0);
     }},
    {"FillPHDR of an empty bank is the EOP record", nullptr,
     [](TSf2Riff& bank, test::ScriptedUi&) {
         bank.FillPHDR();
         // Even without presets the closing record is needed, because readers take the end of a
         // preset's bag range from the record that follows.
         ASSERT_EQ(bank.PHDR.size(), 1u);
         EXPECT_EQ(NameFromField(bank.PHDR[0].achPresetName), "EOP");
         EXPECT_EQ(bank.PHDR[0].wBank, 255);
         EXPECT_EQ(bank.PHDR[0].wPreset, 255);
         EXPECT_EQ(bank.PHDR[0].wPresetBagNdx, 0);
     }},
    {"a new bank's texts and version", nullptr,
     [](TSf2Riff& bank, test::ScriptedUi&) {
         bank.CreateNewFile("/tmp/none/new.sf2");
         EXPECT_TRUE(bank.newFile);
         EXPECT_EQ(bank.FileType, ftype::Sf2);
         EXPECT_EQ(bank.ifil.wMajor, 2);
         EXPECT_EQ(bank.ifil.wMinor, 1);
         EXPECT_EQ(bank.iver.wMajor, 2);
         EXPECT_EQ(bank.iver.wMinor, 1);
         for (const std::string* s : {&bank.IENG, &bank.IPRD, &bank.ICOP, &bank.ISFT})
             EXPECT_EQ(*s, "Tonvale Dalmik");
         EXPECT_EQ(bank.ISNG, "E-mu 10K1");
         // The bank's name starts as the full path given, not as the bare file name.
         EXPECT_EQ(bank.INAM, "/tmp/none/new.sf2");
         EXPECT_TRUE(bank.ICMT.empty());
         EXPECT_FALSE(bank.ICRD.empty());
         EXPECT_EQ(bank.FileAge0, 0);
         EXPECT_TRUE(bank.AllPresets.empty() && bank.AllInsts.empty() && bank.AllSamples.empty());
     }},
    {"odd comment whose stored size covers the pad byte",
     [] {
         Sf2Builder b = OneSampleBank();
         // The text and its closing zero take five bytes, and the stored size of 6 includes the
         // padding. INAM comes after it, so its correct value shows that the reader did not skip a
         // further pad byte.
         Bytes info =
             test::List("INFO", {test::Chunk("ifil", Sf2Builder::Version(2, 1)),
                                 test::RawChunk("ICMT", 6, Bytes{'a', 'b', 'c', 'd', 0, 0}),
                                 test::Chunk("INAM", test::ZText("Odd"))});
         return b.BuildWithInfo(info);
     },
     [](TSf2Riff& bank, test::ScriptedUi& ui) {
         EXPECT_EQ(bank.FileType, ftype::Sf2);
         EXPECT_EQ(bank.ICMT, "abcd");
         EXPECT_EQ(bank.INAM, "Odd");
         EXPECT_TRUE(ui.shown.empty());
     }},
    {"a 70,000-byte comment fails",
     [] {
         Sf2Builder b = OneSampleBank();
         // Beyond the 65536 bytes that another row shows to be accepted. A comment that is too
         // long makes the whole read fail and is not shortened.
         b.info.push_back({"ICMT", Bytes(70000, 'c')});
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi& ui) {
         EXPECT_EQ(bank.FileType, ftype::Unreadable);
         ASSERT_EQ(ui.shown.size(), 1u);
         EXPECT_EQ(ui.shown[0].text,
                   "Error in file \"" + bank.FileName + "\": Bad comment string size!");
         EXPECT_EQ(ui.shown[0].type, DlgType::Error);
     }},
    {"first bag without instrument is the global layer",
     [] {
         Sf2Builder b = OneSampleBank();
         // The numbers after the name are the program and the bank. The first preset brings its
         // own global layer; the second starts directly with an instrument.
         b.presets = {{"Glob", 1, 0, {Sf2Zone{{{gen::pan, 100}}}, Sf2Zone{{{gen::instrument, 0}}}}},
                      {"NoGlob", 2, 0, {Sf2Zone{{{gen::instrument, 0}}}}}};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi&) {
         ASSERT_EQ(bank.AllPresets.size(), 2u);
         const RPresetData& glob = *bank.AllPresets[0];
         ASSERT_EQ(glob.numLayers(), 2);
         EXPECT_EQ(glob.Layers[0].Inst, nullptr);
         EXPECT_TRUE(glob.Layers[0].Gens[gen::pan].Set);
         EXPECT_EQ(glob.Layers[1].Inst, bank.AllInsts[0].get());
         const RPresetData& noGlob = *bank.AllPresets[1];
         // The file gives this preset a single layer. An empty global one is put in front, so code
         // can rely on layer 0 being global in both kinds.
         ASSERT_EQ(noGlob.numLayers(), 2);
         EXPECT_EQ(noGlob.Layers[0].numGens, 0);
         EXPECT_EQ(noGlob.Layers[0].Inst, nullptr);
         EXPECT_EQ(noGlob.Layers[1].Inst, bank.AllInsts[0].get());
         // Values that the file does not mention get defaults: the layer counts as one, and its
         // keys reach up to 127.
         EXPECT_EQ(noGlob.Layers[1].LayerCount, 1);
         EXPECT_EQ(noGlob.Layers[1].KeyHi, 127);
     }},
    {"bank 16,384 reads as 128",
     [] {
         Sf2Builder b = OneSampleBank();
         // The stored number is 128 * 128 and must come out as 128, the bank SoundFonts use for
         // percussion.
         b.presets = {{"Drums", 0, 16384, {Sf2Zone{{{gen::instrument, 0}}}}}};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi&) {
         ASSERT_EQ(bank.AllPresets.size(), 1u);
         EXPECT_EQ(bank.AllPresets[0]->Bank, 128);
     }},
    {"layers differing only in pan merge, other differences stay",
     [] {
         Sf2Builder b = OneSampleBank();
         // The four zones differ in one generator each: left and right in pan, loud and soft in
         // attenuation. That shows which difference a merge may ignore.
         Sf2Zone left{{{gen::pan, -500}, {gen::instrument, 0}}};
         Sf2Zone right{{{gen::pan, 500}, {gen::instrument, 0}}};
         Sf2Zone loud{{{gen::initialAttenuation, 10}, {gen::instrument, 0}}};
         Sf2Zone soft{{{gen::initialAttenuation, 20}, {gen::instrument, 0}}};
         b.presets = {{"Pans", 0, 0, {left, right}},
                      {"Atten", 1, 0, {loud, soft}},
                      {"Triple", 2, 0, {left, right, right}},
                      {"Same", 3, 0, {loud, soft, loud, loud, soft}}};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi&) {
         ASSERT_EQ(bank.AllPresets.size(), 4u);
         const RPresetData& pans = *bank.AllPresets[0];
         ASSERT_EQ(pans.numLayers(), 2);
         EXPECT_EQ(pans.Layers[1].LayerCount, 2);
         // The merged layer stands for both sides, so its pan is removed, which leaves the
         // instrument as its one generator.
         EXPECT_FALSE(pans.Layers[1].Gens[gen::pan].Set);
         EXPECT_EQ(pans.Layers[1].numGens, 1);
         const RPresetData& atten = *bank.AllPresets[1];
         // Attenuation changes the sound, so both layers stay, behind the added global one.
         ASSERT_EQ(atten.numLayers(), 3);
         EXPECT_EQ(atten.Layers[1].LayerCount, 1);
         EXPECT_EQ(atten.Layers[2].LayerCount, 1);
         // Once the first layer is centred the third (pan 500) no longer repeats it.
         const RPresetData& triple = *bank.AllPresets[2];
         ASSERT_EQ(triple.numLayers(), 3);
         EXPECT_EQ(triple.Layers[1].LayerCount, 2);
         EXPECT_FALSE(triple.Layers[1].Gens[gen::pan].Set);
         EXPECT_EQ(triple.Layers[2].LayerCount, 1);
         EXPECT_EQ(triple.Layers[2].Gens[gen::pan].Amount, 500);
         const RPresetData& same = *bank.AllPresets[3];
         // Equal layers need not be neighbours: loud occurs at places 1, 3 and 4 and soft at 2 and
         // 5, which gives two layers with counts 3 and 2, in order of first appearance.
         ASSERT_EQ(same.numLayers(), 3);
         EXPECT_EQ(same.Layers[1].LayerCount, 3);
         EXPECT_EQ(same.Layers[1].Gens[gen::initialAttenuation].Amount, 10);
         EXPECT_EQ(same.Layers[2].LayerCount, 2);
         EXPECT_EQ(same.Layers[2].Gens[gen::initialAttenuation].Amount, 20);
     }},
    {"Piano L and Piano R become a stereo pair",
     [] {
         Sf2Builder b;
         // The left sample is 100 points long and the right one 280 - 200 = 80, to show what
         // happens to a pair of unequal length.
         b.samples = {{"Piano L", 0, 100, 10, 90, 44100, 60, 0, 1, 4},
                      {"Piano R", 200, 280, 210, 270, 44100, 60, 0, 0, 2}};
         b.instruments = {
             {"Piano", {Sf2Zone{{{gen::sampleID, 0}}}, Sf2Zone{{{gen::sampleID, 1}}}}}};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi&) {
         ASSERT_EQ(bank.AllSamples.size(), 2u);
         RSampleData& l = *bank.AllSamples[0];
         RSampleData& r = *bank.AllSamples[1];
         EXPECT_EQ(l.SampleType, smpl::Left);
         EXPECT_EQ(r.SampleType, smpl::Right);
         EXPECT_EQ(l.SampleLink, &r);
         EXPECT_EQ(r.SampleLink, &l);
         // The left sample is shortened to its partner's 80 points, so both channels end together.
         EXPECT_EQ(l.NumSamples, 80u);
         EXPECT_EQ(r.NumSamples, 80u);
         const auto& splits = bank.AllInsts.at(0)->SplitIGENs;
         ASSERT_EQ(splits.size(), 3u);
         // The left split carries the pair, and the right one is marked to be skipped; otherwise
         // the right channel would sound twice.
         EXPECT_EQ(splits[1].LinkedSample, &r);
         EXPECT_FALSE(splits[1].Skip);
         EXPECT_TRUE(splits[2].Skip);
     }},
    {"attack times round to four digits and clamp",
     [] {
         Sf2Builder b = OneSampleBank();
         test::Sf2Instrument inst{"Attacks", {}};
         // Attack is stored in timecents, 1200 to a doubling of one second, so the rows stand for
         // 2 s, about 1.0595 s, about 1.0006 s and a value above the limit.
         for (int16_t attack : {1200, 100, 1, 9000})
             inst.zones.push_back({{{gen::attackVolEnv, attack}, {gen::sampleID, 0}}});
         b.instruments = {inst};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi&) {
         // Times are rounded to four digits and turned back. 100 is 1.0595 s, rounded to 1.059 s,
         // which is 99.2 and gives 99. 1 is 1.0006 s, rounded to 1.001 s, which is 1.7 and gives
         // 2. 9000 is held at 8000.
         const int16_t expected[] = {1200, 99, 2, 8000};
         for (size_t z = 0; z < 4; ++z) {
             // The zones in the file have no global one, so split 0 was added and zone z lies at z
             // + 1.
             const TGenSlot& slot = SplitGen(bank, 0, z + 1, gen::attackVolEnv);
             EXPECT_TRUE(slot.Set);
             EXPECT_EQ(slot.Amount, expected[z]) << "zone " << z;
         }
     }},
    {"split generator filtering",
     [] {
         Sf2Builder b = OneSampleBank();
         // The first zone mixes entries that say nothing (a zero loop offset and the full velocity
         // range), the number 60, which is no usable generator, and two pan values. The second has
         // a range that is too high and a sample that does not exist.
         b.instruments = {
             {"Filter",
              {Sf2Zone{{{gen::startloopAddrsOffset, 0},
                        {gen::velRange, static_cast<int16_t>(0x7F00)},
                        {60, 5},
                        {gen::pan, 10},
                        {gen::pan, 20},
                        {gen::sampleID, 0}}},
               Sf2Zone{{{gen::velRange, static_cast<int16_t>(0xC810)}, {gen::sampleID, 7}}}}}};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi&) {
         const auto& splits = bank.AllInsts.at(0)->SplitIGENs;
         ASSERT_EQ(splits.size(), 3u); // the global split was added in front
         EXPECT_FALSE(splits[1].Gens[gen::startloopAddrsOffset].Set);
         EXPECT_FALSE(splits[1].Gens[gen::velRange].Set);
         // Of two equal generators in one zone the later wins, and they count once.
         EXPECT_EQ(splits[1].Gens[gen::pan].Amount, 20);
         EXPECT_EQ(splits[1].numGens, 2); // pan and sample
         EXPECT_EQ(splits[1].numGens, CountSetGens(splits[1].Gens));
         // 0xC810 means low 16 and high 200. The high end is held at 127, which gives 0x7F10,
         // while the low end stays.
         EXPECT_EQ(splits[2].Gens[gen::velRange].Amount, 0x7F10);
         EXPECT_EQ(splits[2].Sample, nullptr); // sample 7 does not exist
         // The split stays in the list so that positions do not shift, but it has nothing to play.
         EXPECT_TRUE(splits[2].Skip);
     }},
    {"modulators: duplicates replaced, velocity filter switch dropped",
     [] {
         Sf2Builder b = OneSampleBank();
         // A source number holds the controller in its low byte and the curve in its high byte:
         // 0x0102 is velocity (2) with curve 1. The second source, 0x0D02, is the switch that must
         // disappear.
         Sf2Mod velFilter{0x0102, gen::initialFilterFc, 2400, 0x0D02, 0};
         // The source 0xDB is the controller flag 0x80 plus 91, the MIDI reverb controller. The
         // next modulator has the same source and target with another amount, so it replaces this
         // one.
         Sf2Mod first{0x00DB, gen::reverbEffectsSend, 100, 0, 0};
         Sf2Mod again{0x00DB, gen::reverbEffectsSend, 300, 0, 0};
         // The top bit of the target means that it feeds another modulator and not a generator.
         // Such links are dropped.
         Sf2Mod linked{0x0002, 0x8001, 50, 0, 0};
         b.instruments[0].zones[0].mods = {first, velFilter, linked, again};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi&) {
         const RInstGenList& split = bank.AllInsts.at(0)->SplitIGENs.at(1);
         // Four go in and two remain: the linked one is dropped, and the two reverb ones become
         // one with the later amount, 300.
         ASSERT_EQ(split.numMods, 2);
         ASSERT_EQ(split.Mods.size(), 2u);
         EXPECT_EQ(split.Mods[0].GenOp, gen::initialFilterFc);
         EXPECT_EQ(split.Mods[0].Source1, 2);
         EXPECT_EQ(split.Mods[0].Curve1, 1);
         // The velocity modulator survives without its switch; just the second source is cleared.
         EXPECT_EQ(split.Mods[0].Source2, 0);
         EXPECT_EQ(split.Mods[0].Curve2, 0);
         EXPECT_EQ(split.Mods[1].GenOp, gen::reverbEffectsSend);
         EXPECT_EQ(split.Mods[1].Amount, 300);
         EXPECT_EQ(split.Mods[1].Source1, 0xDB);
     }},
    {"ROM samples warn once and are marked",
     [] {
         Sf2Builder b = OneSampleBank();
         // The high bit 0x8000 in the type marks a sample whose data lies in the synthesizer's ROM
         // and not in the file.
         b.samples.push_back({"Rom1", 0, 50, 0, 0, 44100, 60, 0, 0, 0x8001});
         b.samples.push_back({"!ROM: Rom2", 0, 50, 0, 0, 44100, 60, 0, 0, 0x8001});
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi& ui) {
         ASSERT_EQ(bank.AllSamples.size(), 3u);
         EXPECT_EQ(bank.AllSamples[1]->SName, "!ROM: Rom1");
         // This name already has the prefix and must not get it twice.
         EXPECT_EQ(bank.AllSamples[2]->SName, "!ROM: Rom2");
         EXPECT_EQ(bank.AllSamples[1]->NumSamples, 50u);
         // The length is kept, but the rate is set to zero for a sample that has no data in the
         // file.
         EXPECT_EQ(bank.AllSamples[1]->SampleRate, 0u);
         // Two ROM samples lead to one warning for the bank, and reading goes on.
         ASSERT_EQ(ui.shown.size(), 1u);
         EXPECT_EQ(ui.shown[0].text, "The SoundFont \"" + bank.FileName +
                                         "\" contains ROM samples and will not perform as "
                                         "expected.");
     }},
    {"loop points outside the sample are dropped",
     [] {
         Sf2Builder b = OneSampleBank();
         // Points in the file count from the start of the sample data. This loop is valid; the
         // next three break one condition each: a start before 100, an end past 200, and an end
         // before the start.
         b.samples = {{"Ok", 100, 200, 120, 180},
                      {"StartOut", 100, 200, 90, 180},
                      {"EndOut", 100, 200, 120, 201},
                      {"Reversed", 100, 200, 150, 140},
                      {"Short", 300, 250, 0, 0}};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi&) {
         ASSERT_EQ(bank.AllSamples.size(), 5u);
         // The model counts loop points from the sample's own start, 120 - 100 = 20 and 180 - 100
         // = 80, and keeps the start itself in FileOfs.
         EXPECT_EQ(bank.AllSamples[0]->Startloop, 20u);
         EXPECT_EQ(bank.AllSamples[0]->Endloop, 80u);
         EXPECT_EQ(bank.AllSamples[0]->FileOfs, 100u);
         // One bad point clears both, since half a loop has no meaning.
         for (size_t i = 1; i < 4; ++i) {
             EXPECT_EQ(bank.AllSamples[i]->Startloop, 0u) << i;
             EXPECT_EQ(bank.AllSamples[i]->Endloop, 0u) << i;
         }
         // The end lies before the start; 250 - 300 in unsigned numbers would wrap to a huge
         // length, so it becomes zero.
         EXPECT_EQ(bank.AllSamples[4]->NumSamples, 0u);
     }},
    {"24-bit data of a 2.04 bank",
     [] {
         Sf2Builder b = OneSampleBank();
         // The version is the first INFO entry of the builder. 24-bit data came with SoundFont
         // 2.04, so the fixture must claim that version.
         b.info[0].second = Sf2Builder::Version(2, 4);
         // The 64 bytes of 16-bit data are 32 points, and sm24 adds the lowest byte of each, hence
         // 32.
         b.sdtaExtra = {test::Chunk("sm24", Bytes(32))};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi& ui) {
         EXPECT_EQ(bank.FileType, ftype::Sf2);
         EXPECT_EQ(bank.SampleChunkSize, 64);
         // The extra bytes begin after the 64 bytes of smpl data and the 8-byte header of the sm24
         // chunk.
         EXPECT_EQ(bank.SampleFPos24, bank.SampleFPos + 64 + 8);
         EXPECT_TRUE(ui.shown.empty());
         EXPECT_EQ(bank.AllSamples.size(), 1u);
     }},
    {"24-bit data of the wrong size warn and reading goes on",
     [] {
         Sf2Builder b = OneSampleBank();
         b.info[0].second = Sf2Builder::Version(2, 4);
         // Twelve bytes short of the 32 that the points need. The user is warned, but the 16-bit
         // data is enough to go on.
         b.sdtaExtra = {test::Chunk("sm24", Bytes(20))};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi& ui) {
         EXPECT_EQ(bank.FileType, ftype::Sf2);
         EXPECT_EQ(ui.Texts(), std::vector<std::string>{"SF2: Aargghhh!!!"});
         EXPECT_EQ(bank.AllSamples.size(), 1u);
     }},
    {"INFO strings up to their limits and unknown entries",
     [] {
         Sf2Builder b = OneSampleBank();
         // This length and the comment's 65536 are exactly the largest accepted; they have no
         // closing zero, so the text must end with the chunk.
         b.info.push_back({"ICOP", Bytes(256, 'c')});
         b.info.push_back({"ICMT", Bytes(65536, 'm')});
         b.info.push_back({"IXYZ", test::ZText("skipped")});
         // Two bytes longer than a version. The first four give 3 and 7, and the rest must be
         // skipped, or the entry after it would be read from the wrong place.
         b.info.push_back({"iver", Bytes{3, 0, 7, 0, 9, 9}});
         b.info.push_back({"IENG", test::ZText("Eng")});
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi& ui) {
         EXPECT_TRUE(ui.shown.empty());
         EXPECT_EQ(bank.ICOP, std::string(256, 'c'));
         EXPECT_EQ(bank.ICMT.size(), 65536u);
         EXPECT_EQ(bank.iver.wMajor, 3);
         EXPECT_EQ(bank.iver.wMinor, 7);
         EXPECT_EQ(bank.IENG, "Eng");
         EXPECT_EQ(bank.ISNG, "EMU8000");
     }},
    {"sample copy and wave publication", nullptr,
     [](TSf2Riff&, test::ScriptedUi&) {
         RSampleData a, b;
         a.NumSamples = 10;
         a.SName = "Src";
         a.Indx = 4;
         a.sampleFile = TsampleFile{128, 3, 4, "x.wav", true, TFileTypes::WAV};
         ASSERT_TRUE(a.SetWave(std::make_unique<TWaveArr>(10, int16_t(5))));
         // The sample already has a wave, and this attempt is refused; the ten points set before
         // stay in place.
         EXPECT_FALSE(a.SetWave(std::make_unique<TWaveArr>(3)));
         EXPECT_EQ(a.Wave()->size(), 10u);
         CopySampleData(b, a);
         EXPECT_EQ(b.NumSamples, 10u);
         EXPECT_EQ(b.SName, "Src");
         // The position belongs to the place in a bank and not to the sample's content, so the
         // copy does not take the 4. The wave is not copied either, while the file record is, so
         // the data can still be found.
         EXPECT_EQ(b.Indx, 0);
         EXPECT_EQ(b.Wave(), nullptr);
         ASSERT_TRUE(b.sampleFile.has_value());
         EXPECT_EQ(b.sampleFile->FPos, 128);
         b.sampleFile->sFilename = "y.wav"; // each sample holds its own record
         EXPECT_EQ(a.sampleFile->sFilename, "x.wav");
     }},
    {"ClearBank empties the lists and keeps the stream", [] { return OneSampleBank().Build(); },
     [](TSf2Riff& bank, test::ScriptedUi&) {
         ASSERT_EQ(bank.AllSamples.size(), 1u);
         ASSERT_EQ(bank.AllInsts.size(), 1u);
         ClearBank(bank);
         EXPECT_TRUE(bank.AllSamples.empty() && bank.AllInsts.empty() && bank.AllPresets.empty());
         // Clearing drops the model but not the open file, so a caller that is done with the file
         // has to close it separately.
         EXPECT_TRUE(bank.FSS.IsOpen());
     }},
    {"missing version, engine and name are only logged",
     [] {
         Sf2Builder b = OneSampleBank();
         // Replaces the builder's INFO entries altogether, leaving out version, engine and name.
         b.info = {{"ICRD", test::ZText("today")}};
         return b.Build();
     },
     [](TSf2Riff& bank, test::ScriptedUi& ui) {
         EXPECT_EQ(bank.FileType, ftype::Sf2);
         EXPECT_EQ(bank.ICRD, "today");
         EXPECT_TRUE(ui.shown.empty());
         // The order is part of the check, and the log is used because these gaps raise no box.
         EXPECT_EQ(readLog,
                   (std::vector<std::string>{"Missing version info!", "Missing sound engine info!",
                                             "Missing bank name!"}));
         EXPECT_EQ(bank.AllSamples.size(), 1u);
     }},
};

// GoogleTest finds this by the argument's type and prints the row's name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Sf2EdgeCase : public testing::TestWithParam<Case> {};

TEST_P(Sf2EdgeCase, Holds) {
    const Case& c = GetParam();
    test::ScriptedUi ui;
    // The log is shared by the rows and would still hold the lines of the row before.
    readLog.clear();
    SetLogCapture([](const std::string& line) { readLog.push_back(line); });
    TSf2Riff bank;
    bank.RomAlarm = true;
    // The result is ignored on purpose: rows about unreadable files check the bank and the box
    // themselves.
    if (c.file) test::ReadBankBytes(bank, c.file());
    // Capture ends before the check, so the log holds just what the reading wrote, and later tests
    // do not add to it.
    SetLogCapture(nullptr);
    c.check(bank, ui);
}

INSTANTIATE_TEST_SUITE_P(Table, Sf2EdgeCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique. "bank 16,384 reads as 128" becomes
                             // bank_16_384_reads_as_128, so two rows must not differ in
                             // punctuation alone.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// An "igen" sub-chunk of 10 bytes holds two records; the last two bytes are skipped.
TEST(Sf2Reader, IgenOfTenBytesHoldsTwoRecords) {
    test::ScriptedUi ui;
    Sf2Builder b = OneSampleBank();
    // A generator record takes four bytes, so 10 / 4 leaves two whole ones: number 53, the sample,
    // with amount 0, and the closing record.
    b.pdtaOverride["igen"] = {53, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE};
    const std::string path = test::TempPath("igen.sf2");
    test::WriteFile(path, b.Build());
    TSf2Riff bank;
    // This test reads with ReadSf2 itself because it needs the raw records, before any instrument
    // is built from them.
    TSf2RawData raw;
    ASSERT_TRUE(ReadSf2(bank, path, raw));
    ASSERT_EQ(raw.RawIgen.size(), 2u);
    EXPECT_EQ(raw.RawIgen[0].sfGenOper, 53);
    EXPECT_EQ(raw.RawIgen[1].sfGenOper, 0);
    // The odd size at the end of the file must not disturb what was read before it.
    EXPECT_EQ(bank.SampleChunkSize, 64);
    EXPECT_TRUE(ui.shown.empty());
}

} // namespace
} // namespace tv
