// The DLS and GigaSampler readers on banks written by libgig (tests/banks/fixtures), checked
// against what gigtools' dlsdump, gigdump and gigextract report for the same files. Needs the
// fixture writer, built only in 64-bit trees where libgig is installed.
#include "banks/dls_reader.h"
#include "banks/gig_reader.h"
#include "tests/banks/bank_read.h"
#include "tests/banks/tools/bank_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace tv {
namespace {

#ifdef TONVALE_GIG_FIXTURES
// The path of the fixture writer comes from the build. Without it the pointer is null, so the file
// still compiles and SetUp skips the tests at run time.
constexpr const char* kWriter = TONVALE_GIG_FIXTURES;
#else
constexpr const char* kWriter = nullptr;
#endif

// Only the standard output is collected, and it is read to its end before pclose waits for the
// command. The exit status is dropped and a shell that cannot start gives an empty string, so a
// failed tool looks like one that printed nothing. Callers have to notice that from the text, and
// they put paths in single quotes for the shell.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// The shell looks the name up in its PATH without running the tool, and its exit status is 0 only
// when it was found.
bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// SetUp runs before each test, so the fixture files are written anew each time and no test depends
// on another having run first. A skip or a failed assertion in SetUp keeps the test body from
// running.
class GigFixtures : public ::testing::Test {
protected:
    void SetUp() override {
        // This check must come first: kWriter is turned into a std::string further down, which is
        // not allowed for a null pointer.
        if (!kWriter) GTEST_SKIP() << "libgig not found at configure time (32-bit tree?)";
        // gigdump stands in for the tools that come with it, dlsdump among them. Only gigextract
        // is looked for separately, by the test that runs it.
        if (!HaveTool("gigdump")) GTEST_SKIP() << "gigtools not installed";
        dir_ = test::TempPath("fixtures");
        std::filesystem::create_directories(dir_);
        // libgig keeps a few objects until exit; that is no concern of these tests.
        ASSERT_EQ(std::system(
                      ("ASAN_OPTIONS=detect_leaks=0 '" + std::string(kWriter) + "' '" + dir_ + "'")
                          .c_str()),
                  0);
    }
    std::string File(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
};

// The result is cut to the number of bytes really read. A position past the end or a file that
// does not open therefore gives a short or empty vector, and the comparison in the test fails
// instead of matching zero bytes.
std::vector<uint8_t> FileBytes(const std::string& path, int64_t pos, size_t count) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(pos);
    std::vector<uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// The data chunk of a WAV file.
std::vector<uint8_t> WavData(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), {});
    // Chunks start at 12, after the RIFF id, the size and the WAVE id. The loop condition makes
    // sure that a whole eight-byte chunk header is left before any of it is read.
    for (size_t i = 12; i + 8 <= all.size();) {
        // The sizes are little-endian. The top byte is widened to unsigned before the shift,
        // because a value of 0x80 or more shifted by 24 does not fit a signed int.
        const uint32_t size = all[i + 4] | (all[i + 5] << 8) | (all[i + 6] << 16) |
                              (static_cast<uint32_t>(all[i + 7]) << 24);
        if (std::string(all.begin() + i, all.begin() + i + 4) == "data")
            return std::vector<uint8_t>(all.begin() + i + 8,
                                        all.begin() + std::min(all.size(), i + 8 + size));
        // Chunks are padded to an even length and the size does not count the pad byte: a chunk of
        // size 5 takes 8 + 5 + 1 = 14 bytes. Without this the walk would lose step after an odd
        // chunk.
        i += 8 + size + (size & 1);
    }
    return {};
}

// The readers leave out the generator when a range is full, while the dump tools print 0-127.
// Turning an unset range into that pair makes the two comparable.
std::pair<int, int> SplitRange(const RInstGenList& split, int g) {
    if (!split.Gens[g].Set) return {0, 127};
    return {RangeLo(split.Gens[g].Amount), RangeHi(split.Gens[g].Amount)};
}

