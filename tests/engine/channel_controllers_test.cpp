/*
 * Sends controller messages to ChannelControllers and checks what they leave in ChannelState,
 * without rendering any audio. Each test builds a fresh Rig, which owns the state and a
 * RecordingVoices; the recorder answers questions about sounding notes, modulators and track
 * options from plain fields and logs the calls that act on voices as strings. A test sets those
 * fields first, sends its messages, then reads the state and the log. Order matters for RPNs: the
 * parameter has to be selected before its data entry arrives. Controllers only start a glide, so
 * the tests step it to its end by hand with StepGlide.
 */
#include "engine/render/channel_controllers.h"
#include "engine/voice/controller_glide.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tv::engine {
namespace {

// Records the calls into the voices; answers from its settings.
struct RecordingVoices : ChannelVoices {
    // Empty by default, so a new volume or pan jumps to its value; inserting a channel here makes
    // it glide instead.
    std::set<int> soundingChannels;
    std::set<std::pair<int, int>> modulated; // (channel, controller) a voice's modulator takes
    std::set<int> dimensionChannels;         // channels whose preset uses the sample dimensions
    TrackControllerOptions options;
    // Given for whatever channel is asked about. The event test sets it to 0, where the pan offset
    // has to come by way of the event's own track 3.
    int trackOfChannel = 1;
    std::vector<std::string> calls;

