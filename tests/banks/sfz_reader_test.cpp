/*
 * Tests SFZ import end to end: a short SFZ text is written into the test's temporary folder, read
 * into a new bank, and the resulting splits, generators and samples are compared with worked-out
 * values. Tones come from sox and OGG files from oggenc, so those tests need the tools on the
 * machine. Split 0 of the instrument exists even when no region yields a split, so region results
 * start at index 1. The OGG tests also depend on process-wide decoder state, namely the library
 * name and a remembered failure, which must be put back before other tests run.
 */
#include "banks/ogg_extract.h"
#include "banks/sfz_reader.h"
#include "banks/zone_build.h"
#include "core/wave_info.h"
#include "platform/file_util.h"
#include "tests/banks/bank_read.h"
#include "tests/banks/ogg_decoding.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Callers append file names directly to this string, so it has to end with a separator.
std::string Dir() {
    return test::TempPath("");
}

// Creates the parent folders first because an ofstream does not create them. The stream is a
// temporary that closes at the end of its statement, so the file is complete when the function
// returns.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A short tone made with sox; false when sox cannot make it.
bool Sox(const std::string& path, const std::string& format) {
    // sox does not create missing folders, and tests ask for nested paths such as Samples/Soft.
    fs::create_directories(fs::path(path).parent_path());
    // The single quotes keep a name with spaces, such as "My Piano C4.wav", one shell argument. At
    // 44100 Hz the 0.05 seconds give 2205 sample frames.
    const std::string cmd = "sox -n " + format + " '" + path + "' synth 0.05 sine 440 2>/dev/null";
    return std::system(cmd.c_str()) == 0 && FileExists(path);
}

// Puts the text beside the samples so that relative sample names resolve, then passes on the
// reader's code: 0 for a bank that was read, negative for a refusal. Calls without a name
// overwrite the same inst.sfz.
int ReadSfz(TSf2Riff& bank, const std::string& text, const std::string& name = "inst.sfz") {
    const std::string path = Dir() + name;
    WriteText(path, text);
    return ReadSFZFile(path, bank);
}

// Index 0 is the entry that is there without any region, so the first region that yields a split
// is found at 1.
const RInstGenList& Split(const TSf2Riff& bank, int i) {
    return bank.AllInsts[0]->SplitIGENs[i];
}

TEST(SfzValues, KeysNumbersAndNames) {
    // Octaves start at c-1 = 0, so c#4 is (4 + 1) * 12 + 1 = 61 and g9 is 10 * 12 + 7 = 127, the
    // highest MIDI key.
    EXPECT_EQ(GetKeyNumber("c#4"), 61);
    EXPECT_EQ(GetKeyNumber("c4"), 60);
    EXPECT_EQ(GetKeyNumber("c-1"), 0);
    EXPECT_EQ(GetKeyNumber("g9"), 127);
    // Flats are not understood and give 0, while a number too large for a byte is held at 255.
    EXPECT_EQ(GetKeyNumber("db4"), 0);
    EXPECT_EQ(GetKeyNumber("300"), 255);
    EXPECT_EQ(GetKeyNumber("64"), 64);
    // A comma counts as the decimal point, and the digit before it may be left out.
    EXPECT_DOUBLE_EQ(GetSingle("0,5"), 0.5);
    EXPECT_DOUBLE_EQ(GetSingle(".5"), 0.5);
    EXPECT_DOUBLE_EQ(GetSingle(",25"), 0.25);
    // With true as the second argument the value is taken as seconds and turned into timecents,
    // 1200 * log2(x). 1 gives 0 and 2 gives 1200; 0.0005 would give about -13159 and is held at
    // -12000.
    EXPECT_EQ(GetSingle("1", true), 0);
    EXPECT_EQ(GetSingle("0.0005", true), -12000);
    EXPECT_EQ(GetSingle("2", true), 1200);
    // Short names stay as they are. The 22 characters of the next one lose their spaces to fit,
    // and the last one, still 26 letters without its hyphen, keeps its first 7 and last 12, which
    // makes 19.
    EXPECT_EQ(ShortSampleName("/a/Piano C4.wav"), "Piano C4");
    EXPECT_EQ(ShortSampleName("/a/Grand Piano Soft C4 v1.wav"), "GrandPianoSoftC4v1");
    EXPECT_EQ(ShortSampleName("/a/grand_piano_soft_c4_v1_x.wav"), "grandpianosoftc4v1x");
    EXPECT_EQ(ShortSampleName("/a/abcdefghij-klmnopqrstuvwxyz.wav"), "abcdefgopqrstuvwxyz");
}