TEST_F(GigFixtures, DlsInstrumentsAndRegionsMatchDlsdump) {
    TSf2Riff bank;
    TSf2RawData raw;
    ASSERT_EQ(TDLSFile().ReadFile(bank, File("melodic.dls"), raw), 0);
    const std::string dump = RunCommand("dlsdump '" + File("melodic.dls") + "'");
    const std::regex instRe(R"re(Instrument \d+\) "([^"]*)",\s+MIDIBank=\d+, MIDIProgram=(\d+))re");
    const std::regex regionRe(
        R"re(Region \d+\) Sample: "([^"]*)", \d+Hz, KeyRange=(\d+)-(\d+), VelocityRange=(\d+)-(\d+))re");
    std::istringstream lines(dump);
    std::string line;
    // The instrument index starts at -1 and grows on its header line, so it is 0-based. The region
    // counter grows before use and so starts at 1, past the global zone in split 0.
    int inst = -1, region = 0;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, instRe)) {
            ++inst;
            region = 0;
            // A failed assertion leaves the test here, before AllPresets is indexed without a
            // check. The same index serves AllInsts, as each preset plays the instrument at its
            // own position.
            ASSERT_LT(inst, static_cast<int>(bank.AllPresets.size()));
            EXPECT_EQ(bank.AllPresets[inst]->PresetName, m[1].str());
            EXPECT_EQ(bank.AllPresets[inst]->Preset, std::stoi(m[2].str()));
        } else if (std::regex_search(line, m, regionRe)) {
            ++region;
            const RInstGenList& split = bank.AllInsts.at(inst)->SplitIGENs.at(region);
            ASSERT_NE(split.Sample, nullptr);
            EXPECT_EQ(split.Sample->SName, m[1].str());
            EXPECT_EQ(SplitRange(split, gen::keyRange),
                      std::make_pair(std::stoi(m[2].str()), std::stoi(m[3].str())));
            EXPECT_EQ(SplitRange(split, gen::velRange),
                      std::make_pair(std::stoi(m[4].str()), std::stoi(m[5].str())));
        }
    }
    // The count also catches an empty dump. With no lines to compare the loop would pass without
    // checking anything, and inst would still be -1.
    EXPECT_EQ(inst + 1, 2);
    EXPECT_EQ(bank.AllPresets[1]->Bank, 128); // the drum kit
    EXPECT_EQ(bank.INAM, "Fixture DLS");
}

TEST_F(GigFixtures, DlsWaveValuesLieWhereTheSamplesSay) {
    TSf2Riff bank;
    TSf2RawData raw;
    ASSERT_EQ(TDLSFile().ReadFile(bank, File("melodic.dls"), raw), 0);
    const RSampleData& sine = *bank.AllSamples.at(0);
    ASSERT_EQ(sine.NumSamples, 200u);
    // FileOfs is used as a position from the start of the file, and 200 frames of two bytes make
    // the 400. The values rise from -10000 to 9900 in steps of 100, so an offset wrong by even one
    // byte shows at once.
    const std::vector<uint8_t> bytes = FileBytes(File("melodic.dls"), sine.FileOfs, 400);
    ASSERT_EQ(bytes.size(), 400u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)), i * 100 - 10000);
    const RSampleData& byte = *bank.AllSamples.at(1);
    EXPECT_EQ(byte.NumSamples, 200u);
    EXPECT_EQ(byte.SmplSize, 1);
    EXPECT_EQ(FileBytes(File("melodic.dls"), byte.FileOfs, 3), (std::vector<uint8_t>{0, 1, 2}));
}

// Dimension kinds as gigdump names them.
int KindOf(const std::string& name) {
    // A name the table lacks gives -1, which equals none of these kinds, so an unexpected
    // dimension makes the comparison fail with the line from the dump.
    static const std::map<std::string, int> kinds = {{"VELOCITY", 130},
                                                     {"MODWHEEL", 1},
                                                     {"KEYBOARD", 133},
                                                     {"ROUNDROBIN", 134},
                                                     {"SAMPLECHANNEL", 128}};
    const auto it = kinds.find(name);
    return it == kinds.end() ? -1 : it->second;
}