    bool NoteSounds(int chnl) override { return soundingChannels.count(chnl) > 0; }
    // Logs the call whether or not a modulator takes the value, so the "cc" entries show which
    // controllers are offered to the voices at all.
    bool ApplyCCToModulators(int chnl, int ctrl, int value) override {
        calls.push_back("cc " + std::to_string(chnl) + " " + std::to_string(ctrl) + " " +
                        std::to_string(value));
        return modulated.count({chnl, ctrl}) > 0;
    }
    // The log keeps the two kinds of release apart: "release 5 held" for the pedal, "release 7
    // all" for notes off.
    void ReleaseChannelNotes(int chnl, bool heldOnly) override {
        calls.push_back("release " + std::to_string(chnl) + (heldOnly ? " held" : " all"));
    }
    void AllKeysUp() override { calls.push_back("keys up"); }
    // Only an accepted value is logged; a channel outside dimensionChannels answers false and
    // leaves no entry.
    bool SetSampleDimension(int chnl, int ctrl, int value) override {
        if (!dimensionChannels.count(chnl)) return false;
        calls.push_back("dimension " + std::to_string(ctrl) + " " + std::to_string(value));
        return true;
    }
    int TrackOfChannel(int) override { return trackOfChannel; }
    // One set of options serves whatever track number is passed in.
    TrackControllerOptions TrackOptions(int) override { return options; }
};

// The controllers object is built anew for each call, so whatever lasts from one message to the
// next, such as a selected RPN or a pending data entry, has to lie in ChannelState.
struct Rig {
    std::unique_ptr<ChannelState> state = std::make_unique<ChannelState>();
    RecordingVoices voices;
    // False passes a null voices pointer, which is how the controllers learn that no render runs.
    bool render = true;
    ChannelControllers Controllers() {
        return ChannelControllers(*state, render ? &voices : nullptr);
    }
    // A message without an event, so channel, controller and value come from the arguments; the
    // false asks for the change itself, not just for a check.
    bool Cc(int chnl, int ctrl, int value) {
        return Controllers().ApplyController(nullptr, chnl, ctrl, false, value);
    }
    std::vector<std::string> Released() const {
        std::vector<std::string> r;
        // Searching backwards from position 0 can match only at the very start, so this drops the
        // entries beginning with "cc " and keeps releases, key-ups and dimension calls.
        for (const std::string& c : voices.calls)
            if (c.rfind("cc ", 0) != 0) r.push_back(c);
        return r;
    }
};

constexpr float kEps = 1e-6f;

struct EdgeCase {
    const char* name;
    std::function<void(Rig&)> run; // runs the case and checks it
};

// The controller edge cases, one row each.
const EdgeCase kEdgeCases[] = {
    {"without a render the handled flag comes back and nothing changes",
     [](Rig& r) {
         r.render = false;
         EXPECT_TRUE(r.Cc(0, 7, 0));
         EXPECT_TRUE(r.Cc(0, 64, 127));
         EXPECT_TRUE(r.Cc(0, 121, 0));
         EXPECT_FALSE(r.Cc(0, 3, 5));
         TrackDataRec e;
         // In a controller event Note carries the controller number and Vel its value, so this is
         // controller 7 with value 10.
         e.Chnl = 0, e.Note = 7, e.Vel = 10;
         EXPECT_TRUE(r.Controllers().ApplyController(&e, 0, 0, false, 0));
         // Value 10 would have given 100 / 16129, so an untouched 0 shows that the event was not
         // applied; the history must not record it either.
         EXPECT_EQ(r.state->CVolume[0].Val, 0);
         EXPECT_FALSE(r.state->CHoldPedal[0]);
         EXPECT_EQ(r.state->CCHistory[7].Chnl, kNoHistoryChannel);
         EXPECT_TRUE(r.voices.calls.empty());
     }},
    {"mod wheel taken by a voice's modulator returns false and leaves CModWheel",
     [](Rig& r) {
         r.voices.modulated.insert({3, 1});
         EXPECT_FALSE(r.Cc(3, 1, 100));
         EXPECT_EQ(r.state->CModWheel[3].Val, 0);
         EXPECT_TRUE(r.Cc(4, 1, 127)); // another channel: the engine's own vibrato depth
         EXPECT_NEAR(r.state->CModWheel[4].Val, 0.02f, kEps);
     }},
    {"RPN 0 with data entry 12 sets 12 semitones, 30 gives 24, unselected entry does nothing",
     [](Rig& r) {
         // Controllers 101 and 100 select the parameter's MSB and LSB, then 6 enters the value.
         // PitchRange holds semitones / 127, so 12 is stored as about 0.0945 and the check
         // multiplies it back.
         r.Cc(2, 101, 0), r.Cc(2, 100, 0), r.Cc(2, 6, 12);
         EXPECT_NEAR(r.state->PitchRange[2] * 127, 12, 1e-4);
         r.Cc(2, 6, 5); // parameter no longer selected
         EXPECT_NEAR(r.state->PitchRange[2] * 127, 12, 1e-4);
         // Each entry uses up the selection, so it is sent again; the 30 then ends at the limit of
         // 24 semitones.
         r.Cc(2, 101, 0), r.Cc(2, 100, 0), r.Cc(2, 6, 30);
         EXPECT_NEAR(r.state->PitchRange[2] * 127, 24, 1e-4);
     }},
    {"RPN 0 with a data entry LSB alone sets the range to 0",
     [](Rig& r) {
         // Controller 38, the data entry LSB, completes the entry as well. No MSB was sent, so the
         // range goes from its default of 2 semitones to 0 and the 50 adds nothing.
         r.Cc(0, 101, 0), r.Cc(0, 100, 0), r.Cc(0, 38, 50);
         EXPECT_EQ(r.state->PitchRange[0], 0);
     }},
    {"hold pedal release releases the held notes only",
     [](Rig& r) {
         r.Cc(5, 64, 127);
         EXPECT_TRUE(r.state->CHoldPedal[5]);
         EXPECT_TRUE(r.Released().empty());
         r.Cc(5, 64, 10);
         EXPECT_FALSE(r.state->CHoldPedal[5]);
         EXPECT_EQ(r.Released(), std::vector<std::string>{"release 5 held"});
     }},
    {"pan glides in steps of 0.001 while a note sounds, jumps otherwise",
     [](Rig& r) {
         r.Cc(1, 10, 0); // nothing sounds: jumps
         // Pan is (raw - 64) / 128, so 0 gives -0.5 and 127 gives 63 / 128 = 0.4921875. Left is
         // 0.5 - Val, hence 1 at the far left.
         EXPECT_NEAR(r.state->CPan[1].Val, -0.5f, kEps);
         EXPECT_NEAR(r.state->CPan[1].Left, 1.0f, kEps);
         EXPECT_FALSE(r.state->CPan[1].NewVal);
         r.voices.soundingChannels.insert(1);
         r.Cc(1, 10, 127); // to +0.4921875: 992 steps
         TPanRec& p = r.state->CPan[1];
         EXPECT_TRUE(p.NewVal);
         // The way is 0.5 + 0.4921875 = 0.9921875, which at 0.001 a step makes 992.19, taken as
         // 992 whole steps.
         EXPECT_EQ(p.MaxIx, 992);
         EXPECT_NEAR(p.Val, -0.5f, kEps); // the glide starts where the pan was
         // Each step subtracts Delta, so a glide to the right has a negative one. The way is
         // divided by the step count so that the last step lands on the target.
         EXPECT_NEAR(p.Delta, -0.9921875f / 992, 1e-8);
         int steps = 0;
         while (p.NewVal)
             StepGlide(p), ++steps;
         EXPECT_EQ(steps, 992);
         // The wider tolerance covers the rounding that 992 float subtractions add up.
         EXPECT_NEAR(p.Val, 63.0f / 128, 1e-4);
         EXPECT_NEAR(p.Left + p.Right, 1, kEps);
     }},
    {"reset of one channel leaves volume and pan, of all channels resets them",
     [](Rig& r) {
         r.Cc(6, 7, 20), r.Cc(6, 10, 0), r.Cc(6, 11, 30), r.Cc(6, 65, 127);
         r.Controllers().ResetControllers(6);
         // Volume is the square of raw / 127, so 20 gives 400 / 16129.
         EXPECT_NEAR(r.state->CVolume[6].Val, 400.0f / 16129, kEps);
         EXPECT_NEAR(r.state->CPan[6].Val, -0.5f, kEps);
         EXPECT_EQ(r.state->CExpression[6].Val, 1);
         EXPECT_FALSE(r.state->CPortamento[6]);
         // Channel -1 stands for all channels, and only this form touches volume and pan.
         r.Controllers().ResetControllers(-1);
         EXPECT_EQ(r.state->CVolume[6].Val, 1);
         // Target holds the raw value last set. Were it left at 20, the next message with 20 would
         // pass for a repeat and be ignored.
         EXPECT_EQ(r.state->CVolume[6].Target, 127);
         EXPECT_EQ(r.state->CPan[6].Val, 0);
         EXPECT_EQ(r.state->CPan[6].Pan, 64);
     }},
};

TEST(ApplyController, EdgeCases) {
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        Rig r;
        c.run(r);
    }
}