TEST(SfzReader, RegionsGroupsAndSampleNames) {
    ASSERT_TRUE(Sox(Dir() + "My Piano C4.wav", "-r 22050 -b 16 -c 1"));
    ASSERT_TRUE(Sox(Dir() + "group.wav", "-r 22050 -b 16 -c 1"));
    // Covers a region ahead of any group, one that inherits the group's sample, one dropped for
    // its trigger, and one whose own sample replaces the group's.
    const std::string text = "// comment\n"
                             "<region> sample=My Piano C4.wav lokey=60 hikey=64\n"
                             "<group> sample=group.wav\n"
                             "<region> lovel=10\n"
                             "<region> trigger=release\n"
                             "<region> sample=My Piano C4.wav\n";
    TSf2Riff bank;
    ASSERT_EQ(ReadSfz(bank, text, "piano.sfz"), 0);
    ASSERT_EQ(bank.AllPresets.size(), 1u);
    EXPECT_EQ(bank.AllPresets[0]->PresetName, "piano");
    EXPECT_EQ(bank.AllPresets[0]->Layers[1].Inst, bank.AllInsts[0].get());
    ASSERT_EQ(bank.AllInsts[0]->numSplits(), 4); // the release region gives none
    ASSERT_EQ(bank.AllSamples.size(), 2u);       // the piano sample is shared
    EXPECT_EQ(bank.AllSamples[0]->SName, "My Piano C4");
    EXPECT_EQ(Split(bank, 1).Gens[gen::keyRange].Amount, MakeRange(60, 64));
    EXPECT_EQ(Split(bank, 2).Sample, bank.AllSamples[1].get());
    // The region gives no upper velocity, so the range runs from 10 to 127.
    EXPECT_EQ(Split(bank, 2).Gens[gen::velRange].Amount, MakeRange(10, 127));
    EXPECT_EQ(Split(bank, 3).Sample, bank.AllSamples[0].get());
    // No release opcode appears in the text, so this value is put in by the reader itself.
    EXPECT_EQ(Split(bank, 3).Gens[gen::releaseVolEnv].Amount, -1000);
    EXPECT_EQ(Split(bank, 3).numGens, 4);

    TSf2Riff none;
    // A region that finds no sample in itself or in a group is skipped without failing the file,
    // whereas a missing SFZ file is an error with its own code.
    ASSERT_EQ(ReadSfz(none, "<region> lokey=3\n"), 0);
    EXPECT_EQ(none.AllInsts[0]->numSplits(), 1); // neither region nor group sample
    EXPECT_EQ(ReadSFZFile(Dir() + "missing.sfz", none), -4);
}

