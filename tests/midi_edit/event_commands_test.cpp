// The event list's commands: apply with the value mends, duplicate, delete, delete all, the
// surplus removal with its messages, the channel change and the text edit.
#include "core/markers.h"
#include "editors/midi/event_commands.h"
#include "editors/midi/track_undo.h"
#include "tests/midi_edit/edit_fixture.h"

namespace tv::test {
namespace {

// Runs the event list's commands on tracks set up in memory and checks what they leave behind: the
// event data, the undo steps, the program entries, the markers and the texts shown. A command
// finds its event through a row reference from `model.Ref`, which is tied to the state of the
// track, so the tests take a fresh one after each change. Answers and typed text are queued in
// `ui` before the command that asks for them. `Tracks` comes first in each test, because it sets
// up the track and channel that the later lines fill and read.
class MidiEditModelCommands : public MidiEditTest {
protected:
    // Bar 1, beat 1 plus ticks.
    EventEditValues At(int32_t tick, std::string value = {}) {
        EventEditValues v;
        v.Tick = tick;
        v.Value = std::move(value);
        return v;
    }
};

TEST_F(MidiEditModelCommands, ApplyMendsValuesTheFileCannotHold) {
    struct Case {
        const char* name;
        TrackDataRec ev;
        std::string value;
        bool applied;
        uint32_t pointr;
        const char* error;
    };
    const char* tempoError = "Invalid floating point number for the BPM tempo";
    const char* sigError = "Invalid values for time signature (should be \"x/y\")";
    // Tempo is stored as microseconds per beat: 60,000,000 / 120 = 500,000, while 3 BPM would need
    // 20,000,000, above the 24-bit limit of 16,777,215. A time signature has its numerator in the
    // top byte and the power of two of its denominator in the next, so 6/8 gives 6 and 3, and the
    // low bytes 0x1808 stay. Refused texts leave the old value; an out-of-range pitch is clamped
    // to -8192..8191 instead.
    const Case cases[] = {
        {"tempo 120", TempoEv(0, 400000), "120", true, 500000, nullptr},
        {"tempo 0", TempoEv(0, 400000), "0", false, 400000, tempoError},
        {"tempo negative", TempoEv(0, 400000), "-60", false, 400000, tempoError},
        {"tempo too slow for 24 bits", TempoEv(0, 400000), "3", false, 400000, tempoError},
        {"tempo no number", TempoEv(0, 400000), "fast", false, 400000, tempoError},
        {"6/8", TimeSigEv(0, 4, 2), "6/8", true, (6u << 24) | (3u << 16) | 0x1808u, nullptr},
        {"6/ alone", TimeSigEv(0, 4, 2), "6/", false, (4u << 24) | (2u << 16) | 0x1808u, sigError},
        {"denominator not a power of two", TimeSigEv(0, 4, 2), "3/6", false,
         (4u << 24) | (2u << 16) | 0x1808u, sigError},
        {"numerator above a byte", TimeSigEv(0, 4, 2), "300/4", false,
         (4u << 24) | (2u << 16) | 0x1808u, sigError},
        {"pitch clamped up", BendEv(0, 0, 0), "9000", true, 8191u, nullptr},
        {"pitch clamped down", BendEv(0, 0, 0), "-9000", true, uint32_t(-8192), nullptr},
        {"pitch not a number stays", BendEv(0, 0, 100), "x", true, 100u, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tracks({0});
        Data(1) = {c.ev};
        // Cleared together with the shown texts, so that the checks below count only this case's
        // undo step and message.
        T(1).UndoData.clear();
        ui.shown.clear();
        EventEditValues v = At(0, c.value);
        // The event's own data bytes are handed back, so the value text is the only thing the case
        // changes.
        v.Note = c.ev.Note;
        v.Vel = c.ev.Vel;
        EXPECT_EQ(ApplyEventEdit(model, model.Ref(1, 0), v), c.applied);
        EXPECT_EQ(Data(1)[0].Pointr, c.pointr);
        EXPECT_EQ(T(1).UndoData.size(), 1u); // the step stays even when refused
        if (c.error)
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.error});
        else
            EXPECT_TRUE(ui.shown.empty());
    }
    // The accepted 6/8 set the bar size to its numerator; the three refused signatures after it
    // did not touch it.
    EXPECT_EQ(Io().BarSize, 6);
}

TEST_F(MidiEditModelCommands, ApplyKeepsDataBytesInRangeAndMovesTheEvent) {
    Tracks({0});
    Data(1) = {NoteEv(0, 0, 60, 100, 10), NoteEv(20, 0, 62, 100, 10)};
    EventEditValues v = At(30);
    v.Note = 200;
    v.Vel = 300;
    v.Length = 48;
    // Tick 30 lies behind the second note at 20, so the edited note moves from index 0 to 1. The
    // checks below therefore read index 1, and the selection has to follow the event there.
    ASSERT_TRUE(ApplyEventEdit(model, model.Ref(1, 0), v));
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{20, 30}));
    EXPECT_EQ(Data(1)[1].Note, 127);
    EXPECT_EQ(Data(1)[1].Vel, 127);
    EXPECT_EQ(Data(1)[1].NLength, 48);
    EXPECT_EQ(T(1).SelNote.EventNr, 1);
    // Moving the event and changing three of its values still sends a single change notice.
    EXPECT_EQ(midiChanged, std::vector<bool>{true});
}

