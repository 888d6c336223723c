// Importing WAV files as samples: every reason a file is refused, names and root keys from the
// file name, loops and tuning from "smpl" and "cue " chunks, the "Replace sample" question, the
// samples' records that point into the file, and odd-sized chunks before the data.
#include "banks/sample_data.h"
#include "banks/wav_import.h"
#include "tests/banks/wav_chunks.h"
#include "tests/banks/wav_fixture.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::Bytes;
using test::WavSpec;

// Frames of a ramp: frame f holds value 100 * f + 7 * channel (16-bit).
Bytes Ramp16(int frames, int channels) {
    // The values are interleaved as in a WAV file, so stereo frame 3 is 300 then 307, and one
    // value is enough to tell which frame and channel it came from. Frame numbers must stay at or
    // below 327, since 100 * 328 = 32800 no longer fits a signed 16-bit value.
    Bytes data;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            test::PutU16(data, static_cast<uint16_t>(100 * f + 7 * c));
    return data;
}

class WavImport : public testing::Test {
protected:
    void SetUp() override {
        // The "Yes to All" state lives outside the fixture and outlasts an import. It is cleared
        // here and again in TearDown, or one test's answer would silence the question in the next.
        ReplaceYesToAll() = false;
        // Stands in for the question box. With ask false it records no question and uses up no
        // answer, but it still reports the check box; FineTuneAndKeptTuning relies on that.
        ReplaceSampleBox() = [this](const std::string& question, bool ask) {
            if (ask) questions.push_back(question);
            TReplaceSampleAnswer a;
            // Answers are used up from the front, one per question. With the list empty the answer
            // is mrNo, so importing a name twice makes a second sample unless the test says
            // otherwise.
            a.Result = ask && !answers.empty() ? answers.front() : mrNo;
            if (ask && !answers.empty()) answers.erase(answers.begin());
            a.KeepTuning = keepTicked;
            return a;
        };
    }
    void TearDown() override {
        // The lambda set in SetUp captures this, so it has to be replaced before the fixture is
        // destroyed.
        ReplaceSampleBox() = [](const std::string&, bool) { return TReplaceSampleAnswer{}; };
        ReplaceYesToAll() = false;
    }

    // Writes the bytes as name and imports them; the result.
    int Import(const std::string& name, const Bytes& bytes) {
        // The full path is kept because error messages and the samples' file records are compared
        // with it.
        path = test::TempPath(name);
        test::WriteFile(path, bytes);
        return ImportWavSample(bank.Bank(), path, left, right);
    }
    static Bytes Mono(int frames = 100, std::vector<Bytes> after = {}) {
        WavSpec spec;
        spec.data = Ramp16(frames, 1);
        return test::WithChunks(spec.Build(), after);
    }

    test::ScriptedUi ui;
    test::ModelBank bank;
    std::string path;
    // Both point at samples owned by the bank and are valid only while the bank keeps them.
    RSampleData* left = nullptr;
    RSampleData* right = nullptr;
    std::vector<std::string> questions;
    std::vector<int> answers;
    bool keepTicked = false;
};

