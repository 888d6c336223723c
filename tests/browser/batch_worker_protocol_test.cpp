/*
 * Checks the text lines exchanged with a worker: a variation goes out as one line of tab-separated
 * fields, and progress, done or error comes back as another. Formatting and parsing must be exact
 * inverses for valid values, and parsing must refuse a line that is off in any tested detail
 * instead of guessing. The last test covers where a worker keeps its unfinished file.
 */
#include "browser/batch_worker_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

// A valid variation with most fields filled. The refusal test searches the formatted line for
// pieces of these values, so changing one here means changing its pattern there. The comma in the
// album and the tab in the genre put separators inside tags.
BatchWorkItem Item() {
    BatchWorkItem item;
    item.SongPath = "/songs/Intro.mid";
    item.ArrPath = "/arr/Intro.t2arr";
    item.OutputPath = "/renders/Intro_01_Demo_All.mp3";
    item.Tracks = {{2, true, 100}, {3, true, 50}, {4, false, 100}};
    item.OutputFormat = 1;
    item.BitRate = 192;
    item.VBRPreset = 4;
    item.NormalizeMaxPeak = true;
    item.SaveSylt = true;
    item.Tags.TagArtist = "The Band";
    item.Tags.TagAlbum = "Demo, vol. 1";
    item.Tags.TagGenre = "Rock\tPop";
    item.IsrcBase = "GBABC26";
    item.IsrcNumber = 12;
    item.NoteWorkers = 4;
    return item;
}

TEST(BatchWorkerProtocol, VariationRoundTripsThroughOneLine) {
    BatchWorkItem odd = Item();
    // Paths with the separators and escapes of the line itself.
    odd.SongPath = "/a b/tab\there/new\nline/back\\slash,colon:.mid";
    // An empty arrangement path and an empty track list are valid, unlike an empty song path.
    odd.ArrPath.clear();
    odd.Tracks.clear();
    for (const BatchWorkItem& item : {Item(), odd}) {
        const std::string line = FormatWorkItem(item);
        // The line break in the song path must be escaped, since a raw one would split the message
        // in two.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const auto back = ParseWorkItem(line);
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(*back, item);
    }
}

TEST(BatchWorkerProtocol, MalformedVariationLinesAreRefused) {
    const std::string good = FormatWorkItem(Item());
    // Changes the first match in a copy of the good line: "render" hits the leading word and not
    // the output path. A pattern that is missing makes std::string::replace throw, so an outdated
    // case cannot pass unnoticed.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    // Most cases differ from an accepted line in one detail, so the refusal can be put down to
    // that detail.
    const std::string cases[] = {
        "",
        "stop",
        "render",
        good + "\textra",
        good.substr(0, good.rfind('\t')),         // a field short
        replaced("render", "Render"),             // the word
        replaced("/songs/Intro.mid", ""),         // no song
        replaced("/songs/Intro.mid", "a\\q"),     // unknown escape
        replaced("/songs/Intro.mid", "a\\"),      // escape at the end
        replaced("2:1:100", "0:1:100"),           // track 0
        replaced("2:1:100", "256:1:100"),         // track out of range
        replaced("2:1:100", "2:2:100"),           // play flag
        replaced("2:1:100", "2:1:-5"),            // volume
        replaced("2:1:100", "2:1"),               // a part short
        replaced("2:1:100,", "2:1:100,,"),        // empty entry
        replaced("\t192\t", "\t19x\t"),           // bit rate
        replaced("\t1\t0\t192", "\t7\t0\t192"),   // format beyond M4A
        good.substr(0, good.rfind('\t')) + "\t0", // no note workers
        replaced("The Band", "The\\Band"),        // an unknown escape in a tag
        replaced("\t12\t", "\t100000\t"),         // ISRC number beyond five digits
    };
    for (const std::string& line : cases)
        EXPECT_FALSE(ParseWorkItem(line)) << line;
}

TEST(BatchWorkerProtocol, RepliesRoundTripAndMalformedOnesAreRefused) {
    const WorkerReply replies[] = {
        {WorkerReply::Kind::Progress, 0, {}},
        {WorkerReply::Kind::Progress, 100, {}},
        {WorkerReply::Kind::Done, 0, {}},
        {WorkerReply::Kind::Error, 0, "Cannot open /songs/x.mid"},
    };
    for (const WorkerReply& r : replies)
        EXPECT_EQ(ParseReply(FormatReply(r)), r) << FormatReply(r);
    // An error text with line breaks stays one line.
    EXPECT_EQ(FormatReply({WorkerReply::Kind::Error, 0, "disk\nfull"}), "error disk full");

    // Progress needs a whole number from 0 to 100 with nothing after it, done takes nothing, not
    // even a trailing space, and error needs a text. Words are case sensitive.
    for (const char* line : {"", "progress", "progress ", "progress 101", "progress -1",
                             "progress 5x", "Done", "done ", "error", "error ", "hello"})
        EXPECT_FALSE(ParseReply(line)) << line;
}

TEST(BatchWorkerProtocol, TemporaryNameIsInAHiddenFolderOfTheWorkerBesideTheOutput) {
    // The number in the folder name keeps workers writing beside the same output apart.
    EXPECT_EQ(WorkerTempFolder("/renders/Intro_01.mp3", 4242), "/renders/.tonvale-worker-4242");
    EXPECT_EQ(WorkerTempName("/renders/Intro_01.mp3", 4242),
              "/renders/.tonvale-worker-4242/Intro_01.mp3");
    // The file name is kept whole, inner dots and extension included.
    EXPECT_EQ(WorkerTempName("/r/a.b.wav", 7), "/r/.tonvale-worker-7/a.b.wav");
}

} // namespace
} // namespace tv