TEST_F(MidiEditModelCommands, ApplyProgramAndMarkerFollowTheirLists) {
    Tracks({0});
    model.InsertEvent(1, PcEv(0, 0, 5), true);
    T(1).DefPreset = 5;
    int found = -1;
    // Stands in for the preset search. It records the preset only when the call also asks to
    // ignore the default banks, so `found` being 40 proves both the number and the flag.
    Hooks().Sounds.Find_Preset = [&](int, TSf2Riff*&, int preset, int, bool, bool ignoreDefBanks,
                                     RPresetData*&, bool) {
        found = ignoreDefBanks ? preset : -1;
        return 0;
    };
    EventEditValues v = At(0);
    v.Note = 40;
    ASSERT_TRUE(ApplyEventEdit(model, model.Ref(1, 0), v));
    EXPECT_EQ(Data(1)[0].Note, 40);
    // The new program has to reach three places besides the sound lookup: the event, the track's
    // default preset and the current program entry. If one lagged behind, list and playback
    // settings would disagree.
    EXPECT_EQ(T(1).DefPreset, 40);
    EXPECT_EQ(T(1).Progs[T(1).currProg].ArrPreset, 40);
    EXPECT_EQ(found, 40);

    // A marker event moved by Apply takes its marker along.
    Data(1).push_back(MetaEv(10, 6, uint32_t(Io().NewMessage("verse"))));
    // The marker gets the same text and tick as the event, which makes the two a pair.
    AddMarker("verse", 10, mrtMetaEvent, 1);
    ASSERT_TRUE(ApplyEventEdit(model, model.Ref(1, 1), At(50)));
    EXPECT_EQ(Song().Markers.back()->When, 50);
    EXPECT_EQ(Data(1)[1].When, 50);
}

TEST_F(MidiEditModelCommands, StaleRowChangesNothing) {
    Tracks({0});
    Data(1) = {NoteEv(0, 0, 60, 100, 10)};
    // Taken before the insert on purpose: afterwards index 0 may name another event at the same
    // tick, so the commands must refuse the old reference instead of acting on whatever is there
    // now.
    const EventRef row = model.Ref(1, 0);
    model.InsertEvent(1, NoteEv(0, 0, 50, 1, 1), false);
    EXPECT_FALSE(ApplyEventEdit(model, row, At(0)));
    EXPECT_FALSE(DeleteEvent(model, row));
    EXPECT_EQ(DuplicateEvent(model, row), -1);
    // Two events are the original and the inserted one, so nothing was deleted or duplicated.
    EXPECT_EQ(Data(1).size(), 2u);
}