TEST(ApplyController, HandledControllersAndUnknownOnes) {
    // The numbers ApplyController answers for. The loop compares them with all of 0..127 in
    // check-only mode, so a controller that becomes handled has to be added here.
    const std::set<int> handled = {0,  1,  2,  5,  6,  7,   8,   10,  11,  32,
                                   38, 64, 65, 68, 84, 100, 101, 120, 121, 123};
    for (int ctrl = 0; ctrl < 128; ++ctrl) {
        Rig r;
        EXPECT_EQ(r.Controllers().ApplyController(nullptr, 0, ctrl, true, 0),
                  handled.count(ctrl) > 0)
            << ctrl;
    }
    Rig r; // out-of-range input changes nothing and reads nothing out of bounds
    // 64 is the first channel past the end and 128 the first controller past it.
    EXPECT_FALSE(r.Cc(64, 7, 100));
    EXPECT_FALSE(r.Cc(-1, 7, 100));
    EXPECT_FALSE(r.Cc(0, 128, 100));
    r.Cc(0, 7, 300); // a value past 127 counts as 127
    EXPECT_EQ(r.state->CVolume[0].Val, 1);
}

TEST(ApplyController, CheckOnlyChangesNothing) {
    Rig r;
    EXPECT_TRUE(r.Controllers().ApplyController(nullptr, 0, 7, true, 100));
    // A real message of 100 would have given 10000 / 16129, about 0.62.
    EXPECT_EQ(r.state->CVolume[0].Val, 0);
    EXPECT_TRUE(r.voices.calls.empty());
}

