// Karaoke lyrics in MP3 files: the texts the render keeps, the synchronised-lyrics frame, and
// its insertion into a finished file, which a failure leaves untouched.
#include "engine/output/id3_tag.h"
#include "engine/output/sylt_frame.h"
#include "tests/engine/encoder_test_util.h"
#include "tests/engine/fake_output_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tv::engine {
namespace {

using test::TempPath;
namespace fs = std::filesystem;

// A tagged "MP3": the tag, then bytes standing for the audio.
std::vector<uint8_t> WriteTaggedFile(const std::string& name) {
    TXXXTags tags;
    tags.TagArtist = "Ann";
    std::vector<uint8_t> bytes = BuildId3Tag("song", tags, 2024);
    // Since 7 is odd, the low byte of i * 7 runs through all 256 values before it repeats, so
    // audio moved by even one byte fails the later comparison.
    for (int i = 0; i < 100000; ++i)
        bytes.push_back(uint8_t(i * 7));
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete on disk before a test opens it. An existing file of that name is replaced.
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

bool HaveMutagen() {
    return test::Mutagen("/dev/null", "print(1)") == "1\n";
}

TEST(Sylt, LyricTextsAsTheRenderKeepsThem) {
    // A slash, backslash, < or > turns into a line break only as the first character: "/Next"
    // becomes a break and "Next", while "a/b" keeps its slash.
    const std::pair<std::string, std::string> cases[] = {
        {"la", "la"},       {"/", "\n"},     {"/Next", "\nNext"},
        {"<", "\n"},        {">Go", "\nGo"}, {"\\", "\n"},
        {"\\Row", "\nRow"}, {"", ""},        {"a/b", "a/b"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(LyricListText(in), out) << in;
}

TEST(Sylt, BareLineBreakStartsTheNextEntry) {
    const std::vector<uint8_t> frame = BuildSyltFrame({{"Hel", 1000}, {"\n", 1500}, {"lo", 2500}});
    // Each text ends with a zero byte and is followed by its time as four big-endian bytes: 3, 232
    // is 3 * 256 + 232 = 1000 and 9, 196 is 2500. The time 1500 appears nowhere, because the bare
    // break joins "lo" and takes that entry's time.
    const std::vector<uint8_t> content = {0, 'X', 'X', 'X',  2,   1,   0, 'H', 'e', 'l', 0,  0,
                                          0, 3,   232, '\n', 'l', 'o', 0, 0,   0,   9,   196};
    ASSERT_EQ(frame.size(), 10 + content.size());
    EXPECT_EQ(std::string(frame.begin(), frame.begin() + 4), "SYLT");
    EXPECT_EQ(frame[7], content.size()); // plain big-endian size
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 10, frame.end()), content);
}

TEST(Sylt, InsertedFrameAsATagReaderSeesIt) {
    const std::string mp3 = TempPath("song.mp3");
    const std::vector<uint8_t> before = WriteTaggedFile(mp3);
    std::string error;
    ASSERT_TRUE(
        WriteSYLTFrame(mp3, {{"Hel", 1000}, {"\n", 1500}, {"lo", 2500}, {"Zoë", 3000}}, error))
        << error;
    EXPECT_FALSE(fs::exists(TempPath("song.!ksylt!")));
    const std::vector<uint8_t> after = test::ReadAll(mp3);
    // The sizes leave out the tag's 10-byte header, which is why the comparison below starts at 10
    // plus the size in each file.
    const uint32_t oldBody = GetTagSize(before.data()), newBody = GetTagSize(after.data());
    // The audio after the tag is unchanged.
    ASSERT_EQ(after.size() - newBody, before.size() - oldBody);
    EXPECT_TRUE(
        std::equal(before.begin() + 10 + oldBody, before.end(), after.begin() + 10 + newBody));
    if (!HaveMutagen()) GTEST_SKIP() << "python3-mutagen is not installed";
    // Besides the lyrics this checks that the title is still the first frame and the artist is
    // kept. Python's repr writes the break as a backslash and an n, hence the doubled backslash in
    // the expected text.
    EXPECT_EQ(test::Mutagen(mp3, "t = mutagen.id3.ID3(f); s = t.getall('SYLT')[0]; "
                                 "print(list(t.keys())[0], str(t['TPE1']), s.format, s.type, "
                                 "repr(s.text))"),
              "TIT2 Ann 2 1 [('Hel', 1000), ('\\nlo', 2500), ('Zoë', 3000)]\n");

    // Text beyond ISO-8859-1 makes the frame UTF-16.
    WriteTaggedFile(mp3);
    ASSERT_TRUE(WriteSYLTFrame(mp3, {{"Łódź", 10}}, error)) << error;
    EXPECT_EQ(test::Mutagen(mp3, "s = mutagen.id3.ID3(f).getall('SYLT')[0]; "
                                 "print(int(s.encoding), repr(s.text))"),
              "1 [('Łódź', 10)]\n");
}

TEST(Sylt, AnyFailureLeavesTheMp3AsItWas) {
    const std::string mp3 = TempPath("song.mp3");
    const std::vector<uint8_t> before = WriteTaggedFile(mp3);
    std::string error;
    // The disk fills while the new file is written.
    EXPECT_FALSE(WriteSYLTFrame(mp3, {{"la", 5}}, error, [](const std::string&, std::string&) {
        // The tagged file has more than 100000 bytes, so a sink that takes 5000 gives out partway
        // through the copy.
        return std::make_unique<test::ShortSink>(5000);
    }));
    EXPECT_EQ(error, "cannot add the lyrics to " + mp3 + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(test::ReadAll(mp3), before);
    // The new file cannot be created.
    fs::create_directory(TempPath("song.!ksylt!"));
    // A directory now has the temporary file's name, so that name cannot be opened for writing.
    EXPECT_FALSE(WriteSYLTFrame(mp3, {{"la", 5}}, error));
    EXPECT_EQ(test::ReadAll(mp3), before);
    // Without this the next cases would fail because of the directory instead of the tag, and the
    // last check would find it.
    fs::remove(TempPath("song.!ksylt!"));
    // No ID3v2.3 tag, or a tag longer than the file.
    const std::vector<uint8_t> plain(5000, 0xFF);
    std::ofstream(mp3, std::ios::binary).write(reinterpret_cast<const char*>(plain.data()), 5000);
    EXPECT_FALSE(WriteSYLTFrame(mp3, {{"la", 5}}, error));
    EXPECT_EQ(test::ReadAll(mp3), plain);
    // Twenty bytes are the tag header and 10 bytes of its body, so the header announces more than
    // the file holds.
    std::vector<uint8_t> cut(before.begin(), before.begin() + 20);
    std::ofstream(mp3, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(cut.data()), 20);
    EXPECT_FALSE(WriteSYLTFrame(mp3, {{"la", 5}}, error));
    EXPECT_EQ(test::ReadAll(mp3), cut);
    EXPECT_FALSE(fs::exists(TempPath("song.!ksylt!")));
}

} // namespace
} // namespace tv::engine