TEST_F(WavImport, RefusedFilesGiveTheirReasonAndMakeNothing) {
    struct Case {
        const char* what;
        std::function<Bytes()> bytes;
        std::string reason;
    };
    // Turns a change to a spec into a maker of a whole file. Each case starts from a fresh file of
    // ten mono frames and differs from it only by its own change, so the reason reported belongs
    // to that change.
    const auto spec = [](auto change) {
        return [change] {
            WavSpec s;
            s.data = Ramp16(10, 1);
            change(s);
            return s.Build();
        };
    };
    // The last case turns on the frame size: two channels of 16 bits take 4 bytes a frame, so 3
    // bytes hold no whole frame and count as no data.
    const Case cases[] = {
        {"no RIFF", [] { return Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}; },
         "Missing ID_WAVE chunk"},
        {"no WAVE", [] { return test::List("AVI ", {test::Chunk("data", Bytes(8))}, true); },
         "Missing ID_WAVE chunk"},
        {"no fmt", [] { return test::List("WAVE", {test::Chunk("data", Bytes(8))}, true); },
         "Missing ID_fmt chunk"},
        {"short fmt", spec([](WavSpec& s) { s.fmtSize = 14; }), "Bad format chunk (<16)"},
        {"3 channels", spec([](WavSpec& s) { s.channels = 3; }),
         "It constains more than 2 channels (it says 3)"},
        {"no channels", spec([](WavSpec& s) { s.channels = 0; }),
         "Bad wave format: nChannels*wBitsPerSample is 0"},
        {"extensible", spec([](WavSpec& s) { s.tag = 0xFFFE; }),
         "Bad wave format: wFormatTag must be either WAVE_FORMAT_PCM or WAVE_FORMAT_IEEE_FLOAT"},
        {"ADPCM", spec([](WavSpec& s) { s.tag = 2; }),
         "Bad wave format: wFormatTag must be either WAVE_FORMAT_PCM or WAVE_FORMAT_IEEE_FLOAT"},
        {"12 bits", spec([](WavSpec& s) { s.bits = 12; }),
         "Bad wave format: 12 bits per sample cannot be read"},
        {"64-bit float", spec([](WavSpec& s) { s.tag = 3, s.bits = 64; }),
         "Bad wave format: 64 bits per sample cannot be read"},
        {"no data chunk",
         [] {
             // The default spec has no data, so its last chunk is a bare header: 4 bytes of id and
             // 4 of size, the 8 bytes cut off below.
             WavSpec s;
             Bytes wav = s.Build();
             wav.resize(wav.size() - 8); // drop the empty "data" chunk
             return test::WithChunks(wav, {});
         },
         "Unspecified error reading file"},
        {"empty data", spec([](WavSpec& s) { s.data.clear(); }), "Missing wave data"},
        {"less than a frame", spec([](WavSpec& s) { s.channels = 2, s.data = Bytes(3); }),
         "Missing wave data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must show exactly one message of its own, so those of the case before are
        // dropped.
        ui.shown.clear();
        EXPECT_EQ(Import("bad.wav", c.bytes()), 0);
        EXPECT_EQ(left, nullptr);
        EXPECT_TRUE(bank.Bank().AllSamples.empty());
        // An ASSERT, because the lines below index the first message.
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].caption, "Invalid audio file!");
        EXPECT_EQ(ui.shown[0].type, DlgType::Error);
        EXPECT_EQ(ui.shown[0].text, path + "\nReason: \n" + c.reason);
    }
    // Checked once for all the cases: the loop does not clear the flag, so a refused file that set
    // it would show here.
    EXPECT_FALSE(bank.Bank().FChanged);
}

TEST_F(WavImport, MissingFilesAndFullBanksAreRefused) {
    // Calls the import directly, since the Import helper would first write the file that has to be
    // absent.
    EXPECT_EQ(ImportWavSample(bank.Bank(), test::TempPath("none.wav"), left, right), 0);
    // 65534 samples leave room for just one more. The stereo file needs two places and is refused,
    // the mono file takes the last one, and the next mono file finds none.
    while (bank.Bank().AllSamples.size() < 65534)
        bank.Bank().AllSamples.push_back(std::make_unique<RSampleData>());
    WavSpec stereo;
    stereo.channels = 2;
    stereo.data = Ramp16(10, 2);
    EXPECT_EQ(Import("two.wav", stereo.Build()), 0); // no room for two
    EXPECT_EQ(Import("one.wav", Mono()), 1);
    EXPECT_EQ(Import("more.wav", Mono()), 0);
    // Three messages for four imports: the one that succeeded shows none.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Cannot open file!", "Cannot add more samples!",
                                                    "Cannot add more samples!"}));
}