TEST(ApplyController, EventSuppliesChannelControllerValueAndHistory) {
    Rig r;
    r.voices.options.PanOffset = 10;
    r.voices.trackOfChannel = 0; // the event's own track must be used
    TrackDataRec e;
    // Channel 9, controller 10 and value 32 have to win over the arguments of the call, which name
    // channel 0 and the unhandled controller 99.
    e.Chnl = 9, e.Note = 10, e.Vel = 32, e.Trck = 3;
    EXPECT_TRUE(r.Controllers().ApplyController(&e, 0, 99, false, 0));
    // The history is indexed by controller number and remembers the channel and value that came
    // last.
    EXPECT_EQ(r.state->CCHistory[10].Chnl, 9);
    EXPECT_EQ(r.state->CCHistory[10].Value, 32);
    // The raw 32 plus the track's offset of 10.
    EXPECT_EQ(r.state->CPan[9].Pan, 42);
    EXPECT_TRUE(r.voices.calls.empty()); // pan is no modulator source
    e.Note = 1, e.Vel = 5;
    r.Controllers().ApplyController(&e, 0, 99, false, 0);
    EXPECT_EQ(r.voices.calls, std::vector<std::string>{"cc 9 1 5"});
    r.Cc(9, 7, 50); // without an event the history stays
    EXPECT_EQ(r.state->CCHistory[7].Chnl, kNoHistoryChannel);
}

TEST(ApplyController, ControllerValues) {
    Rig r;
    r.Cc(0, 7, 64);
    // 64 * 64 / (127 * 127), about 0.254.
    EXPECT_NEAR(r.state->CVolume[0].Val, 4096.0f / 16129, kEps);
    r.Cc(0, 11, 127);
    EXPECT_EQ(r.state->CExpression[0].Val, 1);
    r.Cc(0, 5, 0);
    EXPECT_EQ(r.state->CPortaTime[0], 0);
    r.Cc(0, 5, 64);
    EXPECT_NEAR(r.state->CPortaTime[0], PortamentoTime(64), 0);
    EXPECT_GT(PortamentoTime(127), PortamentoTime(64));
    // The portamento switch is still off at 64 and turns on at 65, whereas legato further down is
    // already on at 64.
    r.Cc(0, 65, 64);
    EXPECT_FALSE(r.state->CPortamento[0]);
    r.Cc(0, 65, 65);
    EXPECT_TRUE(r.state->CPortamento[0]);
    r.Cc(0, 68, 64);
    EXPECT_TRUE(r.state->CLegato[0]);
    r.Cc(0, 84, 60);
    EXPECT_EQ(r.state->CPortaCtrl[0], 60);
    r.Cc(0, 10, 96);
    // (96 - 64) / 128 = 0.25, and Right is 0.5 + Val = 0.75. The balance value 32 goes through the
    // same formula to -0.25.
    EXPECT_NEAR(r.state->CPan[0].Val, 0.25f, kEps);
    EXPECT_NEAR(r.state->CPan[0].Right, 0.75f, kEps);
    r.Cc(0, 8, 32); // balance acts as pan
    EXPECT_NEAR(r.state->CPan[0].Val, -0.25f, kEps);
}

TEST(ApplyController, TrackOptionsIgnorePedals) {
    Rig r;
    r.voices.options.IgnoreHoldPedal = true;
    r.voices.options.IgnoreLegato = true;
    // An ignored pedal still counts as handled and returns true; only its effect is left out, so
    // pedal up has nothing to release.
    EXPECT_TRUE(r.Cc(0, 64, 127));
    EXPECT_TRUE(r.Cc(0, 68, 127));
    r.Cc(0, 64, 0);
    EXPECT_FALSE(r.state->CHoldPedal[0]);
    EXPECT_FALSE(r.state->CLegato[0]);
    EXPECT_TRUE(r.Released().empty());
}

TEST(ApplyController, SampleDimensionsTakeModWheelAndBreath) {
    Rig r;
    r.voices.dimensionChannels.insert(2);
    r.Cc(2, 1, 90);
    r.Cc(2, 2, 40);
    // The raw wheel value goes to the sample choice instead, so the engine's own vibrato depth has
    // to stay at 0.
    EXPECT_EQ(r.state->CModWheel[2].Val, 0);
    EXPECT_EQ(r.Released(), (std::vector<std::string>{"dimension 1 90", "dimension 2 40"}));
}

TEST(ApplyController, NotesOffAndSoundOffReleaseTheChannel) {
    for (int ctrl : {120, 123}) {
        Rig r;
        EXPECT_TRUE(r.Cc(7, ctrl, 0));
        // Held notes go too, and the channel's release comes before the call for all keys.
        EXPECT_EQ(r.Released(), (std::vector<std::string>{"release 7 all", "keys up"}));
    }
}

