// Edits on a read song reach the written file: midicsv shows the events in tick order on the
// track's channel with the bytes the edits gave them.
#include "core/byte_source.h"
#include "editors/midi/event_commands.h"
#include "editors/midi/event_replace.h"
#include "editors/midi/event_rows.h"
#include "editors/midi/new_event.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/support/smf_builder.h"
#include "tests/support/tool_run.h"

#include <filesystem>

namespace tv::test {
namespace {

class MidiEditModelRoundTrip : public MidiEditTest {
protected:
    // The written file's events of the given kinds, without their track number, in file order.
    static std::vector<std::string> CsvEvents(const std::string& name,
                                              const std::vector<std::string>& kinds) {
        std::vector<std::string> events;
        for (std::string line; const char c : test::Run("midicsv '" + name + "'")) {
            if (c != '\n') {
                line += c;
                continue;
            }
            for (const std::string& kind : kinds)
                if (line.find(kind) != std::string::npos) {
                    events.push_back(line.substr(line.find(',') + 2));
                    break;
                }
            line.clear();
        }
        return events;
    }
};

TEST_F(MidiEditModelRoundTrip, EditsReachTheWrittenFile) {
    if (!HaveTool("midicsv")) GTEST_SKIP() << "midicsv is not installed";
    SmfTrack conductor, melody;
    conductor.Tempo(0, 500000).EndOfTrack();
    melody.Program(0, 2, 40).NoteOn(0, 2, 60, 100).NoteOff(96, 2, 60).NoteOn(0, 2, 64, 90);
    melody.NoteOff(96, 2, 64).EndOfTrack();
    const Bytes bytes = SmfFile(1, 96, {conductor, melody});
    MemoryByteSource source(bytes);
    ASSERT_TRUE(Io().ReadFrom(source, "song.mid", true));
    const int t = Song().NumMidiTracks;
    ASSERT_GE(t, 1);

    // A note between the two, the first note moved behind the second, a tempo of 90 BPM.
    TrackDataRec added = NoteEv(48, T(t).DefMidiChnl, 62, 70, 24);
    ASSERT_GE(model.InsertEvent(t, added, false), 0);
    int first = -1;
    for (size_t i = 0; i < Data(t).size(); ++i)
        if (Data(t)[i].Ctrl == kNoteOn && Data(t)[i].Note == 60) first = int(i);
    ASSERT_GE(first, 0);
    EventEditValues v;
    v.Note = 67;
    v.Vel = 110;
    v.Length = 48;
    v.Tick = 192;
    ASSERT_TRUE(ApplyEventEdit(model, model.Ref(t, first), v));
    ASSERT_TRUE(ChangeMidiChannel(model, t, 5));
    int tempoTrack = -1, tempoIndex = -1;
    for (int k = 1; k <= Song().NumMidiTracks && tempoIndex < 0; ++k)
        for (size_t i = 0; i < Data(k).size(); ++i)
            if (Data(k)[i].Ctrl == kMeta && Data(k)[i].Note == 0x51) {
                tempoTrack = k;
                tempoIndex = int(i);
            }
    ASSERT_GE(tempoIndex, 0);
    EventEditValues tempo;
    tempo.Tick = Data(tempoTrack)[size_t(tempoIndex)].When;
    tempo.Value = "90";
    ASSERT_TRUE(ApplyEventEdit(model, model.Ref(tempoTrack, tempoIndex), tempo));

    std::string name = (std::filesystem::temp_directory_path() / "edited.mid").string();
    ASSERT_TRUE(Io().SaveFile(name, false, false, false));
    const std::vector<std::string> events =
        CsvEvents(name, {"Note_on_c", "Note_off_c", "Program_c", "Tempo"});
    // In file order: the tempo track, then the melody on its new channel, tick by tick.
    const std::vector<std::string> expected = {
        "0, Tempo, 666667",          "0, Program_c, 5, 40",       "48, Note_on_c, 5, 62, 70",
        "72, Note_off_c, 5, 62, 0",  "96, Note_on_c, 5, 64, 90",  "192, Note_on_c, 5, 67, 110",
        "192, Note_off_c, 5, 64, 0", "240, Note_off_c, 5, 67, 0",
    };
    EXPECT_EQ(events, expected);
}

// The event list's commands in a row: a new controller from the new-event dialog, a duplicated
// note, a deleted note and "Replace all" on the found notes of key 64, then saved.
TEST_F(MidiEditModelRoundTrip, EventListCommandsReachTheWrittenFile) {
    if (!HaveTool("midicsv")) GTEST_SKIP() << "midicsv is not installed";
    SmfTrack melody;
    melody.Program(0, 1, 0).NoteOn(0, 1, 60, 100).NoteOff(96, 1, 60).NoteOn(0, 1, 64, 90);
    melody.NoteOff(96, 1, 64).NoteOn(0, 1, 64, 80).NoteOff(96, 1, 64).EndOfTrack();
    const Bytes bytes = SmfFile(0, 96, {melody});
    MemoryByteSource source(bytes);
    ASSERT_TRUE(Io().ReadFrom(source, "song.mid", true));
    const int t = Song().NumMidiTracks;
    ASSERT_GE(t, 1);
    const auto indexOf = [&](int key, int32_t when) {
        for (size_t i = 0; i < Data(t).size(); ++i)
            if (Data(t)[i].Ctrl == kNoteOn && Data(t)[i].Note == key && Data(t)[i].When == when)
                return int(i);
        return -1;
    };

    NewEventValues pan;
    pan.Page = NewEventPage::Controller;
    pan.When = 48;
    pan.Note = 10;
    pan.Vel = 20;
    ASSERT_GE(model.InsertEvent(t, MakeNewEvent(pan, t, T(t).MidiChnl), false), 0);
    ASSERT_GE(DuplicateEvent(model, model.Ref(t, indexOf(60, 0))), 0);
    ASSERT_TRUE(DeleteEvent(model, model.Ref(t, indexOf(64, 96))));
    EventRows rows;
    ASSERT_GT(
        rows.BuildFound(model, t, MakeFindCriteria(SearchKind::Notes, 64, false, 0, true, 0, true)),
        0);
    EXPECT_EQ(
        ReplaceAll(model, rows, 0, SearchKind::Notes, {0, true, 33, false, 0, true}, false, {}), 1);

    std::string name = (std::filesystem::temp_directory_path() / "listed.mid").string();
    ASSERT_TRUE(Io().SaveFile(name, false, false, false));
    const std::vector<std::string> expected = {
        "0, Program_c, 1, 0",        "0, Note_on_c, 1, 60, 100",  "0, Note_on_c, 1, 60, 100",
        "48, Control_c, 1, 10, 20",  "96, Note_off_c, 1, 60, 0",  "96, Note_off_c, 1, 60, 0",
        "192, Note_on_c, 1, 64, 33", "288, Note_off_c, 1, 64, 0",
    };
    EXPECT_EQ(CsvEvents(name, {"Note_on_c", "Note_off_c", "Program_c", "Control_c"}), expected);
}

} // namespace
} // namespace tv::test
