// Song renders to encoded files: MP3 with the song's lyrics inserted as a synchronised-lyrics
// frame (not per channel, not normalised), Ogg Vorbis, FLAC at each depth against the WAV
// render, a normalised MP3 of the example song, and an encoder whose library is missing.
#include "banks/sf2_riff.h"
#include "engine/output/flac_out.h"
#include "engine/output/mp3_out.h"
#include "engine/output/render_output_host.h"
#include "engine/output/sample_convert.h"
#include "engine/output/vorbis_out.h"
#include "engine/render/headless_sounds.h"
#include "song_render_fixture.h"
#include "tests/banks/peer_tools.h"
#include "tests/engine/encoder_test_util.h"
#include "tests/support/source_tree.h"

#include <cstring>
#include <filesystem>

namespace tv::engine {
namespace {

using test::TempPath;
namespace fs = std::filesystem;

// Each test here renders the same short song of four notes on track 1 and compares the file it
// finds with `rendered`, the number of frames the observer counted. The host and the song come
// from the base fixture; a test changes host.Settings between renders, and those settings stay in
// force until it changes them again.
class EncodedRenderTest : public test::SongRenderTest {
protected:
    int64_t rendered = 0; // frames of every full block

    void SetUp() override {
        SongRenderTest::SetUp();
        // A fresh observer, not a copy of the current one as an extending test would take, so
        // callbacks set earlier do not run here.
        engine::TRender::Observer counter;
        counter.OnBlock = [this](const int16_t*, int count) { rendered += count; };
        engine::TRender::SetObserver(std::move(counter));
        // The loop puts the notes at ticks 0, 480, 960 and 1440, so NumNotes has to agree with its
        // four rounds.
        SoundTrack(1, 0).NumNotes = 4;
        for (int i = 0; i < 4; ++i)
            song.Note(1, i * 480, 60 + i, 400, 110);
    }
    void TearDown() override {
        SongRenderTest::TearDown();
        // The tags set by the tests live in program-wide options; without this they would end up
        // in the files of later tests.
        engine::OutputOptions() = {};
    }
    // Lyrics on track 1: a karaoke title (silent), then syllables at the given ticks.
    void Lyrics(const std::vector<std::pair<int32_t, std::string>>& lyrics) {
        // A lyric is split in two: the event on the track holds the time, the text goes into the
        // TextMessages list of the song's MidiIO.
        TMidiIO& io = *Song().MidiIO;
        io.LyricsNote = 5;
        auto add = [&](int32_t when, const std::string& text, bool silent) {
            TrackDataRec& e = song.Add(1, when, kMeta, 5, 0);
            // The event refers to its text by index. The size is taken before the push_back below,
            // which makes it the index of the entry about to be added; the order must stay.
            e.Pointr = uint32_t(io.TextMessages.size());
            e.Silent = silent;
            io.TextMessages.push_back({text, nullptr});
        };
        add(0, "@TTitle", true);
        for (const auto& [when, text] : lyrics)
            add(when, text, false);
    }
    bool RenderTo(bool file, bool speakers) {
        // The observer just adds up, so without this a second render in the same test would be
        // compared with the frames of both.
        rendered = 0;
        return SongRenderTest::RenderTo(false, file, speakers);
    }
    // Prints the texts of all SYLT frames as a Python list; a file without such a frame gives
    // "[]\n". Each text goes through repr twice, once here and once as a list element, so a line
    // break in a lyric comes out with two backslashes.
    std::string Sylt(const std::string& mp3) {
        return test::Mutagen(mp3,
                             "print([repr(s.text) for s in mutagen.id3.ID3(f).getall('SYLT')])");
    }
};

// Runs the helper the tag checks use with a script that just prints 1. Any other output counts as
// mutagen missing.
bool HaveMutagen() {
    return test::Mutagen("/dev/null", "print(1)") == "1\n";
}

TEST_F(EncodedRenderTest, Mp3MasterFileCarriesTheLyrics) {
    if (!LoadLAME() || !HaveMutagen()) GTEST_SKIP() << "libmp3lame or python3-mutagen is missing";
    // The "/" at tick 720 gets no entry of its own but becomes a line break before the next
    // syllable: "lo" at tick 960 is expected as a line break and "lo" at 1000 ms. The silent title
    // is expected to be absent.
    Lyrics({{480, "Hel"}, {720, "/"}, {960, "lo"}});
    // The name ends in .wav although the format is MP3: the render has to replace the extension
    // and leave no song.wav behind.
    host.Settings.OutputFileName = TempPath("song.wav");
    host.Settings.OutputFormat = ofMp3;
    host.Settings.BitRate = 192;
    host.Settings.SaveLyricsInMP3 = true;
    engine::OutputOptions().Tags.TagArtist = "Ann";
    ASSERT_TRUE(RenderTo(true, false));
    EXPECT_TRUE(host.Errors().empty()) << host.Errors()[0];
    const std::string mp3 = TempPath("song.mp3");
    ASSERT_TRUE(fs::exists(mp3));
    EXPECT_FALSE(fs::exists(TempPath("song.wav")));
    // 120 beats per minute at 480 ticks: tick 480 is at 500 ms.
    EXPECT_EQ(Sylt(mp3), "[\"[('Hel', 500), ('\\\\nlo', 1000)]\"]\n");
    // Only the artist was set. The expected title "song" matches the base name of the output file,
    // not the karaoke title in the lyrics.
    EXPECT_EQ(test::Mutagen(mp3, "t = mutagen.id3.ID3(f); print(str(t['TIT2']), str(t['TPE1']))"),
              "song Ann\n");
    if (test::HaveTool("lame") && test::HaveTool("soxi")) {
        const std::string wav = TempPath("decoded.wav");
        test::Run("lame --quiet --decode " + test::Quoted(mp3) + " " + test::Quoted(wav));
        // A decoded MP3 is longer than its source, by the encoder's delay of 576 samples and by
        // padding to whole frames of 1152. For 88200 rendered frames, lengths from 88776 to 91079
        // pass.
        EXPECT_GE(test::WavFrames(wav), rendered + 576);
        EXPECT_LT(test::WavFrames(wav), rendered + 576 + 2 * 1152);
    }

    // Per-channel files and normalised renders collect no lyrics.
    host.Settings.SeparateChannels = true;
    host.Settings.ChannelNumbers = true;
    ASSERT_TRUE(RenderTo(true, false));
    EXPECT_EQ(Sylt(TempPath("song[CHL01].mp3")), "[]\n");
    // Switched off again so that the next render differs from the first one by the normalising
    // alone.
    host.Settings.SeparateChannels = false;
    host.Settings.NormalizeAudio = true;
    ASSERT_TRUE(RenderTo(true, false));
    EXPECT_FALSE(fs::exists(TempPath("song.wav.raw")));
    // This is the same path that held lyrics after the first render, so the empty list also shows
    // that the file was replaced.
    EXPECT_EQ(Sylt(mp3), "[]\n");
}

TEST_F(EncodedRenderTest, OggFileOfTheRender) {
    if (!LoadOggLibs() || !test::HaveTool("oggdec") || !test::HaveTool("soxi"))
        GTEST_SKIP() << "libvorbisenc or vorbis-tools is missing";
    host.Settings.OutputFileName = TempPath("song.mid");
    host.Settings.OutputFormat = ofOgg;
    host.Settings.VBRPreset = 3;
    engine::OutputOptions().Tags.TagGenre = "Pop";
    ASSERT_TRUE(RenderTo(true, false));
    const std::string ogg = TempPath("song.ogg");
    ASSERT_TRUE(fs::exists(ogg));
    const std::string wav = TempPath("decoded.wav");
    test::Run("oggdec -Q -o " + test::Quoted(wav) + " " + test::Quoted(ogg));
    // Ogg Vorbis records the exact length of the stream, so unlike the MP3 no padding is allowed
    // for.
    EXPECT_EQ(test::WavFrames(wav), rendered);
    EXPECT_NE(test::Run("vorbiscomment -l " + test::Quoted(ogg)).find("Genre=Pop\n"),
              std::string::npos);
}

TEST_F(EncodedRenderTest, FlacFilesHoldTheWavRenderLossless) {
    if (!LoadFLACLib() || !test::HaveTool("flac")) GTEST_SKIP() << "libFLAC or flac is missing";
    // The WAV and the FLAC come from two separate renders, so the comparison also relies on the
    // same song rendering to identical samples each time.
    for (int depth : {wdPcm16, wdPcm24, wdFloat}) {
        SCOPED_TRACE(depth);
        host.Settings.OutputBitDepth = depth;
        host.Settings.OutputFileName = TempPath("song.wav");
        host.Settings.OutputFormat = ofWav;
        ASSERT_TRUE(RenderTo(true, false));
        const std::vector<uint8_t> wav = test::ReadAll(TempPath("song.wav"));
        host.Settings.OutputFormat = ofFlac;
        ASSERT_TRUE(RenderTo(true, false));
        EXPECT_TRUE(host.Errors().empty());
        const std::string raw = TempPath("song.raw");
        // Headerless little-endian signed samples are the layout of a WAV file's PCM data, which
        // allows a byte by byte comparison. The -f overwrites the song.raw of the previous depth.
        test::Run("flac -s -d -f --force-raw-format --endian=little --sign=signed -o " +
                  test::Quoted(raw) + " " + test::Quoted(TempPath("song.flac")));
        const std::vector<uint8_t> decoded = test::ReadAll(raw);
        // The integer depths must match exactly after the 44 bytes of WAV header. The float file's
        // header is 46 bytes, and its 4-byte samples become 3-byte ones: 4000 bytes of data give
        // 3000 decoded.
        if (depth != wdFloat) {
            ASSERT_EQ(decoded.size(), wav.size() - 44);
            EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), wav.begin() + 44));
            continue;
        }
        // From float: the 24-bit conversion of the float render.
        ASSERT_EQ(decoded.size(), (wav.size() - 46) / 4 * 3);
        for (size_t i = 0; i < decoded.size() / 3; ++i) {
            float f;
            // The samples start at offset 46, which is not a multiple of 4, so they are copied out
            // instead of read through a float pointer.
            std::memcpy(&f, wav.data() + 46 + 4 * i, 4);
            // Joins three bytes, low one first, and extends the sign: shifting up by 8 puts bit 23
            // into the sign bit, and shifting back copies it down. FF FF FF becomes FFFFFF00 and
            // then -1.
            const int32_t v =
                int32_t(
                    uint32_t(decoded[3 * i] | decoded[3 * i + 1] << 8 | decoded[3 * i + 2] << 16)
                    << 8) >>
                8;
            ASSERT_EQ(v, FloatTo24(f)) << i;
        }
    }
}

