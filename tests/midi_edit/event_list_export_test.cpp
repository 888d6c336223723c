// "Save as text" of the event list: the layout character for character, and a write that fails
// leaves the old file as it was.
#include "editors/midi/event_list_export.h"
#include "editors/midi/event_rows.h"
#include "platform/file_util.h"
#include "tests/midi_edit/edit_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tv::test {
namespace {

// Compares the exported event list with the exact expected bytes, then saves it to disk and reads
// it back. The tests share one small track: `Text` builds the rows from it through a filter and
// turns them into lines, each ending in CR LF, the last one too. Rows belong to the state of the
// track they were built from, so the data has to be in place before `Text` is called.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class EventListExport : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        Tracks({0});
        // The exported track name comes from this field; the type 3 event below is given no text.
        T(1).TrName = "Lead";
        TrackDataRec chord = MetaEv(48, 127, uint32_t(Io().NewMessage("Cmaj7")));
        chord.NLength = 1; // a chord: the export still shows the stored text
        T(1).Data = {MetaEv(0, 3),
                     TempoEv(0, 500000),
                     PcEv(0, 0, 0),
                     CcEv(0, 0, 7, 100),
                     NoteEv(0, 0, 60, 100, 96),
                     chord,
                     NoteEv(100, 0, 64, 90, 20),
                     MetaEv(400, 47)};
    }
    // Builds the rows anew on each call, so a test may change the data first and still get a
    // current list.
    std::string Text(const EventKindFilter& filter, bool channelNumbers) {
        rows.Build(model, 1, filter);
        return EventListText(model, rows, channelNumbers);
    }
    EventRows rows;
};

// Eight events make ten lines, because each of the two notes adds a note-off line at its end. The
// first note ends at 96, so its line comes after the chord at 48. With channel numbers on, channel
// 0 is printed as 1.
TEST_F(EventListExport, EveryKindWithChannelNumbers) {
    EXPECT_EQ(
        Text({}, true),
        Lines({
            "     # | Bar:Beat:Tick  | When  | Chnl| Length | Vel | Note|  Operation  | Data",
            "     1 |0001:001:000000 |     0 |     |        |     |     |METAEVENT -> |Track name "
            "= "
            "Lead",
            "     2 |0001:001:000000 |     0 |     |        |     |     |METAEVENT -> |Tempo = "
            "120.00 BPM",
            "     3 |0001:001:000000 |     0 |   1 |        |     |     |program   -> |1: Acoustic "
            "Grand",
            "     4 |0001:001:000000 |     0 |   1 |        |     |     |controller-> |Volume "
            "(coarse) = 100",
            "     5 |0001:001:000000 |     0 |   1 |     96 | 100 |  60 |note on      |",
            "     6 |0001:001:000048 |    48 |     |        |     |     |METAEVENT -> "
            "|Sequencer-Specific = Cmaj7",
            "     7 |0001:002:000000 |    96 |   1 |      0 |   0 |  60 |note off     |",
            "     8 |0001:002:000004 |   100 |   1 |     20 |  90 |  64 |note on      |",
            "     9 |0001:002:000024 |   120 |   1 |      0 |   0 |  64 |note off     |",
            "    10 |0002:001:000016 |   400 |     |        |     |     |METAEVENT -> |---- End "
            "of track ----",
        }));
}

TEST_F(EventListExport, NotesOnlyAreNumberedByRowNotByEvent) {
    EventKindFilter notes;
    // Leaves just the notes, so the two of them give four rows.
    notes.Meta = notes.Controllers = notes.Program = notes.Others = false;
    const std::string text = Text(notes, false);
    EXPECT_NE(text.find("\r\n     1 |0001:001:000000 |     0 |   0 |     96 |"), std::string::npos);
    EXPECT_NE(text.find("\r\n     2 |0001:002:000000 |    96 |   0 |      0 |"), std::string::npos);
    EXPECT_NE(text.find("\r\n     3 |0001:002:000004 |   100 |   0 |     20 |"), std::string::npos);
    // 5 is the number the first note has in the full list; here the numbering starts again at 1.
    EXPECT_EQ(text.find("\r\n     5 |"), std::string::npos);
}

TEST_F(EventListExport, SongTextsKeepTheirFileBytes) {
    T(1).Data = {MetaEv(0, 5, uint32_t(Io().NewMessage("caf\xC3\xA9")))}; // read as UTF-8
    const std::string text = Text({}, false);
    // The two UTF-8 bytes C3 A9 are written as the single byte E9, so the file holds the song's
    // text in its one-byte form.
    EXPECT_NE(text.find("|Lyrics = caf\xE9\r\n"), std::string::npos);
}

TEST_F(EventListExport, ProposedNameSitsBesideTheSong) {
    // The suffix goes behind the full file name, so ".mid" stays part of it.
    EXPECT_EQ(ProposedEventListFile("/songs/song.mid", 3), "/songs/song.mid-Track3.txt");
}

TEST_F(EventListExport, FailedWriteKeepsTheOldFileAndSaysSo) {
    const std::string path = (std::filesystem::temp_directory_path() / "events.txt").string();
    ASSERT_TRUE(WriteFileAtomic(path, "old contents\r\n"));
    // Set only after the old file was written, and for one write: the first save below fails, the
    // second goes through.
    FailNextFileWrites(1);
    // The text is first written elsewhere and then takes the file's place, so a failed write must
    // leave the old bytes intact and show a message with the path.
    EXPECT_FALSE(SaveEventListText(path, Text({}, false)));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "old contents\r\n");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"File access denied. (" + path + ")"});

    EXPECT_TRUE(SaveEventListText(path, Text({}, false)));
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, Text({}, false));
    // No temporary file is left beside it.
    int files = 0;
    // Counts names that contain "events.txt", so a leftover whose name was built from it would
    // raise the count above 1.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        files += entry.path().filename().string().find("events.txt") != std::string::npos;
    EXPECT_EQ(files, 1);
}

TEST_F(EventListExport, StaleRowsWriteNothing) {
    rows.Build(model, 1, {});
    // Added straight to the data and not through the model, yet the rows must be recognised as
    // outdated; otherwise the export would list a track that no longer looks like that.
    T(1).Data.push_back(CcEv(500, 0, 1, 1));
    EXPECT_EQ(EventListText(model, rows, false), "");
}

} // namespace
} // namespace tv::test