TEST(ApplyController, ResetAllControllersClearsDataEntry) {
    Rig r;
    // With no parameter selected, both data entry halves stay pending. The reset has to drop them,
    // or a later tuning message would pick them up.
    r.Cc(3, 6, 20);
    r.Cc(3, 38, 7);
    r.Cc(3, 1, 127);
    r.Cc(3, 64, 127);
    // This selection gets no data entry, so it is still open when the reset comes.
    r.Cc(3, 101, 0), r.Cc(3, 100, 1);
    r.state->CAftertouch[3][60] = TKeyPressure{0.5f, 0.7f, 0.01f, 20};
    r.state->CPitchWheel[3] = 0.75f;
    r.Cc(3, 121, 0);
    EXPECT_FALSE(r.state->DataEntryMsbSet);
    EXPECT_FALSE(r.state->DataEntryLsbSet);
    EXPECT_EQ(r.state->DataEntryMsb, 0);
    EXPECT_EQ(r.state->CModWheel[3].Val, 0);
    EXPECT_FALSE(r.state->CHoldPedal[3]);
    EXPECT_EQ(r.state->RpnLsb[3], kNoRpn);
    EXPECT_EQ(r.state->CPitchWheel[3], 0);
    // Key and channel pressure rest at 1, unlike the mod wheel and pitch wheel, which rest at 0.
    EXPECT_EQ(r.state->CAftertouch[3][60].Current, 1);
    EXPECT_EQ(r.state->CAftertouch[3][60].Count, 0);
    EXPECT_EQ(r.state->CChnlPress[3].Val, 1);
}

// Expected values of 0, 0 and 2 are the defaults, so a row that ends with them, apart from the
// fine centre, is one whose entry is ignored.
struct RpnCase {
    int msb, lsb;         // selected parameter
    int entryCtrl, value; // data entry controller and value
    float fine, coarse, rangeSemitones;
};

TEST(UseRPN, FineCoarseAndSelection) {
    // Fine tuning spreads the entry over -100 to nearly +100 cents around 64: 96 gives 32 * 100 /
    // 64 = 50. Coarse tuning is the entry minus 64 in semitones: 76 gives +12.
    const RpnCase cases[] = {
        {0, 1, 6, 64, 0, 0, 2},    // fine centre
        {0, 1, 6, 96, 50, 0, 2},   // +50 cents
        {0, 1, 6, 0, -100, 0, 2},  // -100 cents
        {0, 2, 6, 76, 0, 12, 2},   // coarse +12
        {0, 2, 6, 40, 0, -24, 2},  // lowest coarse
        {0, 2, 6, 89, 0, 0, 2},    // outside 40..88: ignored
        {0, 2, 6, 39, 0, 0, 2},    // outside 40..88: ignored
        {5, 0, 6, 7, 0, 0, 7},     // an LSB of 0 selects the bend range
        {0, 3, 6, 7, 0, 0, 2},     // another parameter: nothing
        {127, 127, 6, 7, 0, 0, 2}, // null parameter: nothing
    };
    for (const RpnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.msb << "/" << c.lsb << " = " << c.value);
        Rig r;
        r.Cc(0, 101, c.msb), r.Cc(0, 100, c.lsb), r.Cc(0, c.entryCtrl, c.value);
        EXPECT_NEAR(r.state->RpnFineTune[0], c.fine, 1e-4);
        EXPECT_EQ(r.state->RpnCoarseTune[0], c.coarse);
        EXPECT_NEAR(r.state->PitchRange[0] * 127, c.rangeSemitones, 1e-4);
        // The selection is used up in every row, also where the entry was ignored.
        EXPECT_EQ(r.state->RpnLsb[0], kNoRpn);
    }
    Rig r; // only one of the two selected: nothing
    // An entry of 0 would mean -100 cents if the LSB alone were enough to select fine tuning.
    r.Cc(0, 100, 1), r.Cc(0, 6, 0);
    EXPECT_EQ(r.state->RpnFineTune[0], 0);
    // Fine tuning adds a pending data entry LSB.
    r.Cc(0, 38, 64);
    r.Cc(0, 101, 0), r.Cc(0, 100, 1), r.Cc(0, 6, 64);
    // The two halves make 64 * 128 + 64 = 8256, which is 64 above the centre of 8192, or 0.78
    // cents. The MSB alone would give 0.
    EXPECT_NEAR(r.state->RpnFineTune[0], 64 * 100.0f / 8192, 1e-4);
}

