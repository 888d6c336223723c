// A render's outputs as the render feeds them block by block: the master file at each depth,
// per-channel files and their names, normalisation with ISRC numbering, the speakers' ring
// paced by the device, speakers and file together, and the failure paths.
#include "engine/output/mp3_out.h"
#include "engine/output/render_output.h"
#include "engine/output/vorbis_out.h"
#include "platform/audio_file.h"
#include "platform/audio_null.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"
#include "tests/engine/encoder_test_util.h"
#include "tests/engine/fake_output_host.h"
#include "tests/engine/wav_test_util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace tv::engine {
namespace {

using test::Le32;
using test::ReadAll;
using test::TempPath;
namespace fs = std::filesystem;

// Drives TRenderOutput as a render would, then checks what reached the disk, the speakers and the
// host. The usual path is Configure, OpenSpeakers when speakers are asked for, CreateFiles,
// FinalOutput block by block and at last Finish with the left and right peaks; Abandon takes the
// place of Finish for a dropped render. FinalOutput's result tells the caller whether to go on.
// Files are read back after Finish, once they carry their final names. Fake hosts, devices and
// sinks record messages, control the clock and force failures, so no sound hardware or full disk
// is needed.
constexpr uint32_t kFrames = 2048;

// One block of a 440 Hz sine, amplitude al left and ar right (16-bit scale).
struct Block {
    std::vector<float> l = std::vector<float>(kFrames), r = std::vector<float>(kFrames);
    // The phase runs on from block to block: block 1 starts at sample 2048 of the same sine, so
    // consecutive values of n join without a click. Amplitudes may go beyond 32767 to exercise the
    // limiter, and a negative one turns the phase.
    Block(uint32_t n, float al, float ar) {
        for (uint32_t i = 0; i < kFrames; ++i) {
            float s = float(std::sin(2 * M_PI * 440 * (n * kFrames + i) / 44100.0));
            l[i] = al * s;
            r[i] = ar * s;
        }
    }
};

// Asks for a file and leaves speakers, normalisation and the other options at their defaults, so a
// test sets just what it is about.
RenderOutputSettings FileSettings(int depth) {
    RenderOutputSettings s;
    s.waveOutFile = true;
    s.Files.OutputBitDepth = depth;
    return s;
}

// The stop query handed to FinalOutput: this render is not being stopped.
const auto kNever = [] { return false; };

// Fits 16-bit stereo files with a 44-byte header alone; side is 0 for left and 1 for right. Frame
// 100 on the right lies at 44 + 400 + 2 = 446. The cast to int16_t restores the sign, and the
// frame must lie inside the file because nothing is range-checked here.
int16_t Sample16(const std::vector<uint8_t>& wav, size_t frame, int side) {
    size_t at = 44 + frame * 4 + size_t(side) * 2;
    return int16_t(wav[at] | wav[at + 1] << 8);
}

TEST(RenderOutput, MasterFileAtEachDepth) {
    struct Case {
        int depth;
        // header is the number of bytes before the first sample. extra is what the RIFF size
        // counts besides the samples, which is header less the 8 bytes of the RIFF tag and the
        // size field: 44 - 8 = 36, and 46 - 8 = 38 for float.
        uint32_t header, extra, bits;
    };
    for (Case c :
         {Case{wdPcm16, 44, 36, 16}, Case{wdPcm24, 44, 36, 24}, Case{wdFloat, 46, 38, 32}}) {
        SCOPED_TRACE(c.depth);
        test::FakeOutputHost host;
        TRenderOutput out(host);
        out.Configure(FileSettings(c.depth));
        std::array<bool, 64> notes{};
        const std::string name = TempPath("master" + std::to_string(c.depth) + ".wav");
        ASSERT_TRUE(out.CreateFiles(name, {}, notes));
        for (uint32_t b = 0; b < 5; ++b) {
            Block blk(b, 32767, -16000);
            ASSERT_TRUE(out.FinalOutput(blk.l.data(), blk.r.data(), kNever));
        }
        out.Finish(32767, 16000);
        EXPECT_TRUE(out.ErrorMsg().empty()) << out.ErrorMsg();
        // The audio is written under a ".part" name, which has to be gone once Finish has given
        // the file its own name.
        EXPECT_FALSE(fs::exists(name + ".part"));
        auto wav = ReadAll(name);
        // Two channels of bits / 8 bytes make bits / 4 bytes a frame: 5 * 2048 * 16 / 4 = 40960 at
        // 16 bits, 61440 at 24 and 81920 for float.
        const uint32_t data = 5 * kFrames * c.bits / 4;
        ASSERT_EQ(wav.size(), c.header + data);
        EXPECT_EQ(Le32(wav, 4), data + c.extra);
        // The data chunk's size is the last field of the header, so it sits at offset 40, or 42 in
        // the longer float header.
        EXPECT_EQ(Le32(wav, c.header - 4), data);
        if (c.depth == wdPcm16) {
            // A 16-bit block is 2048 * 4 = 8192 bytes, so the data is a whole number of blocks.
            // The 24-bit data would not pass: 61440 is 7.5 times 8192.
            EXPECT_EQ(data % 8192, 0u);
        }
        // An outside reader confirms frames, depth and rate where it is installed; without it the
        // byte checks above still stand.
        if (test::HaveTool("soxi")) {
            EXPECT_EQ(test::Run("soxi -s '" + name + "'"), std::to_string(5 * kFrames) + "\n");
            EXPECT_EQ(test::Run("soxi -b '" + name + "'"), std::to_string(c.bits) + "\n");
            EXPECT_EQ(test::Run("soxi -r '" + name + "'"), "44100\n");
        }
    }
}

// Samples are limited on the 16-bit scale before they are widened by 256. So 40000 becomes 32767 *
// 256 = 8388352, not 8388607, while -40000 reaches -32768 * 256 = -8388608.
TEST(RenderOutput, TwentyFourBitFullScaleIs8388352) {
    test::FakeOutputHost host;
    TRenderOutput out(host);
    out.Configure(FileSettings(wdPcm24));
    std::array<bool, 64> notes{};
    const std::string name = TempPath("full24.wav");
    ASSERT_TRUE(out.CreateFiles(name, {}, notes));
    std::vector<float> l(kFrames, 40000.0f), r(kFrames, -40000.0f);
    out.FinalOutput(l.data(), r.data(), kNever);
    out.Finish(40000, 40000);
    auto wav = ReadAll(name);
    // Reads four bytes, shifts out the top one, which belongs to the next sample, and shifts back
    // to extend the sign: 0x00800000 becomes 0x80000000 and then -8388608. It needs one byte after
    // the sample, so it cannot read the last sample of a file.
    auto get24 = [&](size_t at) { return int32_t(uint32_t(Le32(wav, at)) << 8) >> 8; };
    EXPECT_EQ(get24(44), 8388352);
    // The right sample follows the left one after three bytes, at 44 + 3.
    EXPECT_EQ(get24(47), -8388608);
}

// A song with one case of each naming rule: an instrument across channels 0 and 1, a plain channel
// 2, channels 4 and 5 sharing a bus, and a muted channel 7. The bank, preset and instrument names
// carry characters that the file names must replace. The base name is left for the caller, or for
// CreateFiles, to supply.
ChannelFileSetup NamingSetup() {
    ChannelFileSetup s;
    s.longNames = true;
    s.channelNumbers = true;
    // Makes a track that sounds on its channel, with all the flags set that a file of its own asks
    // for; a test then clears the one it is about.
    auto sf = [](int ch, const char* bank, const char* preset) {
        ChannelFileTrack t;
        t.channel = ch;
        t.hasEvents = t.active = t.play = t.hasNoteOn = true;
        t.numNotes = 10;
        t.bankFile = bank;
        t.presetName = preset;
        return t;
    };
    auto vsti = [&](int ch) {
        ChannelFileTrack t = sf(ch, "", "");
        t.isVsti = true;
        // Both instrument tracks point to channel 0 as their first channel, which is what gathers
        // them into one file.
        t.vstiFirstChannel = 0;
        t.instrumentName = "Synth/1";
        return t;
    };
    s.tracks = {vsti(0),
                vsti(1),
                sf(2, "/banks/GM?.sf2", "Piano: Grand"),
                sf(4, "/banks/Str.sf2", "Strings"),
                sf(5, "/banks/Str.sf2", "Violin"),
                sf(7, "/banks/Str.sf2", "Silent")};
    // The index is the position in the list, not the channel: entry 5 is the track on channel 7.
    s.tracks[5].play = false; // muted: its channel has notes but no file
    // This table, by contrast, is indexed by channel.
    s.vstBus[4] = s.vstBus[5] = 1;
    return s;
}

TEST(RenderOutput, ChannelFileNames) {
    std::array<bool, 64> notes{};
    ChannelFileSetup setup = NamingSetup();
    setup.baseName = "/out/song.wav";
    auto plan = PlanChannelFiles(setup, notes);
    // The bracketed part goes in before the extension, and "/" in the instrument's name turns into
    // "#" so that it cannot act as a folder separator.
    EXPECT_EQ(plan[0].name, "/out/song[CHL01+02,VSTI;Synth#1].wav");
    EXPECT_FALSE(plan[1].writing); // the instrument's second channel: named in channel 0's file
    // Channel 2 reads as 03 here because the numbers count from one in this setup. The bank loses
    // its folder and extension, "?" becomes an inverted question mark and ":" becomes ";".
    EXPECT_EQ(plan[2].name, "/out/song[CHL03,GM\u00bf,Piano; Grand].wav");
    // The shared bank is named once, and the two presets are joined by "+".
    EXPECT_EQ(plan[4].name, "/out/song[BUS01,Str,Strings+Violin].wav");
    EXPECT_FALSE(plan[5].writing); // the second channel of the bus
    EXPECT_FALSE(plan[7].writing);
    // The notes table tells which channels have notes, whether or not they get a file: muted
    // channel 7 is marked, and channel 3, which has no track, is not.
    EXPECT_TRUE(notes[7]);
    EXPECT_FALSE(notes[3]);

    setup.longNames = false;
    setup.channelNumbers = false;
    plan = PlanChannelFiles(setup, notes);
    // With both switches off the channel counts from zero, so the same channel 2 that was 03 is
    // now 02. The bus keeps its number.
    EXPECT_EQ(plan[2].name, "/out/song[CHL02].wav");
    EXPECT_EQ(plan[4].name, "/out/song[BUS01].wav");
}

TEST(RenderOutput, SeparateChannelsWriteOneFilePerChannel) {
    test::FakeOutputHost host;
    TRenderOutput out(host);
    RenderOutputSettings s = FileSettings(wdPcm16);
    s.SeparateChannels = true;
    out.Configure(s);
    ChannelFileSetup setup = NamingSetup();
    setup.longNames = false;
    setup.channelNumbers = false;
    std::array<bool, 64> notes{};
    const std::string base = TempPath("song.wav");
    ASSERT_TRUE(out.CreateFiles(base, setup, notes));
    EXPECT_TRUE(out.ToChannelFiles());

    // Entries 0 to 63 are the left sides and 64 to 127 the right sides, which stay silent.
    std::vector<std::vector<float>> bufs(128, std::vector<float>(kFrames, 0.0f));
    std::array<const float*, 64> L, R;
    for (int c = 0; c < 64; ++c) {
        // A constant level of 100 times the channel shows from any one sample which channel's
        // buffer a file was fed from.
        std::fill(bufs[size_t(c)].begin(), bufs[size_t(c)].end(), float(100 * c));
        L[size_t(c)] = bufs[size_t(c)].data();
        R[size_t(c)] = bufs[size_t(64 + c)].data();
    }
    for (int b = 0; b < 3; ++b) {
        out.HandleChannelFiles(L.data(), R.data());
        // No master file exists in this mode, yet the result stays true, since the channel files
        // still count as an output.
        ASSERT_TRUE(out.FinalOutput(L[0], R[0], kNever));
    }
    out.Finish(1, 1);
    EXPECT_FALSE(fs::exists(base)); // no master file with per-channel files
    for (int c : {0, 2, 4}) {
        auto wav = ReadAll(
            TempPath(c == 4 ? "song[BUS01].wav" : "song[CHL0" + std::to_string(c) + "].wav"));
        // Three blocks of 8192 bytes after the header make 24620 bytes.
        ASSERT_EQ(wav.size(), 44 + 3 * kFrames * 4) << c;
        // The bus file holds 400, the level in the buffer of its first channel, and not 400 + 500
        // from both: a bus's sound is expected in its first channel's buffer.
        EXPECT_EQ(Sample16(wav, 100, 0), 100 * c);
    }
    EXPECT_FALSE(fs::exists(TempPath("song[CHL01].wav")));
}

TEST(RenderOutput, NormalisesToPointNineFiveOfTheMasterPeaksWithIsrcNumbers) {
    test::FakeOutputHost host;
    const std::string ini = TempPath("Tonvale.ini");
    // The counter has to be in the settings file before CreateFiles, which takes the first number
    // from it.
    DirectIniFile(ini).WriteInteger("ISRC", "Next", 41);
    TRenderOutput out(host);
    RenderOutputSettings s = FileSettings(wdPcm16);
    s.Files.NormalizeAudio = true;
    s.Files.UseIsrc = true;
    s.Files.IsrcBase = "DE-A12-26";
    s.Files.SettingsFile = ini;
    out.Configure(s);
    std::array<bool, 64> notes{};
    const std::string name = TempPath("norm.wav");
    ASSERT_TRUE(out.CreateFiles(name, {}, notes));
    // When normalising, the render goes to a raw file first, as the gain is not known until Finish
    // receives the peaks.
    EXPECT_EQ(out.Files().File(0).WaveFileName, name + ".raw");
    EXPECT_EQ(out.Files().File(0).TagISRC, "DE-A12-26-00041");
    for (uint32_t b = 0; b < 8; ++b) {
        Block blk(b, 20000, 5000);
        out.FinalOutput(blk.l.data(), blk.r.data(), kNever);
    }
    // Each side gets a gain from its own peak: about 31129 / 20000 = 1.56 on the left and 31129 /
    // 5000 = 6.23 on the right, so both end at the same level.
    out.Finish(20000, 5000);
    EXPECT_TRUE(out.ErrorMsg().empty()) << out.ErrorMsg();
    EXPECT_FALSE(fs::exists(name + ".raw"));
    // A normalised file uses two numbers: 41 when the raw file was created and 42 when the final
    // file is written, which leaves 43 as the next one.
    EXPECT_EQ(out.Files().File(0).TagISRC, "DE-A12-26-00042");
    EXPECT_EQ(DirectIniFile(ini).ReadInteger("ISRC", "Next", 0), 43);
    ASSERT_EQ(host.waitCaptions, std::vector<std::string>{"Writing normalized file to WAV"});
    EXPECT_EQ(host.waitNames[0], name);
    EXPECT_EQ(host.waitClosed, 1);

    auto wav = ReadAll(name);
    ASSERT_EQ(wav.size(), 44 + 8 * kFrames * 4);
    int peakL = 0, peakR = 0;
    for (size_t i = 0; i < 8 * kFrames; ++i) {
        peakL = std::max(peakL, std::abs(int(Sample16(wav, i, 0))));
        peakR = std::max(peakR, std::abs(int(Sample16(wav, i, 1))));
    }
    EXPECT_NEAR(peakL, 31129, 1); // 0.95 × 32767
    EXPECT_NEAR(peakR, 31129, 1);
}

TEST(RenderOutput, NormalisedEncoderFormatKeepsTheRawFileWithoutItsEncoder) {
    // Keeps the encoder library out of reach while this object lives. It is declared first and so
    // destroyed last, which covers the whole life of the output.
    test::HiddenLibrary hidden(EncoderLib::Lame);
    test::FakeOutputHost host;
    TRenderOutput out(host);
    RenderOutputSettings s = FileSettings(wdPcm24);
    s.Files.OutputFormat = ofMp3;
    s.Files.NormalizeAudio = true;
    out.Configure(s);
    std::array<bool, 64> notes{};
    const std::string name = TempPath("song.wav");
    ASSERT_TRUE(out.CreateFiles(name, {}, notes));
    EXPECT_EQ(out.Files().File(0).WaveFileName, name + ".raw");
    Block blk(0, 1000, 1000);
    out.FinalOutput(blk.l.data(), blk.r.data(), kNever);
    out.Finish(1000, 1000);
    // The raw file is the sole copy of the render when the encoder is missing, so it must survive
    // the failure.
    EXPECT_TRUE(fs::exists(name + ".raw"));
    EXPECT_NE(out.ErrorMsg().find("song.mp3"), std::string::npos) << out.ErrorMsg();
}

TEST(RenderOutput, NormalisedEncodedFilesFromTheRawFile) {
    struct Case {
        int format;
        const char* name;
        const char* caption;
        // Loads the encoder's library and tells whether that worked; a format whose library is
        // absent is passed over.
        bool (*available)(std::string*);
    } cases[] = {{ofMp3, "song.mp3", "Writing normalized file to mp3", LoadLAME},
                 {ofOgg, "song.OGG", "Writing normalized file to OGG", LoadOggLibs}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes on to the next format instead of skipping the test, so one missing library does not
        // hide the other's result.
        if (!c.available(nullptr)) continue;
        test::FakeOutputHost host;
        TRenderOutput out(host);
        RenderOutputSettings s = FileSettings(wdPcm16);
        s.Files.OutputFormat = c.format;
        s.Files.NormalizeAudio = true;
        out.Configure(s);
        std::array<bool, 64> notes{};
        const std::string name = TempPath("song.wav");
        ASSERT_TRUE(out.CreateFiles(name, {}, notes));
        for (uint32_t b = 0; b < 8; ++b) {
            Block blk(b, 2000, 1000);
            out.FinalOutput(blk.l.data(), blk.r.data(), kNever);
        }
        out.Finish(2000, 1000);
        EXPECT_TRUE(out.ErrorMsg().empty()) << out.ErrorMsg();
        EXPECT_FALSE(fs::exists(name + ".raw"));
        // The given name ends in .wav, but the encoded file takes its format's extension,
        // including the capitals of .OGG, which matter on a case-sensitive disk.
        EXPECT_TRUE(fs::exists(TempPath(c.name)));
        EXPECT_EQ(host.waitCaptions, std::vector<std::string>{c.caption});
        EXPECT_EQ(host.waitNames, std::vector<std::string>{TempPath(c.name)});
    }
}

// A null device whose clock moves only when the render waits: each 5 ms wait plays 5 ms.
struct PacedSpeakers {
    // The device's time in seconds, moved on by the sleeper alone.
    double now = 0;
    // Not owned: the output holds the device, and this pointer serves to pump it while it is open.
    NullAudioDevice* device = nullptr;
    int waits = 0;
    std::function<std::unique_ptr<AudioDevice>()> Factory() {
        // The factory, the clock and the sleeper all refer back to this object, so it must outlive
        // the output; the tests declare it before the output for that reason.
        return [this] {
            auto d = std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime,
                                                       [this] { return now; });
            device = d.get();
            return d;
        };
    }
    TWaveOut::Sleeper Sleep() {
        return [this](int ms) {
            ++waits;
            now += ms / 1000.0;
            // The clock moves first and the device is pumped after it, so the device can finish
            // the blocks that the new time covers. Without the pump a waiting render would see no
            // buffer come free.
            if (device) device->Pump();
        };
    }
};

