// The test plug-ins of the other bitness through the bridge: the same wrappers as in-process,
// state transfers, audio blocks, events, time information and a bridge that dies.
#include "tests/vst/bridge/bridge_test_support.h"

#include "bridge/host/bridge_host_channel.h"
#include "platform/folders.h"
#include "platform/shared_section.h"

#include <cstring>
#include <vector>

namespace tv::test {
namespace {

using namespace vst2;

// Gives these tests a suite name; set-up, skipping and the open helpers come from BridgedTest.
class Bridged : public BridgedTest {};

// Three plug-ins are opened in one bridge run and get the ids 0, 1 and 2, though the first is
// removed before the third is opened.
TEST_F(Bridged, FirstPluginsGetIdsFromZeroAndTheirSections) {
    ScriptedUi ui;
    TVSTPlugin* gain = OpenOther("gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_TRUE(gain->UseBridge);
    EXPECT_TRUE(gain->BridgeIsValid);
    EXPECT_EQ(gain->BridgeID, 0);
    EXPECT_EQ(gain->DLLType, kOwnDLLType == T64BIT ? T32BIT : T64BIT);
    const AEffect& proxy = *gain->PVSTEffect;
    // The size depends on the host's pointers, not on those of the plug-in's process.
    EXPECT_EQ(sizeof proxy, sizeof(void*) == 8 ? 192u : 144u);
    EXPECT_EQ(proxy.magic, kEffectMagic);
    // The plug-in's functions live in the bridge's process, where the host cannot call them. The
    // proxy therefore has null pointers, and calls have to go through the wrapper's methods.
    EXPECT_EQ(proxy.dispatcher, nullptr);
    EXPECT_EQ(proxy.process, nullptr);
    EXPECT_EQ(proxy.processReplacing, nullptr);
    EXPECT_EQ(proxy.resvd2, 0);
    EXPECT_EQ(gain->FuID, "ABCD");
    EXPECT_EQ(gain->FnumInputs, 2);
    EXPECT_EQ(gain->FnumParams, 1);
    EXPECT_EQ(gain->Fversion, 1234);
    EXPECT_TRUE(gain->CanReplacing);
    ASSERT_TRUE(gain->FileMemProcess);
    // The name is made of a fixed prefix, the bridge id and the host's id text, so plug-ins of one
    // host do not share a section.
    EXPECT_EQ(gain->FileMemProcess->Name(), "/VSTEffProcess0_" + host().HostIdText());

    TVSTPlugin* synth = OpenOther("synth");
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->BridgeID, 1);
    EXPECT_TRUE(synth->isSynth);
    // An instrument has two sections, one for events and one for audio.
    ASSERT_TRUE(synth->FileMemEvents && synth->FileMemProcess);
    EXPECT_EQ(synth->FileMemEvents->Name(), "/VSTInstEvents1_" + host().HostIdText());
    EXPECT_EQ(synth->FileMemProcess->Name(), "/VSTInstProcess1_" + host().HostIdText());

    // Ids are never reused within a bridge run.
    VSTPlugins().Remove(gain);
    TVSTPlugin* again = OpenOther("gain");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->BridgeID, 2);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Bridged, SixteenBitsOfTheVersionCross) {
    TVSTPlugin* plugin = OpenOther("gain100");
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->Fversion, 0x203);
    // Other tests build on this count: 100 floats make the 400 bytes of a state without chunks.
    EXPECT_EQ(plugin->FnumParams, 100);
}