TEST_F(WavImport, MonoAndStereoSamplesPointIntoTheFile) {
    ASSERT_EQ(Import("Grand_Piano-Bright Soft.wav", Mono(100)), 1);
    // The name is the file name without its extension, cut to 20 characters.
    EXPECT_EQ(left->SName, "Grand_Piano-Bright S");
    EXPECT_EQ(left->SampleType, smpl::Mono);
    EXPECT_EQ(left->NumSamples, 100u);
    EXPECT_EQ(left->SampleRate, 22050u);
    EXPECT_EQ(left->OriginalKey, 60);
    EXPECT_FALSE(left->Changed);
    ASSERT_TRUE(left->sampleFile);
    // The data start after the 12-byte RIFF header, the "fmt " chunk of 8 + 16 bytes and the
    // 8-byte header of "data": 12 + 24 + 8 = 44.
    EXPECT_EQ(left->sampleFile->FPos, 44);
    EXPECT_EQ(left->sampleFile->SmplSize, 2);
    EXPECT_EQ(left->sampleFile->sFilename, path);
    // The import only records where the data lie; this call loads them, so it must come before
    // Wave() is read.
    ASSERT_TRUE(bank.Bank().GetRSampleDataWav(left));
    EXPECT_EQ((*left->Wave())[3], 300);
    EXPECT_TRUE(bank.Bank().FChanged);

    WavSpec spec;
    spec.channels = 2;
    spec.data = Ramp16(50, 2);
    ASSERT_EQ(Import("Grand_Piano-Bright Soft.wav", spec.Build()), 2);
    // Of the 20 characters kept for the mono file the separators '_', '-' and ' ' are gone, which
    // leaves 17, and the channel letter follows.
    EXPECT_EQ(left->SName, "GrandPianoBrightSl");
    EXPECT_EQ(right->SName, "GrandPianoBrightSr");
    EXPECT_EQ((std::pair{left->SampleType, right->SampleType}),
              (std::pair<uint16_t, uint16_t>{smpl::Left, smpl::Right}));
    EXPECT_EQ(left->SampleLink, right);
    EXPECT_EQ(right->SampleLink, left);
    // The mono sample imported above holds position 0, so the pair gets 1 and 2.
    EXPECT_EQ((std::pair{left->Indx, right->Indx}), (std::pair<uint16_t, uint16_t>{1, 2}));
    // The right channel starts one 16-bit value after the left, 44 + 2 = 46, and its values lie a
    // whole stereo frame of 4 bytes apart.
    EXPECT_EQ(right->sampleFile->FPos, 46);
    EXPECT_EQ(right->sampleFile->SmplSize, 4);
    EXPECT_TRUE(right->sampleFile->IsStereo);
    ASSERT_TRUE(bank.Bank().GetRSampleDataWav(right));
    // Frame 3 of channel 1 is 3 * 100 + 7; reading the left channel by mistake would give 300.
    EXPECT_EQ((*right->Wave())[3], 307);
    EXPECT_EQ(right->NumSamples, 50u);
}

TEST_F(WavImport, RootKeysComeFromTheNameBeforeTheSmplChunk) {
    struct Case {
        std::string file;
        int key;
    };
    // C3 is key 60, so A4 is 60 + 12 + 9 = 81 and C#2 is 48 + 1 = 49. With two notes the last one
    // counts. A small letter, a note with more letters behind it, a note in the folder's name and
    // C9 (60 + 72 = 132, above 127) give -1.
    const Case names[] = {{"Piano C3.wav", 60}, {"Piano A4.wav", 81},  {"Str_C#2 (soft).wav", 49},
                          {"[G#5].wav", 92},    {"C3 D4.wav", 74},     {"c3.wav", -1},
                          {"Piano C9.wav", -1}, {"Piano C3x.wav", -1}, {"/a/C3/Piano.wav", -1}};
    for (const Case& c : names)
        EXPECT_EQ(FindRootKey(c.file), c.key) << c.file;

    // The same chunk goes into both files, so only the file name decides between 60 and 70.
    const Bytes withSmpl = Mono(100, {test::SmplChunk(70, 0, {})});
    ASSERT_EQ(Import("Piano C3.wav", withSmpl), 1);
    EXPECT_EQ(left->OriginalKey, 60);
    ASSERT_EQ(Import("Piano.wav", withSmpl), 1);
    EXPECT_EQ(left->OriginalKey, 70);
    // "Piano" is already in the bank; the empty answer list says No, so this import makes a new
    // sample instead of changing the one with key 70.
    ASSERT_EQ(Import("Piano.wav", Mono(100, {test::SmplChunk(200, 0, {})})), 1);
    EXPECT_EQ(left->OriginalKey, 0); // 200 is no key: a new sample keeps its own
}