TEST(RenderOutput, SpeakersNeverRunMoreThanTheRingAhead) {
    for (int numWaveBuffers : {2, 4}) {
        SCOPED_TRACE(numWaveBuffers);
        test::FakeOutputHost host;
        PacedSpeakers speakers;
        TRenderOutput out(host, speakers.Sleep());
        RenderOutputSettings s;
        s.waveOutLine = true;
        s.NumWaveBuffers = numWaveBuffers;
        s.Device = speakers.Factory();
        out.Configure(s);
        ASSERT_TRUE(out.OpenSpeakers());
        std::array<bool, 64> notes{};
        ASSERT_TRUE(out.CreateFiles("", {}, notes));
        for (uint32_t b = 0; b < 30; ++b) {
            Block blk(b, 1000, 1000);
            ASSERT_TRUE(out.FinalOutput(blk.l.data(), blk.r.data(), kNever));
            // A block lasts 2048 / 44100 s, about 46.4 ms, so this is the number of blocks played
            // so far, with its fraction.
            const double played = speakers.now * 44100 / kFrames;
            // The ring's size plus one block is the most the render may lead by. With two buffers,
            // once 30 blocks are handed over at least 27 must have played, which is about 1.25 s
            // on the clock.
            EXPECT_LE(double(b + 1), played + numWaveBuffers + 1);
        }
        EXPECT_GT(speakers.waits, 0);
        // Every second finished block is reported.
        const int finished = int(speakers.now * 44100 / kFrames);
        // 27 finished blocks give 13 notices; the tolerance covers a block that ends right at the
        // edge of the count.
        EXPECT_NEAR(host.blockNotices.load(), finished / 2, 1);
        out.Finish(0, 0);
        EXPECT_FALSE(out.Speakers());
    }
}