// AAC and WMA files of a render, straight and normalised (the raw float file converted at
// the end): the container, codec and length the peer probe reads.
TEST_F(EncodedRenderTest, AacAndWmaFilesOfTheRender) {
    if (!EncoderAvailable(ofM4a) || !EncoderAvailable(ofWma) || !test::HaveTool("ffprobe"))
        GTEST_SKIP() << "FFmpeg's libraries or ffprobe are missing";
    // A normalised render names its final file as the raw one's converter does: ".WMA" (the
    // AAC writer gives ".m4a" to any name).
    struct Case {
        int format;
        const char* file;
        const char* normalised;
        const char* codec;
    } cases[] = {{ofM4a, "song.m4a", "song.m4a", "aac"}, {ofWma, "song.wma", "song.WMA", "wmav2"}};
    for (const Case& c : cases)
        for (bool normalise : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (normalise ? " normalised" : ""));
            const std::string file = TempPath(normalise ? c.normalised : c.file);
            // Both AAC rounds write song.m4a; a file left from the first would let the second pass
            // the existence check without writing anything.
            fs::remove(file);
            host.Settings.OutputFileName = TempPath("song.wav");
            host.Settings.OutputFormat = c.format;
            host.Settings.BitRate = 128;
            host.Settings.VBRPreset = 0;
            host.Settings.NormalizeAudio = normalise;
            ASSERT_TRUE(RenderTo(true, false));
            EXPECT_TRUE(host.Errors().empty()) << host.Errors()[0];
            ASSERT_TRUE(fs::exists(file));
            EXPECT_FALSE(fs::exists(file + ".part"));
            EXPECT_FALSE(fs::exists(TempPath("song.wav.raw")));
            EXPECT_EQ(test::Probe(file, "codec_name"), c.codec);
            // The tolerance of 0.1 s leaves room for the codecs' padding; at 44.1 kHz it is 4410
            // frames, a little over four AAC frames of 1024.
            EXPECT_NEAR(std::stod(test::Probe(file, "format=duration")),
                        double(rendered) / host.Settings.SamplesPerSec, 0.1);
        }
}