TEST_F(Bridged, OpenSendsTheSetUpAndAMissingFileIsRefused) {
    TVSTPlugin* gain = OpenOther("gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(Query(*gain, tvt::kTvtParamCount), 1);
    TVSTPlugin missing;
    // The type is passed outright here, while the fixture's Open passes TINVALID. A refused open
    // leaves the effect pointer null.
    EXPECT_FALSE(
        missing.Open(OtherPlugin("gain") + ".gone", kOwnDLLType == T64BIT ? T32BIT : T64BIT, true));
    EXPECT_EQ(missing.PVSTEffect, nullptr);
}

TEST_F(Bridged, TextsNamesAndParameters) {
    TVSTPlugin* gain = OpenOther("gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->GetParamName(0), "Gain");
    EXPECT_EQ(gain->GetParamLabel(0), "dB");
    EXPECT_EQ(gain->GetParamDisplay(0), "0.50");
    EXPECT_EQ(gain->GetParamName(1), ""); // beyond the parameters: nothing
    EXPECT_EQ(gain->GetProgramName(), "Prog 1");
    EXPECT_EQ(gain->GetEffectName(), "TVT Test");
    EXPECT_EQ(gain->GetVendorString(), "Tonvale Tests");
    EXPECT_EQ(gain->GetProductString(), "tvt");
    EXPECT_EQ(gain->GetVendorVersion(), 7);
    EXPECT_EQ(gain->GetVstVersion(), 2400);
    gain->SetProgramName("Bridged name");
    EXPECT_EQ(gain->GetProgramName(), "Bridged name");

    gain->SetParameter(0, 0.25f);
    // 0.25 is exact in a float, so the value can be compared for equality after the round trip.
    EXPECT_EQ(gain->GetParameter(0), 0.25f);
    EXPECT_EQ(gain->GetParamDisplay(0), "0.25");
    // gain has one parameter; an index past it reads as 0.
    EXPECT_EQ(gain->GetParameter(5), 0.0f);

    TVSTPlugin* chunk = OpenOther("chunk");
    ASSERT_NE(chunk, nullptr);
    char name[256] = {};
    // Program indexes start at 0, so index 2 is "Prog 3".
    EXPECT_GT(chunk->GetProgramNameIndexed(0, 2, name), 0);
    EXPECT_STREQ(name, "Prog 3");
    // The 10 bytes are nine letters and the terminator. An index past the programs returns 0 and
    // must leave the caller's buffer alone.
    std::memcpy(name, "untouched", 10);
    EXPECT_EQ(chunk->GetProgramNameIndexed(0, 9, name), 0);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(chunk->CanDo("receiveVstMidiEvent"), 0);
    TVSTPlugin* synth = OpenOther("synth");
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->CanDo("receiveVstMidiEvent"), 1);
    EXPECT_EQ(gain->GetEditRect().right, 0);
}

TEST_F(Bridged, ChunkStateOfAThousandBytes) {
    TVSTPlugin* plugin = OpenOther("fxchunk");
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->hasProgChunks);
    std::vector<std::uint8_t> state(1000);
    // The bytes step by 7 and wrap at 256: index 36 gives 255 and index 37 gives 6. Since 7 is
    // odd, no value repeats within 256 bytes, so shifted or swapped data shows up.
    for (std::size_t i = 0; i < state.size(); ++i)
        state[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_EQ(plugin->SetChunk(state.data(), 1000, true), 1);
    void* data = nullptr;
    ASSERT_EQ(plugin->GetChunk(data, true), 1000);
    // The pointer leads into the wrapper's own buffer, so it is good only until that buffer
    // changes.
    ASSERT_EQ(data, plugin->chunk.data());
    EXPECT_EQ(std::vector<std::uint8_t>(plugin->chunk), state);
    std::vector<std::uint8_t> copy;
    // This way the same bytes end up in a vector of the caller's.
    EXPECT_EQ(plugin->GetParsBridged(copy), 1000);
    EXPECT_EQ(copy, state);
    // Nothing of the transfers is left behind under the host's id but the plug-in's sections.
    for (const auto& name : SectionsOfHost(host().HostIdText()))
        EXPECT_EQ(name.find("VST_ChunkMap"), std::string::npos) << name;
}

TEST_F(Bridged, StateWithoutChunksIsEveryParameterAsAFloat) {
    TVSTPlugin* plugin = OpenOther("gain100");
    ASSERT_NE(plugin, nullptr);
    // Multiples of 1/128 are exact in a float, so each value must come back equal. All 100 differ,
    // which also checks their order.
    for (int i = 0; i < 100; ++i)
        plugin->SetParameter(i, static_cast<float>(i) / 128.0f);
    void* data = nullptr;
    // 100 parameters of 4 bytes each.
    ASSERT_EQ(plugin->GetChunk(data, false), 400);
    ASSERT_EQ(data, plugin->chunk.data());
    const auto* floats = static_cast<const float*>(data);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(floats[i], static_cast<float>(i) / 128.0f) << i;
}

TEST_F(Bridged, StateOfZeroBytesStopsAtItsSize) {
    TVSTPlugin* plugin = OpenOther("noparams");
    ASSERT_NE(plugin, nullptr);
    // Starts as a non-null pointer, so the null below has to come from GetChunk.
    void* data = &plugin;
    EXPECT_EQ(plugin->GetChunk(data, false), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(plugin->chunk.empty());
    std::vector<std::uint8_t> copy;
    EXPECT_EQ(plugin->GetParsBridged(copy), 0);
    EXPECT_TRUE(copy.empty());
    for (const auto& name : SectionsOfHost(host().HostIdText()))
        EXPECT_EQ(name.find("VST_ChunkMap"), std::string::npos) << name;
    // An empty state is a valid answer and does not count as a failure of the bridge.
    EXPECT_TRUE(plugin->BridgeIsValid);
}

TEST_F(Bridged, MixOfTheEffectBlock) {
    TVSTPlugin* gain = OpenOther("gain"); // gain 0.5
    ASSERT_NE(gain, nullptr);
    std::vector<float> left(512, 1.0f), right(512, -1.0f);
    float* channels[] = {left.data(), right.data()};
    // The input is 1.0 and the plug-in's output 0.5. A mix of 50 gives half of each, 0.5 + 0.25 =
    // 0.75; 0 leaves the input and 100 the output. With replace set the mix is ignored, so even 0
    // gives 0.5.
    struct Case {
        bool replace;
        std::int16_t mix;
        float out;
    } cases[] = {{false, 0, 1.0f}, {false, 50, 0.75f}, {false, 100, 0.5f}, {true, 0, 0.5f}};
    for (const Case& c : cases) {
        // Process writes its result into the same buffers, so each case needs fresh input.
        std::fill(left.begin(), left.end(), 1.0f);
        std::fill(right.begin(), right.end(), -1.0f);
        gain->replace = c.replace;
        gain->MixVal = c.mix;
        // The count is read before the block because it runs on over the cases. It must rise even
        // at mix 0, where the sound does not show that the plug-in ran.
        auto calls = Query(*gain, tvt::kTvtProcessCalls);
        host().Process(*gain, channels, 512);
        EXPECT_EQ(Query(*gain, tvt::kTvtProcessCalls), calls + 1) << c.mix; // the plug-in ran
        EXPECT_EQ(left[0], c.out) << c.replace << " " << c.mix;
        EXPECT_EQ(left[511], c.out);
        // The right channel has the opposite sign, so swapped or doubled channels would fail here.
        EXPECT_EQ(right[300], -c.out);
    }
    EXPECT_TRUE(gain->BridgeIsValid);
}

TEST_F(Bridged, OtherChannelCountsAndNoProcessDoNotHurtTheBridge) {
    for (const char* variant : {"quad", "noprocess"}) {
        TVSTPlugin* plugin = OpenOther(variant);
        ASSERT_NE(plugin, nullptr) << variant;
        std::vector<float> left(256, 1.0f), right(256, 1.0f);
        float* channels[] = {left.data(), right.data()};
        // Both output paths are tried. The buffers are not refilled between them, so the dry check
        // below covers the two blocks together.
        for (bool replace : {true, false}) {
            plugin->replace = replace;
            plugin->MixVal = 50;
            host().Process(*plugin, channels, 256);
        }
        EXPECT_TRUE(plugin->BridgeIsValid) << variant;
        if (std::string(variant) == "noprocess") {
            EXPECT_EQ(left[10], 1.0f); // no function: dry
        }
    }
    // A further plug-in opens and answers, so the bridge itself has survived both variants.
    EXPECT_EQ(OpenOther("gain")->GetParamName(0), "Gain");
}

TEST_F(Bridged, EventsInChunksAllArriveAndTheInstrumentSounds) {
    TVSTPlugin* synth = OpenOther("synth");
    ASSERT_NE(synth, nullptr);
    // Sends count note-ons on rising keys. The list holds pointers into midi, so both have to live
    // until ProcessEvents returns.
    auto send = [&](int count, int firstNote) {
        std::vector<VstMidiEvent> midi(count);
        // Has 1600 slots, the largest count sent below.
        auto events = std::make_unique<VstEventsBlock<1600>>();
        events->numEvents = count;
        for (int i = 0; i < count; ++i) {
            midi[i].type = kVstMidiType;
            midi[i].byteSize = 24;
            midi[i].midiData[0] = static_cast<char>(0x90);
            // Keys wrap at 128: starting from 60, event 68 has key 0.
            midi[i].midiData[1] = static_cast<char>((firstNote + i) % 128);
            midi[i].midiData[2] = 100;
            events->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        }
        synth->ProcessEvents(events->AsEvents());
    };
    send(128, 0);
    send(72, 0);
    // The total runs on over the sends: 128 + 72 = 200, then 500 after 300 more and 2100 after
    // 1600 more.
    EXPECT_EQ(Query(*synth, tvt::kTvtMidiTotal), 200);
    send(300, 0); // one message: the bridge's list holds them all
    EXPECT_EQ(Query(*synth, tvt::kTvtMidiTotal), 500);
    send(1600, 60); // more than one section holds: sent in several messages
    EXPECT_EQ(Query(*synth, tvt::kTvtMidiTotal), 2100);
    // The status is in the low byte, the key in the next and the velocity in the third. The last
    // key is 1659 % 128 = 123, so the word is 0x647B90. It shows that the last message arrived
    // last.
    EXPECT_EQ(Query(*synth, tvt::kTvtLastMidiWord), 0x90 | ((60 + 1599) % 128) << 8 | 100 << 16);

    // Filled with 7, far above the limit checked below. A peak of at most 0.25 thus means that
    // every frame of the left buffer was overwritten.
    std::vector<float> left(4096, 7.0f), right(4096, 7.0f);
    float* channels[] = {left.data(), right.data()};
    host().ProcessInst(*synth, channels);
    float peak = 0;
    for (float v : left)
        peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(peak, 0.25f);
}

TEST_F(Bridged, TimeInformationBeforeAndAfterTimeInit) {
    TVSTPlugin* gain = OpenOther("gain");
    ASSERT_NE(gain, nullptr);
    // No tempo has been given to the bridge yet, so the plug-in sees 0.
    EXPECT_EQ(Query(*gain, tvt::kTvtTimeTempo), 0);
    EXPECT_EQ(Query(*gain, tvt::kTvtTimeFlags), 0xFF00);
    // The argument is microseconds per quarter note: 60000000 / 500000 = 120 beats per minute,
    // which the query returns in thousandths.
    InitVstTimeInfo(500000);
    EXPECT_EQ(Query(*gain, tvt::kTvtTimeTempo), 120000);
    EXPECT_EQ(Query(*gain, tvt::kTvtTimeFlags), 0xF600);
    // Half the length per quarter note doubles the tempo to 240.
    SetVstTimeInfoTempo(250000);
    EXPECT_EQ(Query(*gain, tvt::kTvtTimeTempo), 240000);
    InitVstTimeInfo(0); // the bridge keeps its tempo, the host takes 120
    EXPECT_EQ(Query(*gain, tvt::kTvtTimeTempo), 240000);
    EXPECT_EQ(HostTimeInfo().tempo, 120.0);
    VstTimeInfoPlaying(true);
    // Playing sets the bit 0x02 and leaves the other flags as they were.
    EXPECT_EQ(Query(*gain, tvt::kTvtTimeFlags), 0xF602);
    UpdateVstTimeInfo();
    // One update moves the position on by a block, which SetUp has set to 4096 frames.
    EXPECT_EQ(Query(*gain, tvt::kTvtTimeSamplePos), 4096);
    VstTimeInfoPlaying(false);
    EXPECT_EQ(Query(*gain, tvt::kTvtTimeFlags), 0xF600);
    // The bridge does not resize editors.
    EXPECT_EQ(Query(*gain, tvt::kTvtHostCanDo), 0);
}

TEST_F(Bridged, PresetFilesAreWrittenAndReadByTheBridge) {
    ScriptedUi ui;
    TVSTPlugin* plugin = OpenOther("gain100");
    ASSERT_NE(plugin, nullptr);
    plugin->SetParameter(3, 0.75f);
    std::string file = SystemTempFolder() + "bridged.fxp";
    EXPECT_TRUE(plugin->SavePreset(file));
    // A header of 56 bytes, then 100 parameters of 4 bytes.
    EXPECT_EQ(std::filesystem::file_size(file), 56u + 400u);
    // Changed after saving, so the 0.75 read below has to come from the file.
    plugin->SetParameter(3, 0.0f);
    EXPECT_TRUE(plugin->LoadPreset(file));
    EXPECT_EQ(plugin->GetParameter(3), 0.75f);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(plugin->LoadPreset(file + ".missing"));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Preset file does not exist"});
    // One name of 300 characters is longer than the 255 that Linux file systems commonly allow.
    EXPECT_FALSE(plugin->SavePreset("/" + std::string(300, 'x')));
    // The bridge's own answer counts: a file it could not write is no success.
    EXPECT_FALSE(plugin->SavePreset(SystemTempFolder() + "no/such/folder/p.fxp"));
    // A relative name is ours, not the bridge's folder's.
    const auto before = std::filesystem::current_path();
    // The bridge is a process of its own and does not follow this change of folder. The file lands
    // here only if the host completes the relative name before passing it on.
    std::filesystem::current_path(SystemTempFolder());
    EXPECT_TRUE(plugin->SavePreset("relative.fxp"));
    // Put back before the checks, so that a failing one does not leave later tests in another
    // folder.
    std::filesystem::current_path(before);
    EXPECT_EQ(std::filesystem::file_size(SystemTempFolder() + "relative.fxp"), 56u + 400u);
    EXPECT_TRUE(plugin->BridgeIsValid);
}

TEST_F(Bridged, ACrashingPluginKillsTheBridgeAndLaterCallsReturnAtOnce) {
    ScriptedUi ui;
    TVSTPlugin* crash = OpenOther("crash");
    // Shares the bridge process with crash and so goes down with it.
    TVSTPlugin* synth = OpenOther("synth");
    ASSERT_NE(crash, nullptr);
    ASSERT_NE(synth, nullptr);
    // A value other than 0, so the 0 read after the crash cannot be the parameter itself.
    crash->SetParameter(0, 0.25f);
    // The bridge dies during this call. With no answer the result is 0, and the wrapper is marked
    // invalid at once.
    EXPECT_EQ(Query(*crash, tvt::kTvtCrash), 0);
    EXPECT_FALSE(crash->BridgeIsValid);

    std::vector<float> left(512, 1.0f), right(512, 1.0f);
    float* channels[] = {left.data(), right.data()};
    // With replace set, a running plug-in's output would take the place of the input; a dead one
    // must leave the input.
    crash->replace = true;
    host().Process(*crash, channels, 512);
    EXPECT_EQ(left[100], 1.0f); // dry
    EXPECT_EQ(crash->GetParameter(0), 0.0f);
    EXPECT_EQ(crash->GetEffectName(), "");

    // Another marker than the effect's input: an instrument has no dry signal, so its buffers must
    // come back unchanged.
    std::vector<float> out(4096, 3.0f), out2(4096, 3.0f);
    float* inst[] = {out.data(), out2.data()};
    host().ProcessInst(*synth, inst);
    EXPECT_FALSE(synth->BridgeIsValid);
    EXPECT_EQ(out[0], 3.0f); // left as it was
    EXPECT_EQ(synth->GetParameter(0), 0.0f);
    EXPECT_TRUE(ui.shown.empty());

    // The next plug-in starts a new bridge; the dead one's objects stay dead.
    TVSTPlugin* fresh = OpenOther("gain");
    ASSERT_NE(fresh, nullptr);
    // Ids start again with the new bridge, and crash, opened first, had 0 in the dead one. An old
    // wrapper must therefore stay invalid, or its calls could reach a new plug-in with the same
    // id.
    EXPECT_EQ(fresh->BridgeID, 0);
    EXPECT_EQ(fresh->GetParamName(0), "Gain");
    EXPECT_EQ(synth->GetParameter(0), 0.0f);
    EXPECT_FALSE(synth->BridgeIsValid);
}

// The block size is announced to each plug-in, not just once for the host. When second runs, the
// host has already switched for first, yet second must still hear of the change.
TEST_F(Bridged, EveryPluginIsToldANewBlockSizeBeforeItsBlock) {
    TVSTPlugin* first = OpenOther("gain");
    TVSTPlugin* second = OpenOther("gain");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Query(*first, tvt::kTvtBlockSize), 4096);
    std::vector<float> left(4096, 1.0f), right(4096, 1.0f);
    float* channels[] = {left.data(), right.data()};
    // Goes down to 512 and back up to 4096, so growing is tested as well as shrinking.
    for (std::int32_t frames : {512, 4096}) {
        host().Process(*first, channels, frames);
        host().Process(*second, channels, frames);
        EXPECT_EQ(Query(*first, tvt::kTvtBlockSize), frames);
        EXPECT_EQ(Query(*second, tvt::kTvtBlockSize), frames);
    }
    EXPECT_TRUE(first->BridgeIsValid && second->BridgeIsValid);
}

// A plug-in stuck in its audio block: the block's deadline (ten times its length, at least
// 200 ms) passes, the bridge is killed, the block stays dry and no later call waits.
TEST_F(Bridged, APluginThatHangsInItsBlockIsKilledAtTheDeadline) {
    ScriptedUi ui;
    TVSTPlugin* hang = OpenOther("hang");
    // Opened in the same bridge, to show what its end means for a plug-in that did nothing wrong.
    TVSTPlugin* gain = OpenOther("gain");
    ASSERT_NE(hang, nullptr);
    ASSERT_NE(gain, nullptr);
    std::vector<float> left(512, 1.0f), right(512, 1.0f);
    float* channels[] = {left.data(), right.data()};
    hang->replace = true;
    // 512 frames at 44100 Hz last about 11.6 ms. Ten times that is 116 ms, less than the minimum,
    // so the wait here is 200 ms.
    host().Process(*hang, channels, 512);
    EXPECT_FALSE(hang->BridgeIsValid);
    EXPECT_EQ(left[100], 1.0f); // dry
    EXPECT_TRUE(host().Channel()->BridgeTimedOut());
    EXPECT_FALSE(host().Channel()->Process().Running());
    // The bridge is gone by now, so this block stays dry too and gain turns invalid.
    host().Process(*gain, channels, 512);
    EXPECT_FALSE(gain->BridgeIsValid);
    EXPECT_EQ(left[100], 1.0f);
    // Texts from a dead bridge are empty, and no message is shown to the user.
    EXPECT_EQ(gain->GetParamName(0), "");
    EXPECT_TRUE(ui.shown.empty());
}

} // namespace
} // namespace tv::test