TEST_F(MidiEditModelCommands, DeleteKeepsTheOnlyProgramChange) {
    Tracks({0});
    model.InsertEvent(1, PcEv(0, 0, 5), true);
    ASSERT_FALSE(DeleteEvent(model, model.Ref(1, 0)));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"You cannot delete the single Program Change!"});
    EXPECT_EQ(Data(1).size(), 1u);
    // One of two goes with its program entry; the program buttons are rebuilt.
    model.InsertEvent(1, PcEv(10, 0, 7), true);
    int buttons = 0;
    Hooks().Views.CreateTrackButtons = [&](int) { ++buttons; };
    ASSERT_TRUE(DeleteEvent(model, model.Ref(1, 1)));
    EXPECT_EQ(Data(1).size(), 1u);
    // At least one rebuild is required; more than one is accepted.
    EXPECT_GE(buttons, 1);
    // -1 means no selected event, so the selection does not point past the shortened list.
    EXPECT_EQ(T(1).SelNote.EventNr, -1);
}

TEST_F(MidiEditModelCommands, DeleteListedRemovesOnlyTheListedEvents) {
    Tracks({0});
    Data(1) = {NoteEv(0, 0, 60, 1, 1), NoteEv(10, 0, 61, 1, 1), NoteEv(20, 0, 62, 1, 1)};
    ASSERT_TRUE(DeleteListedEvents(model, 1, model.Generation(1), {0}));
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(T(1).UndoData.size(), 1u);
    // Index 0 still exists here, so the outdated generation alone causes the refusal. Indexes
    // listed before a change may mean other events after it.
    EXPECT_FALSE(DeleteListedEvents(model, 1, model.Generation(1) - 1, {0}));
}

TEST_F(MidiEditModelCommands, DuplicateLandsBehindItsTickOnTheTrackChannel) {
    Tracks({3});
    Data(1) = {CcEv(0, 5, 7, 100), CcEv(0, 3, 10, 64), MetaEv(5, 1, 0)};
    // The copy goes behind both events of tick 0 and before the meta event at tick 5, hence index
    // 2. That pushes the meta event to index 3, and its own copy lands at 4.
    EXPECT_EQ(DuplicateEvent(model, model.Ref(1, 0)), 2);
    EXPECT_EQ(Data(1)[2].Chnl, 3);
    EXPECT_EQ(DuplicateEvent(model, model.Ref(1, 3)), 4);
    EXPECT_EQ(Data(1)[4].Chnl, -1); // meta events stay without channel
    // Duplicating changes the data without adding an undo step, and the model keeps note of that.
    EXPECT_TRUE(model.ChangedWithoutStep());
}

TEST_F(MidiEditModelCommands, RemoveSurplusCasesAndMessages) {
    Tracks({0});
    Data(1) = {PcEv(0, 0, 1), CcEv(0, 0, 7, 100), NoteEv(0, 0, 60, 1, 1)};
    Hooks().Document.MidiHasChanged = [](bool) {};
    T(1).Progs = {TProgsRec{}};
    T(1).numProgs = 1;
    const auto progsBefore = T(1).Progs.size();
    // Nothing is marked as surplus yet, so the run ends with 0, leaves the program entries alone
    // and adds no undo step.
    ui.Answer({mrOk});
    EXPECT_EQ(RemoveSurplus(model, 1), 0);
    EXPECT_EQ(T(1).Progs.size(), progsBefore);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"No events removed."});
    EXPECT_TRUE(T(1).UndoData.empty());

    // `Silent` is the mark that the removal looks for; of the three events only the volume
    // controller has it.
    Data(1)[1].Silent = true;
    ui.Answer({mrAll});
    EXPECT_EQ(RemoveSurplus(model, 1), 1);
    EXPECT_EQ(ui.Texts().back(), "Removed 1 events. Remember to save the midi file!");
    EXPECT_EQ(Data(1).size(), 2u);
    EXPECT_EQ(T(1).UndoData.size(), 1u);
    // All silenced both messages for the rest of the run; the status panel still shows them.
    const size_t boxes = ui.shown.size();
    EXPECT_EQ(RemoveSurplus(model, 1), 0);
    EXPECT_EQ(ui.shown.size(), boxes);
    // "No events removed." is 18 characters long, so the comparison demands that the latest status
    // text ends with it.
    EXPECT_EQ(ui.status.back().find("No events removed."), ui.status.back().size() - 18);
}