TEST(RenderOutput, StopEndsTheWaitForAStalledDevice) {
    test::FakeOutputHost host;
    int waits = 0;
    // This sleeper counts but moves no clock, so a wait for a free buffer could not end by itself.
    TRenderOutput out(host, [&](int) { ++waits; });
    RenderOutputSettings s;
    s.waveOutLine = true;
    s.Device = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime,
                                                 [] { return 0.0; }); // never plays
    };
    out.Configure(s);
    ASSERT_TRUE(out.OpenSpeakers());
    Block blk(0, 1, 1);
    // The stop query is true from the start. It has to be asked before sleeping, or the count
    // checked below would not stay at zero.
    for (int b = 0; b < 5; ++b)
        out.FinalOutput(blk.l.data(), blk.r.data(), [] { return true; });
    EXPECT_EQ(waits, 0);
    out.Finish(0, 0);
    EXPECT_FALSE(out.Speakers());
}

TEST(RenderOutput, SpeakersAndFileTogetherPlayWhatTheFileHolds) {
    test::FakeOutputHost host;
    TRenderOutput out(host);
    RenderOutputSettings s = FileSettings(wdPcm16);
    s.waveOutLine = true;
    const std::string pcm = TempPath("speakers.pcm");
    // This device writes what it is given to a file, so the speakers' bytes can be compared with
    // the file's.
    s.Device = [&] { return std::make_unique<FileAudioDevice>(pcm); };
    out.Configure(s);
    ASSERT_TRUE(out.OpenSpeakers());
    std::array<bool, 64> notes{};
    const std::string name = TempPath("both.wav");
    ASSERT_TRUE(out.CreateFiles(name, {}, notes));
    for (uint32_t b = 0; b < 12; ++b) {
        Block blk(b, 40000, -9000); // beyond full scale on the left: limited alike
        ASSERT_TRUE(out.FinalOutput(blk.l.data(), blk.r.data(), kNever));
    }
    out.Finish(40000, 9000);
    auto played = ReadAll(pcm);
    auto wav = ReadAll(name);
    ASSERT_EQ(played.size(), 12 * kFrames * 4);
    ASSERT_EQ(wav.size(), 44 + played.size());
    // Past the header the two must agree byte for byte, which shows that both outputs get the same
    // limited 16-bit samples.
    EXPECT_TRUE(std::equal(played.begin(), played.end(), wav.begin() + 44));
}