// The dump is read line by line, and each line is matched against the instrument whose header came
// last. The function returns void because the ASSERT macros need that. They leave only this
// function, so the calling test goes on with its next file.
void CompareWithGigdump(const TSf2Riff& bank, const std::string& path) {
    const std::string dump = RunCommand("gigdump '" + path + "'");
    const std::regex instRe(
        R"re(^    Instrument \d+\) "([^"]*)",\s+MIDIBank=(\d+), MIDIProgram=(\d+))re");
    const std::regex keyRe(R"(KeyRange=(\d+)-(\d+))");
    const std::regex dimRe(R"(Dimension\[\d\]: Type=(\w+), Bits=(\d+), Zones=(\d+))");
    // The sixteen leading spaces tie this to the sample lines of dimension regions and keep out
    // sample lines at other depths, which would put extra names into the list.
    const std::regex dimSampleRe(R"re(^                Sample: "([^"]*)")re");
    std::istringstream lines(dump);
    std::string line;
    std::smatch m;
    int inst = -1;
    std::vector<std::string> dimSamples; // the dimension regions' samples of one instrument
    auto closeInstrument = [&] {
        if (inst < 0) return;
        // The splits play the dimension regions in order, less the skipped ones.
        const RInstData& i = *bank.AllInsts.at(inst);
        // The splits must form an ordered subsequence of the dump's samples, and k only moves
        // forward. For dump samples A, B, B, C and splits A, B, C, the third split steps over the
        // second B. If a split finds no partner, k runs past the end, and the size test in the
        // loop keeps later splits from reading there.
        size_t k = 0;
        for (int s = 1; s < i.numSplits(); ++s) {
            while (k < dimSamples.size() && dimSamples[k] != i.SplitIGENs[s].Sample->SName)
                ++k;
            EXPECT_LT(k, dimSamples.size()) << i.IName << " split " << s;
            ++k;
        }
        dimSamples.clear();
    };
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, instRe)) {
            // This has to run before the index moves on, as it checks the samples gathered for the
            // previous instrument and then empties the list. For the first header it does nothing.
            closeInstrument();
            ++inst;
            ASSERT_LT(inst, static_cast<int>(bank.AllPresets.size()));
            EXPECT_EQ(bank.AllPresets[inst]->PresetName, m[1].str());
            EXPECT_EQ(bank.AllPresets[inst]->Preset, std::stoi(m[3].str()));
            continue;
        }
        // Lines before the first instrument belong to none, and the index -1 must not reach the
        // lookup below.
        if (inst < 0) continue;
        const RInstData& i = *bank.AllInsts.at(inst);
        // A region line carries both ranges, so asking for the velocity range too leaves out lines
        // that give only a key range. One region can become several splits, hence the search for
        // any split with this range.
        if (std::regex_search(line, m, keyRe) && line.find("VelocityRange") != std::string::npos) {
            const std::pair<int, int> range(std::stoi(m[1].str()), std::stoi(m[2].str()));
            bool found = false;
            for (int s = 1; s < i.numSplits(); ++s)
                found |= SplitRange(i.SplitIGENs[s], gen::keyRange) == range;
            EXPECT_TRUE(found) << i.IName << " key range " << range.first << "-" << range.second;
        } else if (std::regex_search(line, m, dimRe)) {
            const int kind = KindOf(m[1].str());
            // The dump gives bits, the reader keeps the number of slots they address: 2 bits give
            // 4 slots, even when only 3 zones are in use.
            const int bitzones = 1 << std::stoi(m[2].str());
            const int zones = std::stoi(m[3].str());
            bool found = false;
            for (int s = 1; s < i.numSplits(); ++s)
                for (const TGigaDimData& d : i.SplitIGENs[s].GigaDims)
                    found |= d.dimtype == kind && d.bitzones == bitzones && d.zones == zones;
            EXPECT_TRUE(found) << i.IName << " " << m[0].str();
        } else if (std::regex_search(line, m, dimSampleRe)) {
            dimSamples.push_back(m[1].str());
        }
    }
    // No further header follows the last instrument, so its samples are checked here.
    closeInstrument();
    EXPECT_EQ(inst + 1, static_cast<int>(bank.AllPresets.size()));
}

TEST_F(GigFixtures, GigInstrumentsAndDimensionsMatchGigdump) {
    for (const char* name : {"v2.gig", "v3.gig"}) {
        // The comparison sits in a shared helper, so the file name has to be added for a failure
        // to tell which format version it came from.
        SCOPED_TRACE(name);
        TSf2Riff bank;
        ASSERT_EQ(TGIGAFile().ReadFile(bank, File(name)), 0);
        CompareWithGigdump(bank, File(name));
    }
}

TEST_F(GigFixtures, GigDimensionRanges) {
    TSf2Riff v2, v3;
    ASSERT_EQ(TGIGAFile().ReadFile(v2, File("v2.gig")), 0);
    ASSERT_EQ(TGIGAFile().ReadFile(v3, File("v3.gig")), 0);
    EXPECT_EQ(v2.ifil.wMinor, 2);
    EXPECT_EQ(v3.ifil.wMinor, 3);
    for (TSf2Riff* bank : {&v2, &v3}) {
        const RInstData& velo = *bank->AllInsts.at(0);
        EXPECT_EQ(SplitRange(velo.SplitIGENs.at(1), gen::velRange), std::make_pair(0, 40));
        EXPECT_EQ(SplitRange(velo.SplitIGENs.at(2), gen::velRange), std::make_pair(41, 90));
        EXPECT_EQ(SplitRange(velo.SplitIGENs.at(3), gen::velRange), std::make_pair(91, 127));
        EXPECT_EQ(bank->AllPresets.at(1)->Bank, 3);
        EXPECT_EQ(bank->AllPresets.at(1)->hasGigaDims, gigflag::ModWheel);
    }
    // Keyboard switch and round robin, stereo, 24-bit.
    const RPresetData& keys = *v3.AllPresets.at(2);
    // The bank records which dimensions an instrument has apart from those in use: round robin is
    // present here but only the keyboard switch is active.
    EXPECT_EQ(keys.hasGigaDims, gigflag::Keyboard | gigflag::RoundRobin);
    EXPECT_EQ(keys.useGigaDims, gigflag::Keyboard);
    EXPECT_EQ(keys.DimKeyboard_lo, 24);
    EXPECT_EQ(keys.DimKeyboard_hi, 27);
    // The stereo wave gives one split next to the global zone, not a left and right pair, so there
    // is no pan to set.
    EXPECT_EQ(v3.AllInsts.at(3)->numSplits(), 2);
    EXPECT_FALSE(v3.AllInsts[3]->SplitIGENs[1].Gens[gen::pan].Set);
    EXPECT_EQ(v3.AllInsts[3]->SplitIGENs[1].Sample->SampleType, smpl::StereoInterleaved);
    const RSampleData& deep = *v3.AllInsts.at(4)->SplitIGENs.at(1).Sample;
    EXPECT_EQ(deep.SmplSize, 3);
    EXPECT_EQ(deep.NumSamples, 200u);
}

TEST_F(GigFixtures, GigWaveBytesMatchGigextract) {
    if (!HaveTool("gigextract")) GTEST_SKIP() << "gigextract not installed";
    TSf2Riff bank;
    ASSERT_EQ(TGIGAFile().ReadFile(bank, File("v3.gig")), 0);
    const std::string out = dir_ + "/extracted";
    std::filesystem::create_directories(out);
    RunCommand("gigextract '" + File("v3.gig") + "' '" + out + "' >/dev/null 2>&1");
    ASSERT_EQ(bank.AllSamples.size(), 4u);
    for (size_t i = 0; i < bank.AllSamples.size(); ++i) {
        const RSampleData& s = *bank.AllSamples[i];
        // gigextract numbers its files from 1 in pool order, while AllSamples starts at 0.
        const std::string wav = out + "/" + std::to_string(i + 1) + "_" + s.SName + ".wav";
        const std::vector<uint8_t> expected = WavData(wav);
        const size_t channels = s.SampleType == smpl::StereoInterleaved ? 2 : 1;
        ASSERT_FALSE(expected.empty()) << wav;
        // The byte count is frames times bytes per value times channels, so the 24-bit mono wave
        // of 200 frames covers 600 bytes. The WAV data must agree in length as well as in content.
        EXPECT_EQ(FileBytes(File("v3.gig"), s.FileOfs, s.NumSamples * s.SmplSize * channels),
                  expected)
            << s.SName;
    }
}

TEST_F(GigFixtures, WavesLoadThroughTheOpener) {
    auto dls = TSf2Riff::Create(File("melodic.dls"), true, false);
    ASSERT_EQ(dls->FileType, ftype::Dls);
    auto gig = TSf2Riff::Create(File("v3.gig"), true, false);
    ASSERT_EQ(gig->FileType, ftype::Gig);
    // A missing sample or wave becomes an empty vector, so the size assertions below report it
    // before any element is read.
    auto wave = [](TSf2Riff& bank, int index) {
        RSampleData* s = bank.GetRSampleData(index, true);
        return s && s->Wave() ? *s->Wave() : std::vector<int16_t>{};
    };
    const std::vector<int16_t> sine = wave(*dls, 0), bytes = wave(*dls, 1), mono = wave(*gig, 0),
                               stereo = wave(*gig, 2), deep = wave(*gig, 3);
    ASSERT_EQ(sine.size(), 200u);
    ASSERT_EQ(bytes.size(), 200u);
    ASSERT_EQ(mono.size(), 200u);
    ASSERT_EQ(stereo.size(), 400u);
    ASSERT_EQ(deep.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(sine[i], i * 100 - 10000) << i;
        // Unsigned 8-bit values are centred on 128 and scaled to 16 bits: 0 becomes -32768, 128
        // becomes 0 and 199 becomes 18176.
        EXPECT_EQ(bytes[i], (i - 128) * 256) << i;
        EXPECT_EQ(mono[i], i * 100 - 10000) << i;
        EXPECT_EQ(stereo[2 * i], i) << i;
        EXPECT_EQ(stereo[2 * i + 1], -i) << i;
        EXPECT_EQ(deep[i], static_cast<int16_t>(i * 256)) << i; // upper 16 of 24 bits
    }
}

TEST_F(GigFixtures, BankdumpPrintsDimensionSlots) {
    // This runs the bank dump program as its own process, so it covers the command line as well as
    // the text. The whole output is shown on failure, because an empty one would mean that the
    // program did not run.
    const std::string text =
        RunCommand(std::string(TONVALE_BANKDUMP) + " '" + File("v3.gig") + "'");
    EXPECT_NE(text.find("      dim 0 \"Keyboard (note)\" zones 4 bitzones 4 level 3 range 26-95\n"),
              std::string::npos)
        << text;
}

TEST_F(GigFixtures, BankTextListsDimensionSlots) {
    TSf2Riff bank;
    ASSERT_EQ(TGIGAFile().ReadFile(bank, File("v3.gig")), 0);
    std::ostringstream text;
    WriteBankText(text, bank);
    // Three velocity zones need two bits and so four slots. The range 41-90 is the middle zone,
    // the same one that GigDimensionRanges finds in the split generators.
    EXPECT_NE(text.str().find("      dim 0 \"Velocity\" zones 3 bitzones 4 level 2 range 41-90\n"),
              std::string::npos);
    // The 9 and the 1 are the flag sets from GigDimensionRanges: keyboard with round robin
    // present, keyboard alone in use. The current key starts at the low end of the switch range,
    // 24.
    EXPECT_NE(text.str().find("  dimensions has 9 use 1 keyboard 24-27 now 24\n"),
              std::string::npos);
}

} // namespace
} // namespace tv
