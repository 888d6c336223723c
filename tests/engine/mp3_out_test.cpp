// The MP3 writer over libmp3lame: constant and variable bit rate with the VBR header, the
// decoded length, the ID3v2.3 tag as a tag reader sees it, and the failure paths (missing
// library or entry point, a full disk) that leave no file.
#include "engine/output/id3_tag.h"
#include "engine/output/mp3_out.h"
#include "tests/engine/encoder_test_util.h"
#include "tests/engine/fake_output_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tv::engine {
namespace {

using test::TempPath;
namespace fs = std::filesystem;

// Encodes `blocks` tone blocks; the file's name as the writer made it.
std::string Encode(const std::string& name, int bitrate, int preset, int blocks,
                   const TXXXTags* tags = nullptr) {
    std::vector<int16_t> block;
    test::FillTone(block, 0);
    TMP3Out mp3;
    // The buffer is handed over once, here; DoOutput later gets only a byte count. FillTone must
    // therefore refill the same storage, since a reallocation would leave the writer with a stale
    // address. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(mp3.Prepare(name, bitrate, preset, 44100, block.data(), tags)) << mp3.Error();
    for (int b = 0; b < blocks; ++b) {
        test::FillTone(block, uint32_t(b));
        // The length is in bytes, two for each 16-bit sample.
        mp3.DoOutput(uint32_t(block.size() * 2));
    }
    EXPECT_TRUE(mp3.Done()) << mp3.Error();
    return mp3.FileName();
}

TEST(Mp3Out, ConstantAndVariableBitRates) {
    if (!LoadLAME()) GTEST_SKIP() << "libmp3lame is not installed";
    const std::string cbr = Encode(TempPath("cbr.wav"), 192, 0, 40);
    // The writer replaces the given extension with its own.
    EXPECT_EQ(cbr, TempPath("cbr.mp3"));
    size_t first = 0;
    const auto rates = test::Mp3FrameBitrates(test::ReadAll(cbr), &first);
    ASSERT_GT(rates.size(), 60u);
    // At a constant rate each frame header has to state the same 192 kbit/s.
    EXPECT_TRUE(std::all_of(rates.begin(), rates.end(), [](int r) { return r == 192; }));
    EXPECT_EQ(first, 0u); // no tag asked for
    if (test::HaveTool("ffprobe")) {
        EXPECT_EQ(test::Probe(cbr, "bit_rate"), "192000");
    }

    // Preset 3: variable up to 128 kbit/s, the VBR header in the first frame.
    const std::string vbr = Encode(TempPath("vbr.mp3"), 192, 3, 40);
    const auto bytes = test::ReadAll(vbr);
    const auto vrates = test::Mp3FrameBitrates(bytes, &first);
    ASSERT_GT(vrates.size(), 60u);
    // The first frame carries the VBR header instead of music, so its rate is left out here and in
    // the next check.
    EXPECT_LE(*std::max_element(vrates.begin() + 1, vrates.end()), 128);
    // Searches for two neighbouring frames with different rates; finding none would mean that the
    // rate never varied.
    EXPECT_NE(std::adjacent_find(vrates.begin() + 1, vrates.end(), std::not_equal_to<>()),
              vrates.end());
    // No tag was asked for, so the header frame stands at the very start of the file. The frame
    // count checked above makes sure that 400 bytes are there.
    const std::string head(bytes.begin(), bytes.begin() + 400);
    EXPECT_NE(head.find("Xing"), std::string::npos);
    EXPECT_NE(head.find("LAME"), std::string::npos);
}

TEST(Mp3Out, DecodedLengthIsTheRenderPlusDelayAndPadding) {
    if (!LoadLAME() || !test::HaveTool("lame") || !test::HaveTool("soxi"))
        GTEST_SKIP() << "libmp3lame, lame or sox is not installed";
    const int blocks = 30;
    const long rendered = blocks * long(test::kToneFrames);
    const std::string mp3 = Encode(TempPath("len.mp3"), 192, 0, blocks);
    const std::string wav = TempPath("len.wav");
    test::Run("lame --quiet --decode " + test::Quoted(mp3) + " " + test::Quoted(wav));
    const long frames = long(test::Mp3FrameBitrates(test::ReadAll(mp3), nullptr).size());
    // Without a VBR header the decoder keeps LAME's delay and the padding of the last frame:
    // every frame of 1152 samples, less the decoder's own delay of 528 + 1.
    EXPECT_EQ(test::WavFrames(wav), frames * 1152 - 529);
    // The lower bound shows that Done flushed the end of the music: the whole render plus LAME's
    // delay of 576 samples. The upper bound leaves less than two frames for padding.
    EXPECT_GE(test::WavFrames(wav), rendered + 576);
    EXPECT_LT(test::WavFrames(wav), rendered + 576 + 2 * 1152);
}

TEST(Mp3Out, TagFramesAsATagReaderSeesThem) {
    if (!LoadLAME()) GTEST_SKIP() << "libmp3lame is not installed";
    // The title is not set, so the writer takes it from the file name: "song". Fields left empty
    // get no frame, as the frame list below shows.
    TXXXTags onlyArtist;
    onlyArtist.TagArtist = "Ann";
    const std::string mp3 = Encode(TempPath("song.wav"), 128, 0, 4, &onlyArtist);
    EXPECT_EQ(mp3, TempPath("song.mp3"));
    const auto bytes = test::ReadAll(mp3);
    const std::string year = std::to_string(CurrentYear());
    // Frames and the size field: each frame is its text + 11 bytes.
    const size_t frames = (4 + 11) + (3 + 11) + (4 + 11) + (13 + 11) + (18 + 11);
    ASSERT_GT(bytes.size(), 10 + frames);
    // The size field does not count the 10 bytes of the tag header itself.
    EXPECT_EQ(GetTagSize(bytes.data()), frames);
    // The explicit length 5 keeps the zero byte, which would otherwise end the string: version 3,
    // revision 0.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), std::string("ID3\3\0", 5));
    // A trivial script shows whether the module can be used. The byte checks above have already
    // run by then, so they hold on machines without it.
    if (test::Mutagen(mp3, "print(1)") != "1\n") GTEST_SKIP() << "python3-mutagen is not installed";
    // Without translate=False mutagen converts the frames to ID3v2.4 as it reads them, and TYER
    // would not show up.
    EXPECT_EQ(test::Mutagen(
                  mp3, "t = mutagen.id3.ID3(f, translate=False); print(t.version, list(t.keys()))"),
              "(2, 3, 0) ['TIT2', 'TPE1', 'TYER', 'TENC', 'TSSE']\n");
    EXPECT_EQ(
        test::Mutagen(
            mp3, "t = mutagen.id3.ID3(f, translate=False); print([str(t[k]) for k in t.keys()])"),
        "['song', 'Ann', '" + year + "', 'Tonvale2/LAME', 'Made with Tonvale2']\n");

    TXXXTags all;
    all.TagArtist = "Zoë Łukasz"; // beyond ISO-8859-1: UTF-16
    all.TagAlbum = "Album";
    all.TagTrack = "7";
    all.TagCopyright = "(c) Us";
    all.TagGenre = "Pop";
    all.TagISRC = "DE-A12-26-00001";
    all.TagProducer = "Prod";
    const std::string full = Encode(TempPath("full.mp3"), 128, 0, 2, &all);
    EXPECT_EQ(test::Mutagen(full, "t = mutagen.id3.ID3(f, translate=False); print(list(t.keys()))"),
              "['TIT2', 'TPE1', 'TALB', 'TRCK', 'TYER', 'TCON', 'TENC', 'TCOP', 'TSSE', 'TPUB', "
              "'TSRC']\n");
    // The encoding is chosen for each frame by itself: 1 is UTF-16 for the artist, 0 is ISO-8859-1
    // for the plain album name.
    EXPECT_EQ(test::Mutagen(
                  full,
                  "t = mutagen.id3.ID3(f, translate=False); a = t['TPE1']; print(int(a.encoding), "
                  "str(a), int(t['TALB'].encoding))"),
              "1 Zoë Łukasz 0\n");
}

TEST(Mp3Out, ZeroLengthBlockWritesNothing) {
    if (!LoadLAME()) GTEST_SKIP() << "libmp3lame is not installed";
    std::vector<int16_t> block;
    test::FillTone(block, 0);
    TMP3Out mp3;
    TXXXTags tags;
    // Passing tags puts data into the file before any audio arrives.
    ASSERT_TRUE(mp3.Prepare(TempPath("zero.mp3"), 128, 0, 44100, block.data(), &tags));
    // Until Done the output lives in a part file. Exactly one may exist, so that parts[0] is
    // surely this writer's.
    const std::vector<std::string> parts = test::PartFiles(TempPath(""));
    ASSERT_EQ(parts.size(), 1u);
    const auto before = fs::file_size(parts[0]);
    mp3.DoOutput(0);
    EXPECT_EQ(fs::file_size(parts[0]), before);
    EXPECT_TRUE(mp3.Done());
    // Done has to leave no part file behind under its temporary name.
    EXPECT_FALSE(fs::exists(parts[0]));
}

TEST(Mp3Out, MissingLibraryEntryPointOrDiskLeavesNoFile) {
    std::vector<int16_t> block;
    test::FillTone(block, 0);
    {
        // The library stays hidden for the life of this object, so the braces bring it back for
        // the cases below.
        test::HiddenLibrary hidden(EncoderLib::Lame);
        EXPECT_FALSE(EncoderAvailable(ofMp3));
        TMP3Out mp3;
        EXPECT_FALSE(mp3.DLLLoaded());
        EXPECT_FALSE(mp3.Prepare(TempPath("a.mp3"), 128, 0, 44100, block.data(), nullptr));
        // rfind with position 0 tests for a prefix. The rest of the message is left unchecked.
        EXPECT_EQ(mp3.Error().rfind("Could not create audio file " + TempPath("a.mp3") +
                                        ": no MP3 encoder is available (libtonvale-missing.so.0",
                                    0),
                  0u)
            << mp3.Error();
        // Calls after a failed Prepare must be harmless: DoOutput writes nothing and Done reports
        // failure.
        mp3.DoOutput(8192);
        EXPECT_FALSE(mp3.Done());
        EXPECT_FALSE(fs::exists(TempPath("a.mp3")));
        EXPECT_FALSE(fs::exists(TempPath("a.mp3.part")));
    }
    {
        // A library without LAME's entry points.
        const std::vector<std::string> saved = EncoderLibraryNames(EncoderLib::Lame);
        // The name list is returned by reference and can be replaced. Under the Ogg library's
        // names a real library opens, but LAME's functions are not in it.
        EncoderLibraryNames(EncoderLib::Lame) = EncoderLibraryNames(EncoderLib::Ogg);
        // An already loaded LAME would be used again, so it has to be dropped before the new names
        // take effect.
        UnloadEncoderLibraries();
        std::string why;
        EXPECT_FALSE(LoadLAME(&why));
        EXPECT_NE(why.find("no entry point lame_init"), std::string::npos) << why;
        // The names go back first and the libraries are unloaded after, so that the LoadLAME below
        // searches afresh with the right names.
        EncoderLibraryNames(EncoderLib::Lame) = saved;
        UnloadEncoderLibraries();
    }
    if (!LoadLAME()) return;
    TMP3Out mp3(
        [](const std::string&, std::string&) { return std::make_unique<test::ShortSink>(3000); });
    ASSERT_TRUE(mp3.Prepare(TempPath("full.mp3"), 128, 0, 44100, block.data(), nullptr));
    // The encoder holds data back, so the error need not show on the first block. 8192 bytes are
    // 2048 stereo frames, about 46 ms or 740 bytes at 128 kbit/s, so 3000 bytes are passed after
    // some five blocks, well within 20.
    for (int b = 0; b < 20 && !mp3.Failed(); ++b)
        mp3.DoOutput(8192);
    EXPECT_TRUE(mp3.Failed());
    EXPECT_FALSE(mp3.Done());
    EXPECT_EQ(mp3.Error(),
              "Could not write audio file " + TempPath("full.mp3") + ": " + std::strerror(ENOSPC));
    EXPECT_FALSE(fs::exists(TempPath("full.mp3")));
}

} // namespace
} // namespace tv::engine