TEST(SfzReader, OpcodeValues) {
    ASSERT_TRUE(Sox(Dir() + "s.wav", "-r 44100 -b 16 -c 1"));
    // When set is false the generator has to stay unset, as the value is the default or the opcode
    // does not apply; amount is then not compared.
    struct Case {
        const char* opcodes;
        int gen;
        bool set;
        int amount;
    };
    // The amounts are in SoundFont units. A sustain of 10 percent is 20 dB down, so 200 centibels;
    // pan is scaled by 5; 2 seconds of attack are 1200 timecents; a pitch envelope sustain of 40
    // becomes (100 - 40) * 10 = 600. A volume of -6 dB is 60 centibels, stored as 60 / 0.4 = 150.
    // Out-of-range input is clamped, as in -20000 to -9600.
    const Case cases[] = {
        {"ampeg_sustain=0", gen::sustainVolEnv, true, 1440},
        {"ampeg_sustain=100", gen::sustainVolEnv, false, 0},
        {"ampeg_sustain=10", gen::sustainVolEnv, true, 200},
        {"tune=0,5", gen::fineTune, true, 1},
        {"pan=-100", gen::pan, true, -500},
        {"volume=-6", gen::initialAttenuation, true, 150},
        {"ampeg_attack=2", gen::attackVolEnv, true, 1200},
        {"ampeg_release=0.0001", gen::releaseVolEnv, false, 0},
        {"fil_type=hpf_2p cutoff=1000", gen::initialFilterFc, false, 0},
        {"fil_type=lpf_1p cutoff=1000", gen::initialFilterFc, true, AbsoluteCents(1000)},
        {"resonance=3.5", gen::initialFilterQ, true, 35},
        {"fil_veltrack=-20000", gen::reserved2, true, -9600},
        {"loop_mode=loop_sustain", gen::sampleModes, true, 3},
        {"loop_mode=one_shot", gen::sampleModes, false, 0},
        {"pitch_keycenter=c#4", gen::overridingRootKey, true, 61},
        {"off_by=3", gen::exclusiveClass, true, 3},
        {"pitcheg_sustain=40", gen::sustainModEnv, true, 600},
        {"amplfo_freq=0", gen::freqModLFO, false, 0},
        {"amp_veltrack=50", gen::velocity, true, 50},
    };
    for (const Case& c : cases) {
        // A new bank for each case keeps the generators of one opcode from showing up in the next.
        TSf2Riff bank;
        ASSERT_EQ(ReadSfz(bank, std::string("<region> sample=s.wav\n") + c.opcodes + "\n"), 0);
        ASSERT_EQ(bank.AllInsts[0]->numSplits(), 2) << c.opcodes;
        const RInstGenList& split = Split(bank, 1);
        EXPECT_EQ(split.Gens[c.gen].Set, c.set) << c.opcodes;
        if (c.set) {
            EXPECT_EQ(split.Gens[c.gen].Amount, c.amount) << c.opcodes;
        }
        // numGens is a stored count kept beside the Set flags, so code that sets or clears a
        // generator has to keep both in step.
        EXPECT_EQ(split.numGens, CountSetGens(split.Gens)) << c.opcodes;
    }
}

TEST(SfzReader, RegionWinsOverGroupAndRoundRobin) {
    ASSERT_TRUE(Sox(Dir() + "s.wav", "-r 44100 -b 16 -c 1"));
    // The first region overrides tune but inherits transpose and seq_length; the second takes back
    // transpose and has a sequence position that is no number.
    const std::string text = "<group> sample=s.wav tune=20 transpose=2 seq_length=4\n"
                             "<region> tune=-7 seq_position=3 key=62 loop_start=5 loop_end=9\n"
                             "<region> transpose=0 seq_position=x key=64\n";
    TSf2Riff bank;
    ASSERT_EQ(ReadSfz(bank, text), 0);
    ASSERT_EQ(bank.AllInsts[0]->numSplits(), 3);
    const RInstGenList& a = Split(bank, 1);
    EXPECT_EQ(a.Gens[gen::fineTune].Amount, -7);
    EXPECT_EQ(a.Gens[gen::coarseTune].Amount, 2);
    // Round-robin values are stored one lower than written: length 4 becomes 3 and position 3
    // becomes 2. The unreadable position of the second region ends up as 0.
    EXPECT_EQ(a.SeqLength, 3);
    EXPECT_EQ(a.SeqPosition, 2);
    EXPECT_EQ(a.Gens[gen::keyRange].Amount, MakeRange(62, 62));
    // The region that made the sample sets its root key and loop; the next one overrides.
    const RSampleData& sd = *bank.AllSamples[0];
    EXPECT_EQ(sd.OriginalKey, 62);
    EXPECT_EQ(sd.Startloop, 5u);
    EXPECT_EQ(sd.Endloop, 9u);
    // Key 62 already went into the sample as its root key, so the split needs no override. The
    // second region shares that sample but wants 64, which only its own split can hold.
    EXPECT_FALSE(a.Gens[gen::overridingRootKey].Set);
    const RInstGenList& b = Split(bank, 2);
    EXPECT_FALSE(b.Gens[gen::coarseTune].Set); // the region's 0 takes back the group's 2
    EXPECT_EQ(b.SeqPosition, 0);
    EXPECT_EQ(b.Gens[gen::overridingRootKey].Amount, 64);
    // Taking back an inherited generator has to lower the count as well as clear the flag.
    EXPECT_EQ(b.numGens, CountSetGens(b.Gens));
}