TEST_F(WavImport, LoopsAreKeptOnlyWhenTheyFitTheSample) {
    struct Case {
        const char* what;
        std::vector<Bytes> chunks;
        uint32_t start, end;
    };
    // With 100 points, 98 is the highest end accepted and 9 the lowest. The limit of 9 is on the
    // end, not on the length: SameNamesAskWhetherToReplace keeps a loop from 2 to 9. Where both
    // chunk kinds are present, the one later in the file wins.
    const Case cases[] = {
        {"smpl loop", {test::SmplChunk(60, 0, {{10, 98}})}, 10, 98},
        {"end one before the last point", {test::SmplChunk(60, 0, {{10, 99}})}, 0, 0},
        {"end at point 8", {test::SmplChunk(60, 0, {{0, 8}})}, 0, 0},
        {"end at point 9", {test::SmplChunk(60, 0, {{0, 9}})}, 0, 9},
        {"start after end", {test::SmplChunk(60, 0, {{50, 40}})}, 0, 0},
        {"no loops in smpl", {test::SmplChunk(60, 0, {})}, 0, 0},
        {"two cue points", {test::CueChunk({20, 80})}, 20, 80},
        {"one cue point", {test::CueChunk({20})}, 0, 0},
        {"cue count at odds with its chunk", {test::CueChunk({30, 70}, 9)}, 30, 70},
        {"later cue wins", {test::SmplChunk(60, 0, {{10, 90}}), test::CueChunk({15, 85})}, 15, 85},
        {"later smpl wins", {test::CueChunk({15, 85}), test::SmplChunk(60, 0, {{10, 90}})}, 10, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses the same file name; as the answer is No by default, each gets a fresh
        // sample and cannot inherit the loop of the case before.
        ASSERT_EQ(Import("loop.wav", Mono(100, c.chunks)), 1);
        EXPECT_EQ((std::pair{left->Startloop, left->Endloop}), (std::pair{c.start, c.end}));
    }
    EXPECT_FALSE(CheckLoopPoints(0, 10, 1));
}

TEST_F(WavImport, FineTuneAndKeptTuning) {
    WavSpec spec;
    spec.channels = 2;
    spec.data = Ramp16(100, 2);
    ASSERT_EQ(Import("fine.wav", test::WithChunks(spec.Build(), {test::SmplChunk(64, 150, {})})),
              2);
    EXPECT_EQ(left->Correction, 0);
    EXPECT_EQ(right->Correction, 100);
    EXPECT_EQ(right->OriginalKey, 64);
    ASSERT_EQ(Import("fine2.wav", test::WithChunks(spec.Build(), {test::SmplChunk(64, 40, {})})),
              2);
    EXPECT_EQ((std::pair{left->Correction, right->Correction}),
              (std::pair<int8_t, int8_t>{40, 40}));
    // The name says 81 and the chunk says 64 with a fine tune of 40, yet with the box ticked
    // neither is taken: the new sample stays at 0 for both.
    keepTicked = true;
    ASSERT_EQ(Import("Piano A4.wav", Mono(100, {test::SmplChunk(64, 40, {})})), 1);
    EXPECT_EQ(left->OriginalKey, 0);
    EXPECT_EQ(left->Correction, 0);
    EXPECT_TRUE(questions.empty()); // the check box is read without asking
}

TEST_F(WavImport, SameNamesAskWhetherToReplace) {
    // Ten points, a loop from 2 to 9 and root key 50. The name differs from the file's only in
    // case, which still counts as the same name.
    RSampleData& old = bank.AddSample(10, 2, 9, 50);
    old.SName = "piano c3";
    old.Correction = -5;
    const std::string question = "A sample with the same name already exists. Replace?";

    // Cancel gives up the whole import: the result is 0 and no sample is added.
    answers = {mrCancel};
    EXPECT_EQ(Import("Piano C3.wav", Mono(200)), 0);
    EXPECT_EQ(bank.Bank().AllSamples.size(), 1u);

    answers = {mrNo};
    ASSERT_EQ(Import("Piano C3.wav", Mono(200)), 1);
    EXPECT_NE(left, &old);
    EXPECT_EQ(bank.Bank().AllSamples.size(), 2u);
    // Removes the sample that No has just made, so that the old one is again the only one of this
    // name. The pointer left is stale until the next import.
    bank.Bank().AllSamples.pop_back();

    answers = {mrYes};
    keepTicked = true;
    ASSERT_EQ(Import("Piano C3.wav", Mono(200)), 1);
    // Replacing fills the existing object in place, so pointers to it elsewhere in the bank stay
    // good.
    EXPECT_EQ(left, &old);
    EXPECT_EQ(old.NumSamples, 200u);
    EXPECT_EQ(old.OriginalKey, 50); // root and tuning kept
    EXPECT_EQ(old.Correction, -5);
    EXPECT_EQ(old.Wave(), nullptr); // read from the file when needed
    EXPECT_EQ(old.sampleFile->sFilename, path);
    EXPECT_EQ(old.Endloop, 9u); // the old loop fits the new data

    keepTicked = false;
    answers = {mrYesToAll};
    ASSERT_EQ(Import("Piano C3.wav", Mono(5)), 1);
    EXPECT_EQ(left, &old);
    // Without the tick the key comes from the file name again, C3 = 60. Five points cannot hold a
    // loop that ends at 9, so it is cleared.
    EXPECT_EQ(old.OriginalKey, 60);
    EXPECT_EQ((std::pair{old.Startloop, old.Endloop}), (std::pair{0u, 0u})); // no longer fits
    // No answers are left, so a question here would get No and add a second sample. That the old
    // sample is hit again shows that the box was not asked.
    ASSERT_EQ(Import("Piano C3.wav", Mono(30)), 1); // Yes to All holds for the run
    EXPECT_EQ(left, &old);
    // Five imports but four questions: Cancel, No, Yes and Yes to All were asked for, the fifth
    // was not.
    EXPECT_EQ(questions, std::vector<std::string>(4, question));
    EXPECT_EQ(bank.Bank().AllSamples.size(), 1u);
}

TEST_F(WavImport, AStereoFileOverASampleWithoutPartnerPlaysItsLeftChannel) {
    RSampleData& l = bank.AddSample(10);
    RSampleData& r = bank.AddSample(10);
    l.SName = "padl";
    r.SName = "padr";
    // The names and types look like a stereo pair, but SampleLink is unset, so the import finds no
    // partner to put the right channel into.
    l.SampleType = smpl::Left;
    r.SampleType = smpl::Right; // no links
    answers = {mrYes};
    WavSpec spec;
    spec.channels = 2;
    spec.data = Ramp16(40, 2);
    ASSERT_EQ(Import("pad.wav", spec.Build()), 1);
    EXPECT_EQ(left, &l);
    EXPECT_EQ(right, nullptr);
    // With only one channel taken the sample becomes mono and loses the channel letter from its
    // name.
    EXPECT_EQ(l.SName, "pad");
    EXPECT_EQ(l.SampleType, smpl::Mono);
    EXPECT_EQ(l.NumSamples, 40u);
    ASSERT_TRUE(bank.Bank().GetRSampleDataWav(&l));
    // Frame 5 of the left channel; the right one would give 507.
    EXPECT_EQ((*l.Wave())[5], 500);
    EXPECT_EQ(r.NumSamples, 10u);
}

TEST_F(WavImport, OddChunksBeforeTheDataAreSteppedOverWithTheirPadByte) {
    WavSpec spec;
    spec.data = Ramp16(60, 1);
    // Chunks of 5, 5 and 3 bytes each take one pad byte more in the file. A reader that forgot it
    // would look for the next chunk's id one byte too early.
    spec.beforeFmt = {test::Chunk("junk", Bytes(5, 1))};
    spec.beforeData = {test::Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}),
                       test::Chunk("fact", Bytes(3, 2))};
    ASSERT_EQ(Import("odd.wav", spec.Build()), 1);
    EXPECT_EQ(left->NumSamples, 60u);
    ASSERT_TRUE(bank.Bank().GetRSampleDataWav(left));
    // The last value is the strictest check: a start of data off by even one byte would change it.
    EXPECT_EQ((*left->Wave())[59], 5900);
}

TEST_F(WavImport, DataBeyondTheFileAreCutToIt) {
    WavSpec spec;
    spec.data = Ramp16(30, 1);
    // The size field claims a million bytes, but only 30 * 2 = 60 are there, so the count must
    // come from the file's real length.
    spec.dataField = 1000000;
    ASSERT_EQ(Import("cut.wav", spec.Build()), 1);
    EXPECT_EQ(left->NumSamples, 30u);
    spec.dataField = 0; // up to the end of the file
    ASSERT_EQ(Import("zero.wav", spec.Build()), 1);
    EXPECT_EQ(left->NumSamples, 30u);
}

} // namespace
} // namespace tv