TEST(RenderOutput, SpeakerOpenFailures) {
    struct Case {
        int code;
        bool fromList;
        // Null when no message may reach the user: a failure while playing from a list is still
        // reported as false, but without a dialog.
        const char* text;
    };
    for (Case c :
         {Case{aoAllocated, false, "Audio device already allocated. Cannot play to speakers."},
          Case{aoBadDevice, false, "Could not open wave out device (Error 2)"},
          Case{aoBadDevice, true, nullptr}}) {
        test::FakeOutputHost host;
        TRenderOutput out(host);
        RenderOutputSettings s;
        s.waveOutLine = true;
        s.PlayingFromList = c.fromList;
        s.Device = [&] { return std::make_unique<test::RefusingDevice>(c.code); };
        out.Configure(s);
        EXPECT_FALSE(out.OpenSpeakers());
        if (c.text)
            EXPECT_EQ(host.errors, std::vector<std::string>{c.text});
        else
            EXPECT_TRUE(host.errors.empty()); // to the log only
    }
}

TEST(RenderOutput, FileThatCannotBeCreated) {
    const std::string missing = TempPath("no-such-folder/song.wav");
    {
        test::FakeOutputHost host;
        TRenderOutput out(host);
        out.Configure(FileSettings(wdPcm16));
        std::array<bool, 64> notes{};
        EXPECT_FALSE(out.CreateFiles(missing, {}, notes));
        EXPECT_EQ(out.ErrorMsg(), "No output destination available! Aborting.");
        ASSERT_EQ(host.errors.size(), 1u);
        // rfind with position 0 tests for a prefix, so the reason that follows the file name may
        // differ between systems.
        EXPECT_EQ(host.errors[0].rfind("Could not create audio file " + missing, 0), 0u);
        EXPECT_EQ(host.errorButtons[0], unsigned(mbCancel));
    }
    {
        // With speakers the render goes on to the speakers alone.
        test::FakeOutputHost host;
        PacedSpeakers speakers;
        TRenderOutput out(host, speakers.Sleep());
        RenderOutputSettings s = FileSettings(wdPcm16);
        s.waveOutLine = true;
        s.Device = speakers.Factory();
        out.Configure(s);
        ASSERT_TRUE(out.OpenSpeakers());
        std::array<bool, 64> notes{};
        // The missing file is not fatal here, since the speakers remain as an output.
        EXPECT_TRUE(out.CreateFiles(missing, {}, notes));
        Block blk(0, 1, 1);
        EXPECT_TRUE(out.FinalOutput(blk.l.data(), blk.r.data(), kNever));
        out.Finish(1, 1);
    }
    {
        // Per channel: the first failure ends the creation of further files.
        test::FakeOutputHost host;
        TRenderOutput out(host);
        RenderOutputSettings s = FileSettings(wdPcm16);
        s.SeparateChannels = true;
        out.Configure(s);
        std::array<bool, 64> notes{};
        EXPECT_FALSE(out.CreateFiles(missing, NamingSetup(), notes));
        // This setup plans three files, for channels 0 and 2 and the bus, so a second message
        // would show that creation went on after the first failure.
        EXPECT_EQ(host.errors.size(), 1u);
    }
}