TEST(SfzReader, PathsKeepCaseAndAcceptBackslashes) {
    ASSERT_TRUE(Sox(Dir() + "Samples/Soft/Piano.WAV", "-r 44100 -b 16 -c 1"));
    // default_path is put in front of the sample names that follow it, and an empty one ends that.
    // Without the reset, the second region would look for Samples/Soft/samples/SOFT/Piano.wav.
    const std::string text = "<control> default_path=Samples\\Soft\\\n"
                             "<region> sample=piano.wav\n"
                             "<control> default_path=\n"
                             "<region> sample=samples\\SOFT\\Piano.wav\n"
                             "<region> sample=gone.wav\n";
    TSf2Riff bank;
    ASSERT_EQ(ReadSfz(bank, text), 0);
    // Both spellings lead to the same file and so to one shared sample; the other entry is the
    // missing file.
    ASSERT_EQ(bank.AllSamples.size(), 2u);
    const TsampleFile& f = *bank.AllSamples[0]->sampleFile;
    // The stored name has the case found on disk, not the one written in the SFZ text, which
    // matters on a case-sensitive file system.
    EXPECT_EQ(f.sFilename, Dir() + "Samples/Soft/Piano.WAV");
    EXPECT_EQ(f.Ftype, TFileTypes::WAV);
    EXPECT_EQ(Split(bank, 2).Sample, bank.AllSamples[0].get());
    const RSampleData& gone = *bank.AllSamples[1];
    // A missing file does not fail the import. It stays as an offline sample with no data and a
    // rate of 44100, so its region still has something to refer to.
    EXPECT_EQ(gone.sampleFile->Ftype, TFileTypes::OFFLINE);
    EXPECT_EQ(gone.SampleRate, 44100u);
    EXPECT_EQ(gone.NumSamples, 0u);
}

// Files refused whole, each with its message: a line past 1 MB (the reader never holds more
// of it), and more samples than the 16-bit sample numbers can count.
TEST(SfzReader, RefusedFilesAndTheirMessages) {
    // Every region names a different file, so the number of regions is also the number of samples.
    auto regions = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<region> sample=s" + std::to_string(i) + ".wav\n";
        return text;
    };
    // The x run alone is 1 MB, so the text in front of it takes the line over the limit.
    const std::string longLine = "<region> sample=a.wav " + std::string(1 << 20, 'x') + "\n";
    struct Case {
        std::string name, text, message;
    } cases[] = {
        {"long.sfz", "// one\n<group>\n" + longLine + "<region> sample=b.wav\n",
         "Line 3 too long in " + Dir() + "long.sfz"},
        {"many.sfz", regions(65536), "More than 65535 samples in " + Dir() + "many.sfz"},
    };
    for (const Case& c : cases) {
        test::ScriptedUi ui;
        TSf2Riff bank;
        EXPECT_EQ(ReadSfz(bank, c.text, c.name), -1) << c.name;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message}) << c.name;
        // A refusal leaves no samples behind, even where thousands of acceptable regions came
        // before the one that was too many.
        EXPECT_TRUE(bank.AllSamples.empty()) << c.name;
    }
    // The most samples there can be, and a line just within the limit, are read.
    test::ScriptedUi ui;
    TSf2Riff bank;
    // The three characters "// " and (1 << 20) - 3 letters make exactly 1 << 20. The line also
    // ends the file without a line feed.
    EXPECT_EQ(ReadSfz(bank, regions(65535) + "// " + std::string((1 << 20) - 3, 'y')), 0);
    EXPECT_EQ(bank.AllSamples.size(), 65535u);
    // Numbers start at 0, so the last of 65535 samples has 65534.
    EXPECT_EQ(bank.AllSamples.back()->Indx, 65534);
    EXPECT_TRUE(ui.shown.empty());
}

