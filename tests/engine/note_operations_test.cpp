// Channel controllers and note operations on sounding notes of the workers: the edge cases of
// controllers on real voices, hold pedal, notes off, cuts, track notes off, voice gains with pan
// spread, the queued pan change, note statistics and the freeing of ended notes.
#include "voice_loop_fixture.h"

#include <functional>
#include <thread>

namespace tv::test {
namespace {

// What a case works on: the rig and two presets, all made anew for each case, so a case may change
// them freely. These are references, so the objects must outlive the run.
struct Bench {
    VoiceRig& rig;
    RPresetData& tone;      // looped, 1 s release
    RPresetData& shortTone; // 100 samples, no loop
};

// One row of the table. The name goes into the failure trace, because all the cases share one
// test.
struct OperationCase {
    const char* name;
    std::function<void(Bench&)> run;
};

// Valid only while the note lives: E becomes null once the note has ended or been disposed of.
engine::TKeyStates State(const TrackDataRec* e) {
    return e->E->WKeyState;
}

// The cases do not depend on each other's order. A failed ASSERT inside a case leaves only that
// lambda, and the loop goes on with the next one.
const OperationCase kCases[] = {
    {"mod wheel taken by the default modulator of a sounding voice",
     [](Bench& b) {
         b.rig.NoteOn(&b.tone, 0, 60);
         // The voice uses the wheel through its own modulator, so the call returns false and the
         // channel's depth stays at 0; otherwise the vibrato would be added twice.
         EXPECT_FALSE(b.rig.Controller(0, 1, 100));
         EXPECT_EQ(b.rig.Channels().CModWheel[0].Val, 0);
         EXPECT_TRUE(b.rig.Controller(1, 1, 127)); // no voice there: the engine's own depth
         EXPECT_NEAR(b.rig.Channels().CModWheel[1].Val, 0.02f, 1e-6f);
     }},
    {"hold pedal up releases held notes, not the ones still down",
     [](Bench& b) {
         TrackDataRec* a = b.rig.NoteOn(&b.tone, 0, 60);
         TrackDataRec* c = b.rig.NoteOn(&b.tone, 0, 64);
         b.rig.Controller(0, 64, 127);
         // With the pedal down the key-off only parks the note in KEY_HOLD. Lifting the pedal
         // releases the parked notes and must pass over c, whose key is still down.
         b.rig.NoteOff(a);
         EXPECT_EQ(State(a), engine::KEY_HOLD);
         b.rig.Controller(0, 64, 0);
         EXPECT_EQ(State(a), engine::KEY_UP);
         EXPECT_EQ(State(c), engine::KEY_DOWN);
     }},
    {"pan glides while a note sounds on the channel, else jumps",
     [](Bench& b) {
         b.rig.NoteOn(&b.tone, 0, 60);
         // Pan 127 lies (127 - 64) / 128 = 0.4921875 from the centre. A sudden change on a
         // sounding note would click, so it is split into small steps.
         b.rig.Controller(0, 10, 127);
         EXPECT_TRUE(b.rig.Channels().CPan[0].NewVal);
         EXPECT_EQ(b.rig.Channels().CPan[0].MaxIx, 492); // 0.4921875 / 0.001
         b.rig.Controller(1, 10, 127);
         EXPECT_FALSE(b.rig.Channels().CPan[1].NewVal);
         EXPECT_FLOAT_EQ(b.rig.Channels().CPan[1].Val, 63 / 128.0f);
     }},
    {"all notes off releases the channel's notes and lifts the keyboard",
     [](Bench& b) {
         int keysUp = 0;
         b.rig.Ctx().Hooks.AllKeysUp = [&] { ++keysUp; };
         TrackDataRec* a = b.rig.NoteOn(&b.tone, 0, 60);
         TrackDataRec* c = b.rig.NoteOn(&b.tone, 1, 60);
         b.rig.Controller(0, 123, 0);
         EXPECT_EQ(State(a), engine::KEY_UP);
         EXPECT_EQ(State(c), engine::KEY_DOWN);
         EXPECT_EQ(keysUp, 1);
         // Channel 255 stands for all channels, so the note on channel 1 is released as well.
         b.rig.Workers().ReleaseChannelNotes(255, false);
         EXPECT_EQ(State(c), engine::KEY_UP);
     }},
    {"cut with the cut-short option: fast release",
     [](Bench& b) {
         b.rig.Ctx().CutShort = true;
         b.rig.Ctx().CutShortSamples = 441;
         TrackDataRec* a = b.rig.NoteOn(&b.tone, 0, 60);
         // Lets the note sound before it is cut; the 500 samples rendered after the cut then cover
         // the whole release of 441.
         b.rig.Render(500);
         b.rig.Workers().CutNote(a, false);
         EXPECT_EQ(State(a), engine::KEY_CUT);
         EXPECT_EQ(a->E->WTRz[0]->WVolEnv.Release, 441u);
         b.rig.Render(500);
         EXPECT_EQ(b.rig.Notes(), 0);
     }},
    {"cut without the option is a key-off",
     [](Bench& b) {
         TrackDataRec* a = b.rig.NoteOn(&b.tone, 0, 60);
         b.rig.Workers().CutNote(a, false);
         EXPECT_EQ(State(a), engine::KEY_UP);
         // The tone's release of 0 timecents is one second, so the voice keeps its long release.
         EXPECT_GT(a->E->WTRz[0]->WVolEnv.Release, 40000u);
     }},
    {"track notes off cuts the track's notes and silences its MIDI port",
     [](Bench& b) {
         std::vector<int> ports;
         b.rig.Ctx().Hooks.NotesOffMidiOut = [&](int t) { ports.push_back(t); };
         TrackDataRec* a = b.rig.NoteOn(&b.tone, 0, 60, 127, 1);
         TrackDataRec* c = b.rig.NoteOn(&b.tone, 1, 60, 127, 2);
         // The cut follows the track, not the channel, and needs no cut-short option: the other
         // track's note stays down, and the hook gets the track number once.
         b.rig.Workers().AllTrackNotesOff(1);
         EXPECT_EQ(State(a), engine::KEY_CUT);
         EXPECT_EQ(State(c), engine::KEY_DOWN);
         EXPECT_EQ(ports, std::vector<int>{1});
         b.rig.Workers().AllTrackNotesOff(7); // no such track
         EXPECT_EQ(ports.size(), 1u);
     }},
    {"track notes off of a VST track leaves the voices",
     [](Bench& b) {
         // The hook answers true for a track that an instrument plug-in plays; the notes-off then
         // ends there and does not reach the engine's voices.
         b.rig.Ctx().Hooks.VstInstrumentNotesOff = [](int t) { return t == 1; };
         TrackDataRec* a = b.rig.NoteOn(&b.tone, 0, 60, 127, 1);
         b.rig.Workers().AllTrackNotesOff(1);
         EXPECT_EQ(State(a), engine::KEY_DOWN);
     }},
    {"a play-to-end voice ignores the key-off",
     [](Bench& b) {
         // This generator marks the split as play-to-end. It has to be in the bank before the note
         // starts.
         b.tone.Layers[1].Inst->SplitIGENs[1].Gens[gen::unused4] = TGenSlot{1, 1};
         TrackDataRec* a = b.rig.NoteOn(&b.tone, 0, 60);
         b.rig.NoteOff(a);
         EXPECT_EQ(State(a), engine::KEY_DOWN);
     }},
    {"voice gains: track volume and pan spread by key",
     [](Bench& b) {
         TrackInfoRec& t = Song().TrackInfo[1];
         // 80 counts as 80 percent, the 0.8 in the expected gains. The gains are read right after
         // the note-on, with no render between.
         t.NewVol = 80;
         t.PanSpreadType = 1;
         t.PanSpreadAmountLeft = 50;
         TrackDataRec* a = b.rig.NoteOn(&b.tone, 0, 32);
         const engine::WNoteWaveRec& v = *a->E->WTRz[0];
         // f = 0.5 x 32 / 64 + 1 = 1.25, g = 0.75; type 1: left x g, right x f.
         EXPECT_FLOAT_EQ(v.WVolumeL, 0.8f * 0.75f * 0.5f * v.WAttenuation);
         EXPECT_FLOAT_EQ(v.WVolumeR, 0.8f * 1.25f * 0.5f * v.WAttenuation);
         // Type 1 moved a low key to the right; type 2 mirrors the spread, so now a high key goes
         // to the right by the same factors.
         t.PanSpreadType = 2;
         TrackDataRec* c = b.rig.NoteOn(&b.tone, 0, 96);
         const engine::WNoteWaveRec& w = *c->E->WTRz[0];
         // n = 96: g = 1.25, f = 0.75; type 2: left x f, right x g.
         EXPECT_FLOAT_EQ(w.WVolumeL, 0.8f * 0.75f * 0.5f * w.WAttenuation);
         EXPECT_FLOAT_EQ(w.WVolumeR, 0.8f * 1.25f * 0.5f * w.WAttenuation);
     }},
    {"pan change from another thread waits for the next piece",
     [](Bench& b) {
         b.rig.Controller(0, 10, 64);
         // The join makes sure that the call has finished, so the unchanged pan below shows a
         // waiting request and not a late thread. The 20 is added to the current pan: 64 + 20 =
         // 84.
         std::thread([&] { b.rig.Workers().ChangePan(0, 20); }).join();
         EXPECT_EQ(b.rig.Channels().CPan[0].Pan, 64);
         b.rig.Render(10);
         EXPECT_EQ(b.rig.Channels().CPan[0].Pan, 84);
         EXPECT_FLOAT_EQ(b.rig.Channels().CPan[0].Val, 20 / 128.0f);
     }},
    {"notes per track and their peak",
     [](Bench& b) {
         Song().NumTracks = 2;
         Song().TrackInfo[2] = TrackInfoRec{};
         b.rig.NoteOn(&b.tone, 0, 60, 127, 1);
         b.rig.NoteOn(&b.tone, 0, 62, 127, 1);
         b.rig.NoteOn(&b.tone, 1, 60, 127, 2);
         // Puts one count per track into that track's queue. The first Pop takes it, and the queue
         // must then be empty.
         b.rig.Workers().CountTrackVoices();
         int32_t first = 0, second = 0;
         ASSERT_TRUE(Song().TrackInfo[1].MaxNotesPlaying.Pop(first));
         ASSERT_TRUE(Song().TrackInfo[2].MaxNotesPlaying.Pop(second));
         EXPECT_EQ(first, 2);
         EXPECT_EQ(second, 1);
         EXPECT_TRUE(Song().TrackInfo[1].MaxNotesPlaying.Empty());
         EXPECT_EQ(b.rig.Ctx().MaxNotesPlayingTotal, 3);
         // Resets the second track's entry, so its values do not carry over into the next case.
         Song().TrackInfo[2] = TrackInfoRec{};
     }},
    {"an ended note frees its record in the same piece; the list is packed on the next add",
     [](Bench& b) {
         TrackDataRec* a = b.rig.NoteOn(&b.shortTone, 0, 60);
         // 300 samples go well past the 100 of the unlooped sample, so the voice ends inside this
         // piece.
         b.rig.Render(300);
         EXPECT_EQ(a->E, nullptr);
         engine::PlayNotesWorkers& w = b.rig.Workers();
         EXPECT_EQ(w.zAllNotes.size(), 1u);
         // The slot is only cleared and the list marked for packing. The next note-on removes the
         // hole, so the size stays 1 instead of growing to 2.
         EXPECT_EQ(w.zAllNotes[0], nullptr);
         EXPECT_TRUE(w.zAllNotesPack);
         b.rig.NoteOn(&b.tone, 0, 60);
         EXPECT_EQ(w.zAllNotes.size(), 1u);
         EXPECT_FALSE(w.zAllNotesPack);
     }},
    {"a short note is released when its clock reaches its length",
     [](Bench& b) {
         TrackDataRec* a = b.rig.NoteOn(&b.tone, 0, 60);
         // The state is set by hand. After 600 samples the clock is below 1000; after 1200 it has
         // passed it, so the note is released and its length cleared to 0.
         a->E->WKeyState = engine::KEY_SHORT;
         a->E->WLength = 1000;
         b.rig.Render(600);
         EXPECT_EQ(State(a), engine::KEY_SHORT);
         b.rig.Render(600);
         EXPECT_EQ(State(a), engine::KEY_UP);
         EXPECT_EQ(a->E->WLength, 0u);
     }},
    {"dispose frees the voices, lowers the voice count and leaves the list",
     [](Bench& b) {
         TrackDataRec* a = b.rig.NoteOn(&b.tone, 0, 60);
         // Set by hand to show that one voice is subtracted: 5 becomes 4.
         b.rig.Ctx().VoiceCount = 5;
         b.rig.Workers().DisposeEvent(a);
         EXPECT_EQ(a->E, nullptr);
         EXPECT_EQ(b.rig.Ctx().VoiceCount, 4);
         EXPECT_EQ(b.rig.Notes(), 0);
         // Rendering after the disposal shows that the workers cope with the note being gone.
         b.rig.Render(100);
     }},
    {"key pressure scales the note's output",
     [](Bench& b) {
         b.rig.NoteOn(&b.tone, 0, 60);
         b.rig.Render(3000);
         const float full = b.rig.Left[2999];
         // Pressure is kept per channel and key. The output buffer grows with each render, so
         // index 3009 is the last of the 3000 + 10 samples.
         b.rig.Channels().CAftertouch[0][60].Current = 0.5f;
         b.rig.Render(10);
         EXPECT_NEAR(b.rig.Left[3009] / full, 0.5f, 1e-4f);
     }},
};

class NoteOperationsTest : public VoiceLoopTest {};

TEST_F(NoteOperationsTest, EdgeCases) {
    for (const OperationCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, so the loop calls it again to give each case a
        // fresh start. The presets and the rig are made after it, and the rig is gone before the
        // next round.
        SetUp();
        RPresetData& tone =
            Zone(waves::Dc(4000, 8000), 10, 3990, {{gen::sampleModes, 1}, {gen::releaseVolEnv, 0}});
        RPresetData& shortTone = Zone(waves::Dc(100, 8000), 0, 0);
        VoiceRig rig;
        Bench b{rig, tone, shortTone};
        c.run(b);
    }
}

TEST_F(NoteOperationsTest, TrackLowPassAmountDecidesTheFilterAtAdoption) {
    RPresetData& p = Zone(waves::Dc(4000, 8000), 10, 3990,
                          {{gen::sampleModes, 1}, {gen::initialFilterFc, 6000}});
    const struct {
        uint8_t amount;
        bool filtered, mixed;
    } cases[] = {{0, false, false}, {128, true, true}, {255, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.amount));
        // Set before the note-on, since the filter is decided when the workers adopt the note. 0
        // leaves the voice without a filter in spite of the zone's cutoff, 255 uses only the
        // filtered signal, and a value between mixes it with the dry one.
        Song().TrackInfo[1].LPFIlterAmount = c.amount;
        VoiceRig rig;
        TrackDataRec* e = rig.NoteOn(&p, 0, 60);
        EXPECT_EQ(e->E->WTRz[0]->WlpFilter.defined, c.filtered);
        EXPECT_EQ(e->E->WUseWlpFilterMix, c.mixed);
        // Long enough for the filter to settle, so the last sample shows the steady level: 8000 x
        // 0.5 = 4000 in all three cases.
        rig.Render(3000);
        // The filter passes DC with unity gain; with the mix, dry and filtered parts add up.
        EXPECT_NEAR(rig.Left[2999], 8000 * 0.5f, 1);
    }
}

} // namespace
} // namespace tv::test
