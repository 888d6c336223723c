// The batch page's note commands and the song's time commands: transpose, velocities,
// lengths, note deletion, the resolution with its tempo correction, and the stretch.
#include "core/byte_source.h"
#include "core/markers.h"
#include "editors/midi/note_transforms.h"
#include "editors/midi/time_transforms.h"
#include "editors/midi/track_undo.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/support/smf_builder.h"

#include <functional>

namespace tv::test {
namespace {

// Checks the note and time commands by running each on the small song that Fill builds and
// comparing keys, velocities, ticks, lengths and tempos with worked values. Fill puts tempos and
// notes together on track 1 and a percussion part on track 2, so a test can see both what a
// command changes and what it must leave alone. Tests that edit repeatedly call Fill again to
// return to known events. Undo steps are taken back per track, while resolution, current tempo and
// markers belong to the song and are checked there.
class PianoRollTransform : public MidiEditTest {
protected:
    // Track 1 on channel 0, track 2 on the drum channel 9 (index), each with two notes; the
    // second note of track 1 is selected.
    void Fill() {
        Tracks({0, 9});
        // Equal values mean that no tempo correction is pending; ChangeTempoForPPQN works from the
        // ratio of the two.
        Io().PPQN = Io().PPQNorig = 480;
        Data(1) = {TempoEv(0, 500000), NoteEv(0, 0, 125, 100, 120), NoteEv(480, 0, 60, 20, 240),
                   TempoEv(960, 400000)};
        Data(1)[2].Selected = true;
        Data(2) = {NoteEv(0, 9, 36, 100, 60), NoteEv(240, 9, 38, 90, 60)};
        model.Refresh(1, -1); // the analysis gives the events their track numbers
        model.Refresh(2, -1);
    }
    std::vector<int> Keys(int t) {
        std::vector<int> keys;
        for (const TrackDataRec& ev : Data(t))
            if (ev.Ctrl == kNoteOn) keys.push_back(ev.Note);
        return keys;
    }
    std::vector<int> Vels(int t) {
        std::vector<int> vels;
        for (const TrackDataRec& ev : Data(t))
            if (ev.Ctrl == kNoteOn) vels.push_back(ev.Vel);
        return vels;
    }
};

TEST_F(PianoRollTransform, NoteCommandsChangeTheChosenNotesAndUndoRestoresThem) {
    struct Case {
        const char* name;
        std::function<void(MidiEditModel&)> run;
        std::vector<int> keys1, vels1, keys2;
    };
    const auto sel = NoteScope::SelectedNotes, all = NoteScope::AllNotes;
    // Every case starts from keys 125 and 60 with velocities 100 and 20 on track 1. Thus +5 gives
    // 130, held at 127, and 65. With only the selected notes in scope, the all-tracks flag has no
    // effect: 60 becomes 61 and track 2 stays. Velocities stop at 1 rather than 0, because a MIDI
    // note-on with velocity 0 means note-off.
    const Case cases[] = {
        {"+5 kept at 127",
         [&](MidiEditModel& m) { TransposeNotes(m, 1, 5, all, false, false); },
         {127, 65},
         {100, 20},
         {36, 38}},
        {"all tracks",
         [&](MidiEditModel& m) { TransposeNotes(m, 1, -2, all, true, false); },
         {123, 58},
         {100, 20},
         {34, 36}},
        {"all tracks except percussion",
         [&](MidiEditModel& m) { TransposeNotes(m, 1, -2, all, true, true); },
         {123, 58},
         {100, 20},
         {36, 38}},
        {"all tracks needs ALL notes",
         [&](MidiEditModel& m) { TransposeNotes(m, 1, 1, sel, true, false); },
         {125, 61},
         {100, 20},
         {36, 38}},
        {"velocity 125.5 rounds to even",
         [&](MidiEditModel& m) { SetVelocities(m, 1, all, 125.5); },
         {125, 60},
         {126, 126},
         {36, 38}},
        {"offset -200 stops at 1",
         [&](MidiEditModel& m) { OffsetVelocities(m, 1, all, -200); },
         {125, 60},
         {1, 1},
         {36, 38}},
        {"offset of the selected note",
         [&](MidiEditModel& m) { OffsetVelocities(m, 1, sel, 200); },
         {125, 60},
         {100, 127},
         {36, 38}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill();
        const TrackEvents before1 = Data(1), before2 = Data(2);
        c.run(model);
        EXPECT_EQ(Keys(1), c.keys1);
        EXPECT_EQ(Vels(1), c.vels1);
        EXPECT_EQ(Keys(2), c.keys2);
        // A command may record a step in one track or in both, so each is undone until none is
        // left. A failed undo ends the test through the assertion, which keeps the loop from
        // running forever.
        while (!T(1).UndoData.empty())
            ASSERT_TRUE(UndoTrack(model, 1));
        while (!T(2).UndoData.empty())
            ASSERT_TRUE(UndoTrack(model, 2));
        EXPECT_EQ(Data(1), before1);
        EXPECT_EQ(Data(2), before2);
    }
}

TEST_F(PianoRollTransform, VelocityResultsLengthsAndNoteDeletion) {
    Fill();
    const auto offset = OffsetVelocities(model, 1, NoteScope::AllNotes, 5);
    // Both the result and its Mean can be empty, so they are checked before the mean is read.
    ASSERT_TRUE(offset && offset->Mean);
    EXPECT_DOUBLE_EQ(*offset->Mean, 65.0); // (105 + 25) / 2
    // 0.2 would round to 0; the lowest velocity, 1, is applied and returned.
    EXPECT_EQ(SetVelocities(model, 1, NoteScope::AllNotes, 0.2), 1);

    ASSERT_TRUE(SetLengths(model, 1, NoteScope::SelectedNotes, 360));
    EXPECT_EQ(Data(1)[1].NLength, 120);
    EXPECT_EQ(Data(1)[2].NLength, 360);

    // ALL notes asks first; No keeps them. Selected notes go without asking.
    ui.Answer({mrNo, mrYes});
    EXPECT_EQ(DeleteNotes(model, 1, NoteScope::AllNotes), NoteDeleteResult::Cancelled);
    EXPECT_EQ(Keys(1).size(), 2u);
    EXPECT_EQ(DeleteNotes(model, 1, NoteScope::AllNotes), NoteDeleteResult::Deleted);
    EXPECT_TRUE(Keys(1).empty());
    EXPECT_EQ(Data(1).size(), 2u); // the tempos stay
    // Track 2 has no selected note, so the command reports that with a message and leaves no undo
    // step behind.
    EXPECT_EQ(DeleteNotes(model, 2, NoteScope::SelectedNotes), NoteDeleteResult::NothingDeleted);
    EXPECT_EQ(ui.Texts().back(), "No notes were deleted!");
    EXPECT_TRUE(T(2).UndoData.empty());

    // Every command is refused while a song renders.
    Fill();
    const TrackEvents before = Data(1);
    state.render = true;
    EXPECT_FALSE(TransposeNotes(model, 1, 1, NoteScope::AllNotes, false, false));
    EXPECT_FALSE(SetVelocities(model, 1, NoteScope::AllNotes, 3));
    EXPECT_FALSE(OffsetVelocities(model, 1, NoteScope::AllNotes, 3));
    EXPECT_FALSE(SetLengths(model, 1, NoteScope::AllNotes, 3));
    EXPECT_EQ(DeleteNotes(model, 1, NoteScope::SelectedNotes), NoteDeleteResult::Refused);
    EXPECT_FALSE(SetSongPPQN(model, 960));
    EXPECT_EQ(StretchTracks(model, 1, {2, true, true}), StretchResult::Refused);
    EXPECT_EQ(Data(1), before);
    EXPECT_EQ(Io().PPQN, 480);

    // Without a bar size nothing changes either.
    state.render = false;
    // Rendering is off again, so the refusals below come from the bar size alone.
    Io().BarSize = 0;
    EXPECT_FALSE(TransposeNotes(model, 1, 1, NoteScope::AllNotes, false, false));
    EXPECT_EQ(StretchTracks(model, 1, {2, true, true}), StretchResult::Refused);
    EXPECT_EQ(Data(1), before);
}

TEST_F(PianoRollTransform, ResolutionChangeAndTempoCorrection) {
    Fill();
    EXPECT_FALSE(ChangeTempoForPPQN(model)); // the resolution did not change
    ASSERT_TRUE(SetSongPPQN(model, 960));
    EXPECT_EQ(Io().PPQN, 960);
    EXPECT_EQ(Data(1)[2].When, 480); // the ticks stay: the notes are half as long now
    EXPECT_TRUE(model.ChangedWithoutStep());
    // 500000 * 960 / 480 = 1000000. A quarter now has twice the ticks, so it must last twice as
    // long for the unchanged ticks to keep their timing. The returned value is the new current
    // tempo.
    EXPECT_EQ(ChangeTempoForPPQN(model), 1000000);
    EXPECT_EQ(Data(1)[0].Tempo, 1000000);
    EXPECT_EQ(Data(1)[3].Tempo, 800000);
    // The correction moves the reference on to the new resolution; otherwise the next one would
    // apply the same ratio again.
    EXPECT_EQ(Io().PPQNorig, 960);
    EXPECT_EQ(Song().CurrentTempo, 1000000);

    ASSERT_TRUE(SetSongPPQN(model, 0));
    // A resolution of 0 is raised to 1, since later calculations divide by it.
    EXPECT_EQ(Io().PPQN, 1);
    EXPECT_EQ(ChangeTempoForPPQN(model), 1042); // 1000000 / 960
    // A tempo that would leave the 24-bit field is clamped.
    ASSERT_TRUE(SetSongPPQN(model, 32000));
    // 1042 * 32000 / 1 = 33344000, above the 16777215 that three bytes can hold.
    EXPECT_EQ(ChangeTempoForPPQN(model), 16777215);

    // Without any tempo the current tempo is the default.
    Fill();
    // Removing the first and last events takes out both tempos and leaves the two notes.
    Data(1).erase(Data(1).begin());
    Data(1).pop_back();
    SetSongPPQN(model, 240);
    // The default is returned unscaled; the ratio 240 / 480 would have made it 250000.
    EXPECT_EQ(ChangeTempoForPPQN(model), 500000);
}

TEST_F(PianoRollTransform, TempoCorrectionStartsFromTheFilesResolution) {
    SmfTrack track;
    track.Tempo(0, 500000).NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack();
    const Bytes bytes = SmfFile(1, 480, {track});
    MemoryByteSource source(bytes);
    ASSERT_TRUE(Io().ReadFrom(source, "song.mid", true));
    // Reading a file sets the reference to the resolution in its header, so the first correction
    // needs no earlier SetSongPPQN.
    EXPECT_EQ(Io().PPQNorig, 480);
    ASSERT_TRUE(SetSongPPQN(model, 960));
    EXPECT_EQ(ChangeTempoForPPQN(model), 1000000); // twice the tempo value, half the BPM
}

TEST_F(PianoRollTransform, StretchScalesTicksLengthsMarkersAndTempos) {
    // Comma and point both work as the decimal sign. Text that is not a number, or has a second
    // separator, gives 0, which StretchTracks answers with Nothing.
    EXPECT_FLOAT_EQ(ParseStretchAmount("1,5"), 1.5f);
    EXPECT_FLOAT_EQ(ParseStretchAmount("1.5"), 1.5f);
    EXPECT_FLOAT_EQ(ParseStretchAmount(" 2 "), 2.0f);
    EXPECT_FLOAT_EQ(ParseStretchAmount("abc"), 0.0f);
    EXPECT_FLOAT_EQ(ParseStretchAmount("1,5,5"), 0.0f);

    Fill();
    AddMarker("verse", 480, mrtUser, 1);
    const TrackEvents before1 = Data(1), before2 = Data(2);
    EXPECT_EQ(StretchTracks(model, 1, {1, true, true}), StretchResult::Nothing);
    EXPECT_EQ(StretchTracks(model, 1, {0, true, true}), StretchResult::Nothing);
    ASSERT_EQ(StretchTracks(model, 1, {2, true, true}), StretchResult::Done);
    // Ticks 480 and 960 double to 960 and 1920, and the selected note's length goes from 240 to
    // 480.
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, 0, 960, 1920}));
    EXPECT_EQ(Data(1)[2].NLength, 480);
    // Tempos are divided by the amount, 500000 / 2 = 250000, so twice the ticks at half the time
    // each last as long as before.
    EXPECT_EQ(Data(1)[0].Tempo, 250000);
    EXPECT_EQ(Data(1)[3].Tempo, 200000);
    EXPECT_EQ(Song().CurrentTempo, 250000);
    EXPECT_EQ(Ticks(2), (std::vector<int32_t>{0, 480}));
    ASSERT_EQ(Song().Markers.size(), 1u);
    EXPECT_EQ(Song().Markers[0]->When, 960);
    // Each stretched track has its own step, so both need an undo.
    ASSERT_TRUE(UndoTrack(model, 1));
    ASSERT_TRUE(UndoTrack(model, 2));
    EXPECT_EQ(Data(1), before1);
    EXPECT_EQ(Data(2), before2);

    // The edited track alone keeps its tempos and the markers.
    ASSERT_EQ(StretchTracks(model, 2, {1.5f, false, true}), StretchResult::Done);
    // 240 * 1.5 = 360.
    EXPECT_EQ(Ticks(2), (std::vector<int32_t>{0, 360}));
    EXPECT_EQ(Data(1), before1);

    // Ticks beyond 32 bits are refused with a message; a tiny amount clamps the tempos.
    ui.shown.clear();
    // The amount is 3125000, which would take the tempo event at 960 to tick 3000000000, past the
    // 32-bit limit of 2147483647.
    EXPECT_EQ(StretchTracks(model, 1, {3e9f / 960, true, true}), StretchResult::TooLong);
    EXPECT_EQ(ui.shown.size(), 1u);
    // The refusal leaves even the events that would have fitted where they were.
    EXPECT_EQ(Data(1), before1);
    ASSERT_EQ(StretchTracks(model, 1, {0.0000001f, true, true}), StretchResult::Done);
    // 500000 / 0.0000001 is about 5000000000000, so the tempo is held at the 24-bit maximum.
    EXPECT_EQ(Data(1)[0].Tempo, 16777215);
}

} // namespace
} // namespace tv::test