TEST(SfzReader, SampleFormatsFromSox) {
    // smplSize counts the bytes of one frame over all channels, so 24-bit stereo is 3 * 2 = 6.
    // sFormat is the WAV format tag, 1 for PCM and 3 for floating point.
    struct Case {
        const char* name;
        const char* format;
        uint16_t smplSize;
        uint16_t sFormat;
        bool stereo;
    };
    const Case cases[] = {
        {"m16.wav", "-r 44100 -b 16 -c 1", 2, 1, false},
        {"s16.wav", "-r 44100 -b 16 -c 2", 4, 1, true},
        {"m24.wav", "-r 48000 -b 24 -c 1", 3, 1, false},
        {"s24.wav", "-r 48000 -b 24 -c 2", 6, 1, true},
        {"mf.wav", "-r 44100 -e floating-point -b 32 -c 1", 4, 3, false},
        {"sf.wav", "-r 44100 -e floating-point -b 32 -c 2", 8, 3, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Sox(Dir() + c.name, c.format)) << c.name;
        TSf2Riff bank;
        ASSERT_EQ(ReadSfz(bank, std::string("<region> sample=") + c.name + "\n"), 0);
        const RSampleData& sd = *bank.AllSamples[0];
        const TsampleFile& f = *sd.sampleFile;
        TWaveFormatEx fmt;
        uint32_t size = 0;
        int32_t pos = 0;
        // The expected rate, data size and data offset come from the file's own header, so the
        // test does not rely on a fixed header length.
        ASSERT_TRUE(GetWaveInfo(Dir() + c.name, fmt, size, pos)) << c.name;
        EXPECT_EQ(f.Ftype, TFileTypes::WAV) << c.name;
        EXPECT_EQ(f.SmplSize, c.smplSize) << c.name;
        EXPECT_EQ(f.sFormat, c.sFormat) << c.name;
        EXPECT_EQ(f.IsStereo, c.stereo) << c.name;
        EXPECT_EQ(f.FPos, pos) << c.name;
        EXPECT_EQ(sd.SampleType, c.stereo ? smpl::StereoInterleaved : smpl::Mono) << c.name;
        EXPECT_EQ(sd.SampleRate, fmt.nSamplesPerSec) << c.name;
        EXPECT_EQ(sd.NumSamples, size / c.smplSize) << c.name;
        // Guards against an empty data chunk, where both sides of the previous check would be 0.
        // The shortest tone here has 0.05 * 44100 = 2205 frames.
        EXPECT_GT(sd.NumSamples, 2000u) << c.name;
    }
}

// The PCM data of a WAV file.
std::string PcmData(const std::string& path) {
    TWaveFormatEx fmt;
    uint32_t size = 0;
    int32_t pos = 0;
    std::string bytes;
    // A failure gives an empty string, so a caller comparing two results must first check that one
    // is not empty.
    if (!GetWaveInfo(path, fmt, size, pos) || !ReadWholeFile(path, bytes)) return "";
    return bytes.substr(pos, size);
}