TEST_F(MidiEditModelCommands, RemovingEverySurplusProgramChangeLeavesOneEmptyEntry) {
    Tracks({0});
    model.InsertEvent(1, PcEv(0, 0, 1), true);
    model.InsertEvent(1, PcEv(10, 0, 2), true);
    for (auto& ev : Data(1))
        ev.Silent = true;
    // Unlike a single delete, which refuses the last program change, this run removes both. The
    // track still keeps one program entry and a matching count.
    ui.Answer({mrOk});
    EXPECT_EQ(RemoveSurplus(model, 1), 2);
    ASSERT_EQ(T(1).Progs.size(), 1u);
    EXPECT_EQ(T(1).numProgs, 1);
}

TEST_F(MidiEditModelCommands, ChannelChangeMovesBanksBetweenMelodicAndPercussion) {
    // One bit per channel counted from 0, so bit 9 makes channel 9 a percussion channel.
    Options().DrumChannels = 1u << 9;
    Tracks({0});
    Data(1) = {NoteEv(0, 0, 60, 1, 1), MetaEv(0, 1)};
    T(1).Progs = {TProgsRec{}};
    T(1).Progs[0].DefBank = 3;
    ASSERT_TRUE(ChangeMidiChannel(model, 1, 9));
    // Percussion uses bank 128 on the track, and the entry's melodic bank 3 is reset to 0. Going
    // back to channel 2 returns the track to bank 0.
    EXPECT_EQ(T(1).DefBank, 128);
    EXPECT_EQ(T(1).Progs[0].DefBank, 0);
    EXPECT_EQ(Data(1)[0].Chnl, 9);
    EXPECT_EQ(Data(1)[1].Chnl, -1);
    EXPECT_EQ(T(1).MidiChnl, 9);
    ASSERT_TRUE(ChangeMidiChannel(model, 1, 2));
    EXPECT_EQ(T(1).DefBank, 0);
    // Channels run from 0 to 15, so 16 is refused.
    EXPECT_FALSE(ChangeMidiChannel(model, 1, 16));
}

TEST_F(MidiEditModelCommands, EditTextReplacesThePooledText) {
    Tracks({0});
    Data(1) = {MetaEv(0, 1, uint32_t(Io().NewMessage("old")))};
    ui.Type({"new"});
    ASSERT_TRUE(EditMetaText(model, model.Ref(1, 0)));
    // The text is replaced in its slot: index 0, which the event already refers to, now yields the
    // new text.
    EXPECT_EQ(Io().GetMessage(0), "new");
    EXPECT_EQ(ui.inputPrompts, std::vector<std::string>{"Edit text for META EVENT|Text|old"});
}

TEST_F(MidiEditModelCommands, GateRefusesEveryCommandWhileARenderExists) {
    Tracks({0});
    Data(1) = {CcEv(0, 0, 7, 100), NoteEv(0, 0, 60, 1, 1)};
    const TrackEvents before = Data(1);
    // While this is set, each command returns its own refusal value: false, or -1 where a number
    // is returned. The copy taken before shows that no field of the events changed, the surplus
    // mark included.
    state.render = true;
    EXPECT_FALSE(ApplyEventEdit(model, model.Ref(1, 0), At(5)));
    EXPECT_FALSE(DeleteEvent(model, model.Ref(1, 0)));
    EXPECT_FALSE(DeleteListedEvents(model, 1, model.Generation(1), {0}));
    EXPECT_EQ(DuplicateEvent(model, model.Ref(1, 0)), -1);
    EXPECT_FALSE(SetSurplus(model, model.Ref(1, 0), true));
    EXPECT_EQ(RemoveSurplus(model, 1), -1);
    EXPECT_FALSE(ChangeMidiChannel(model, 1, 3));
    EXPECT_FALSE(UndoTrack(model, 1));
    EXPECT_EQ(Data(1), before);
    EXPECT_TRUE(T(1).UndoData.empty());
}

} // namespace
} // namespace tv::test