TEST(RenderOutput, ShortWriteStopsTheOutputAndTheRender) {
    test::FakeOutputHost host;
    TRenderOutput out(host);
    RenderOutputSettings s = FileSettings(wdPcm16);
    const std::string name = TempPath("full.wav");
    // Replaces the opening of files, so the disk can be made to fill up at a chosen byte.
    s.Files.Sinks = [&](const std::string& path,
                        std::string& error) -> std::unique_ptr<OutputSink> {
        auto real = OpenFileSink(path, error); // the ".part" file exists, as on a real disk
        // The sink takes 44 + 2 * 8192 = 16428 bytes, which is the header and two blocks; the
        // third block is the first that does not fit.
        return real ? std::make_unique<test::ShortSink>(44 + 2 * kFrames * 4) : nullptr;
    };
    out.Configure(s);
    std::array<bool, 64> notes{};
    ASSERT_TRUE(out.CreateFiles(name, {}, notes));
    Block blk(0, 1000, 1000);
    EXPECT_TRUE(out.FinalOutput(blk.l.data(), blk.r.data(), kNever));
    EXPECT_TRUE(out.FinalOutput(blk.l.data(), blk.r.data(), kNever));
    EXPECT_FALSE(out.FinalOutput(blk.l.data(), blk.r.data(), kNever)); // no output left
    out.Finish(1000, 1000);
    EXPECT_EQ(out.ErrorMsg(), "Could not write audio file " + name + ": " + std::strerror(ENOSPC));
    // A failed file leaves nothing behind, neither the partial file nor one under the final name
    // that could pass for a complete render.
    EXPECT_FALSE(fs::exists(name + ".part"));
    EXPECT_FALSE(fs::exists(name));
}

TEST(RenderOutput, AbandonedRenderLeavesNoPartFiles) {
    test::FakeOutputHost host;
    TRenderOutput out(host);
    out.Configure(FileSettings(wdFloat));
    std::array<bool, 64> notes{};
    const std::string name = TempPath("abandoned.wav");
    ASSERT_TRUE(out.CreateFiles(name, {}, notes));
    // Counts the partial files in the test's folder before the render is dropped, to prove that
    // there is one to remove.
    EXPECT_EQ(test::PartFiles(TempPath("")).size(), 1u);
    // Called in place of Finish: the partial file is deleted and not renamed.
    out.Abandon();
    EXPECT_TRUE(test::PartFiles(TempPath("")).empty());
    EXPECT_FALSE(fs::exists(name));
}

} // namespace
} // namespace tv::engine