class SfzOgg : public test::OggDecoding {
protected:
    // x.ogg made by oggenc from a sox tone (stereo when asked).
    void MakeOgg(const std::string& base, bool stereo) {
        // The source gets the prefix src_ so that no WAV file with the base name exists; otherwise
        // the reader would find it and decode nothing.
        const std::string src = Dir() + "src_" + base + ".wav";
        ASSERT_TRUE(Sox(src, stereo ? "-r 44100 -b 16 -c 2" : "-r 22050 -b 16 -c 1"));
        const std::string cmd = "oggenc -Q -o '" + Dir() + base + ".ogg' '" + src + "' 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
};

TEST_F(SfzOgg, SubstitutedOggIsDecodedOnceAndMatchesOggdec) {
    MakeOgg("x", true);
    TSf2Riff bank;
    // x.wav does not exist yet but x.ogg does, so the first region triggers the decoding.
    ASSERT_EQ(ReadSfz(bank, "<region> sample=x.wav\n<region> sample=x.flac\n"), 0);
    ASSERT_TRUE(FileExists(Dir() + "x.wav"));
    // Only a name that asks for a WAV file takes the decoded stand-in.
    EXPECT_EQ(bank.AllSamples.at(1)->sampleFile->Ftype, TFileTypes::OFFLINE);
    const RSampleData& sd = *bank.AllSamples[0];
    EXPECT_EQ(sd.sampleFile->Ftype, TFileTypes::WAV);
    EXPECT_EQ(sd.sampleFile->sFilename, Dir() + "x.wav");
    EXPECT_TRUE(sd.sampleFile->IsStereo);

    const std::string ref = Dir() + "ref.wav";
    ASSERT_EQ(std::system(("oggdec -Q -o '" + ref + "' '" + Dir() + "x.ogg'").c_str()), 0);
    const std::string ours = PcmData(Dir() + "x.wav");
    // Two failed reads would compare equal, so this has to hold before the comparison with the
    // reference means anything.
    EXPECT_FALSE(ours.empty());
    EXPECT_TRUE(ours == PcmData(ref));

    // A second read takes the WAV file as it is (a new decode would rename a new file there).
    struct stat first {};
    ASSERT_EQ(::stat((Dir() + "x.wav").c_str(), &first), 0);
    TSf2Riff again;
    ASSERT_EQ(ReadSfz(again, "<region> sample=x.wav\n"), 0);
    struct stat second {};
    ASSERT_EQ(::stat((Dir() + "x.wav").c_str(), &second), 0);
    EXPECT_EQ(first.st_ino, second.st_ino);
    // No temporary file is left beside the samples.
    for (const auto& e : fs::directory_iterator(Dir()))
        EXPECT_NE(e.path().filename().string().rfind(".tvogg", 0), 0u) << e.path();
}

TEST_F(SfzOgg, NamedOggIsReplacedByItsWav) {
    MakeOgg("y", false);
    TSf2Riff bank;
    ASSERT_EQ(ReadSfz(bank, "<region> sample=y.ogg\n<region> sample=Y.OGG\n"), 0);
    // Once case is resolved, both names stand for the same y.ogg and its WAV file, so one sample
    // serves both regions.
    EXPECT_EQ(bank.AllSamples.size(), 1u);
    const TsampleFile& f = *bank.AllSamples[0]->sampleFile;
    EXPECT_EQ(f.sFilename, Dir() + "y.wav");
    EXPECT_EQ(f.Ftype, TFileTypes::WAV);
    EXPECT_EQ(f.SmplSize, 2);
    EXPECT_EQ(bank.AllSamples[0]->SampleRate, 22050u);
}

TEST_F(SfzOgg, FailedConversionIsAMissingSample) {
    WriteText(Dir() + "bad.ogg", "this is no ogg stream");
    test::ScriptedUi ui;
    TSf2Riff bank;
    // A failed decoding costs the user one message and the sample's data, but the import as a
    // whole still succeeds.
    ASSERT_EQ(ReadSfz(bank, "<region> sample=bad.ogg\n"), 0);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Reading SFZ-file: Could not convert OGG to WAV!"});
    EXPECT_EQ(bank.AllSamples[0]->sampleFile->Ftype, TFileTypes::OFFLINE);
    EXPECT_EQ(bank.AllSamples[0]->NumSamples, 0u);
    // A partial WAV file left here would be taken for a finished one on the next read.
    EXPECT_FALSE(FileExists(Dir() + "bad.wav"));
}

TEST_F(SfzOgg, ExistingWavIsNeverOverwritten) {
    MakeOgg("z", false);
    WriteText(Dir() + "z.wav", "keep");
    // An existing target counts as success whatever it holds; these four bytes are not even a WAV
    // file.
    EXPECT_TRUE(ExtractOgg(Dir() + "z.ogg", Dir() + "z.wav"));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(Dir() + "z.wav", text));
    EXPECT_EQ(text, "keep");
}

// Also the behaviour where the library is not installed at all (the 32-bit tree).
TEST(SfzOggLibrary, MissingLibraryIsReportedAndRemembered) {
    WriteText(Dir() + "w.ogg", "any bytes: the library never gets to see them");
    // The remembered failure is shared by the whole process. It is cleared first so that this test
    // sees the library being tried and its message shown.
    ResetOggDecodingFailed();
    SetVorbisFileLibName("libtonvale_no_vorbisfile.so.3");
    test::ScriptedUi ui;
    TSf2Riff bank;
    ASSERT_EQ(ReadSfz(bank, "<region> sample=w.wav\n<region> sample=v.wav\n"), 0);
    EXPECT_TRUE(OggDecodingFailed());
    ASSERT_EQ(ui.Texts().size(), 2u); // the library box, then the conversion box, once
    EXPECT_EQ(ui.Texts()[0],
              "Library file required for converting OGG to WAV may be missing\nor could not be "
              "loaded: \"libtonvale_no_vorbisfile.so.3\"");
    EXPECT_EQ(ui.Texts()[1], "Reading SFZ-file: Could not convert OGG to WAV!");
    EXPECT_EQ(bank.AllSamples[0]->sampleFile->Ftype, TFileTypes::OFFLINE);
    EXPECT_EQ(bank.AllSamples[1]->sampleFile->Ftype, TFileTypes::OFFLINE);
    EXPECT_FALSE(FileExists(Dir() + "w.wav"));
    // Puts back the real library name and clears the failure, since both would otherwise stay in
    // force for later tests in the same process.
    SetVorbisFileLibName("libvorbisfile.so.3");
    ResetOggDecodingFailed();
}

} // namespace
} // namespace tv