TEST_F(EncodedRenderTest, MissingEncoderLibraryWritesNoFile) {
    // Held in a local for the whole test, so that both renders below go without LAME.
    test::HiddenLibrary hidden(EncoderLib::Lame);
    host.Settings.OutputFileName = TempPath("song.wav");
    host.Settings.OutputFormat = ofMp3;
    // A file alone: the render does not start.
    RenderTo(true, false);
    ASSERT_EQ(host.Errors().size(), 1u);
    // The message names the file with the extension of the format, not the .wav of the settings.
    // Its end is left open, as just the beginning is compared.
    EXPECT_TRUE(host.Errors()[0].starts_with("Could not create audio file " + TempPath("song.mp3") +
                                             ": no MP3 encoder is available"))
        << host.Errors()[0];
    EXPECT_EQ(rendered, 0);
    // With the speakers the render plays on without the file.
    EXPECT_TRUE(RenderTo(true, true));
    EXPECT_GT(rendered, 0);
    // The host's list keeps the error of the first render, so two means that the second render
    // reported one as well.
    EXPECT_EQ(host.Errors().size(), 2u);
    EXPECT_FALSE(fs::exists(TempPath("song.mp3")));
    EXPECT_FALSE(fs::exists(TempPath("song.mp3.part")));
}