TEST(SetController, GlidesOnlyWhileANoteSounds) {
    Rig r;
    r.Cc(0, 7, 127);
    EXPECT_EQ(r.state->CVolume[0].Val, 1);
    EXPECT_FALSE(r.state->CVolume[0].NewVal);
    r.voices.soundingChannels.insert(0);
    r.Cc(0, 7, 0); // 1 -> 0 over 1000 steps
    TController& v = r.state->CVolume[0];
    EXPECT_TRUE(v.NewVal);
    EXPECT_EQ(v.MaxIx, 1000);
    EXPECT_EQ(v.Ix, 1);
    // Starting a glide leaves Val where it is; it moves only when StepGlide is called.
    EXPECT_EQ(v.Val, 1);
    int steps = 0;
    while (v.NewVal)
        StepGlide(v), ++steps;
    EXPECT_EQ(steps, 1000);
    EXPECT_NEAR(v.Val, 0, 1e-4);
    // The same raw value again does nothing; a step of one unit jumps.
    v.Val = 0.5f;
    // Target is already 0 from the glide above, so the message is taken as a repeat and the 0.5
    // set by hand stays.
    r.Cc(0, 7, 0);
    EXPECT_EQ(v.Val, 0.5f);
    // The way of 0.0004 is shorter than one step of 0.001, so the value jumps although a note
    // sounds.
    r.Controllers().SetController(r.state->CVolume, 0, false, 0.5004f, 3);
    EXPECT_FALSE(v.NewVal);
    EXPECT_EQ(v.Val, 0.5004f);
    // Immediate always jumps, also to the same raw value.
    r.Controllers().SetController(r.state->CVolume, 0, true, 0.25f, 3);
    EXPECT_EQ(v.Val, 0.25f);
}

// A pan controller's offset comes on top of the raw value; repeating the raw value changes
// nothing, a new raw value equal to the old effective pan still moves it.
TEST(SetPan, TrackOffsetAndRepeatedValues) {
    Rig r;
    r.voices.options.PanOffset = 10;
    r.Controllers().SetPan(1, 0, true, 0); // the render start's initial pan
    EXPECT_EQ(r.state->CPan[0].Pan, 10);
    r.Cc(0, 10, 64);
    EXPECT_EQ(r.state->CPan[0].Pan, 74);
    // Target keeps the raw 64 and Pan the effective 74. Repeats are judged by the raw value;
    // judged by Pan, the 74 sent next would be lost.
    EXPECT_EQ(r.state->CPan[0].Target, 64);
    r.Cc(0, 10, 74);
    EXPECT_EQ(r.state->CPan[0].Pan, 84);
    r.Cc(0, 10, 127); // limited to 127
    EXPECT_EQ(r.state->CPan[0].Pan, 127);
    r.voices.options.PanOffset = -100;
    // 20 - 100 = -80, limited to 0.
    r.Cc(0, 10, 20);
    EXPECT_EQ(r.state->CPan[0].Pan, 0);
}

TEST(ChangePan, OffsetsTheLastControllerValueAtOnce) {
    Rig r;
    r.Cc(0, 10, 100);
    r.voices.soundingChannels.insert(0);
    // 100 - 36 = 64, the centre, reached without a glide even though a note sounds.
    r.Controllers().ChangePan(0, -36);
    EXPECT_EQ(r.state->CPan[0].Pan, 64);
    EXPECT_EQ(r.state->CPan[0].Val, 0);
    EXPECT_FALSE(r.state->CPan[0].NewVal);
    // The sum goes past 127 and is limited to it, so Val is 63 / 128 and Left only about 0.008.
    r.Controllers().ChangePan(0, 100);
    EXPECT_EQ(r.state->CPan[0].Pan, 127);
    EXPECT_NEAR(r.state->CPan[0].Left, 0.5f - 63.0f / 128, kEps);
}

} // namespace
} // namespace tv::engine