// The example song on TimGM6mb, two tracks at 16 times its speed, normalised: the decoded MP3
// peaks at 0.95 of full scale (at 320 kbit/s the coding moves a peak by a few per cent at most).
TEST(EncodedSongRender, NormalisedMp3OfTheExampleSongPeaksAtPointNineFive) {
    const std::string sf2 = test::TimGm6mbPath();
    if (sf2.empty() || !LoadLAME() || !test::HaveTool("lame") || !test::HaveTool("sox"))
        GTEST_SKIP() << "timgm6mb-soundfont, libmp3lame, lame or sox is missing";
    test::RenderSong reset;
    test::BuildEngineTables();
    ASSERT_TRUE(engine::ReadSongHeadless(test::SourcePath("examples/example.mid")));
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(sf2, false, false);
    ASSERT_EQ(bank->FileType, ftype::Sf2);
    engine::PlayTracksFromBank(*bank);
    // Tracks 1 and 2 keep playing; the others are muted.
    for (int t = 3; t <= Song().NumTracks; ++t)
        Song().TrackInfo[size_t(t)].Play = false;

    test::FakeEngineHost host;
    // Declared after the host and therefore destroyed before it.
    test::FakeHostScope scope(host);
    host.Settings.OutputFileName = TempPath("example.mp3");
    host.Settings.OutputFormat = ofMp3;
    host.Settings.BitRate = 320;
    host.Settings.NormalizeAudio = true;
    engine::LiveValues().TempoFactor = 16;
    std::unique_ptr<engine::TRender> render = engine::TRender::Start(false, true, false);
    ASSERT_NE(render, nullptr);
    // Start hands back a render that may still be working, so the file is examined after this.
    render->Wait();
    engine::LiveValues().TempoFactor = 1;
    EXPECT_TRUE(host.Errors().empty()) << host.Errors()[0];
    // The raw file's name is the whole output name with .raw appended, here after .mp3 and in the
    // tests above after .wav.
    EXPECT_FALSE(fs::exists(TempPath("example.mp3.raw")));
    const std::string wav = TempPath("example-decoded.wav");
    test::Run("lame --quiet --decode " + test::Quoted(TempPath("example.mp3")) + " " +
              test::Quoted(wav));
    const std::string stats = test::Run("sox " + test::Quoted(wav) + " -n stats 2>&1");
    const size_t at = stats.find("Pk lev dB");
    ASSERT_NE(at, std::string::npos) << stats;
    // The 9 is the length of "Pk lev dB"; stod skips the blanks and stops after the first number,
    // the overall peak, which sox prints before those of the channels.
    const double db = std::stod(stats.substr(at + 9));
    // Converts decibels back to a ratio: about -0.45 dB is 0.95, and the tolerance accepts roughly
    // -0.72 to -0.18 dB.
    EXPECT_NEAR(std::pow(10, db / 20), 0.95, 0.03) << stats;
}

} // namespace
} // namespace tv::engine
