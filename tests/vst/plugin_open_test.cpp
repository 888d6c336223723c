/*
 * Opens test plug-ins as libraries in the test process and checks the TVSTPlugin object around
 * them: the values it caches, its failures and their dialogs, and its wrappers for the dispatcher,
 * audio, chunks and editor. Many tests act through a wrapper and then read the plug-in's own
 * report, which holds opcode counts, their order and the last values received, so both sides of a
 * call are compared. ScriptedUi collects the dialog texts. Plug-ins of the other bitness fail to
 * open here for want of a bridge that runs, and the crash test uses a child process.
 */
#include "tests/vst/vst_fixture.h"

#include "bridge/protocol/bridge_protocol.h"
#include "tests/support/temp_files.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tv::test {
namespace {

using namespace vst2;

class PluginOpen : public VstHostTest {};

TEST_F(PluginOpen, GainCachesItsValuesAndIsSetUpInOrder) {
    ScriptedUi ui;
    TVSTPlugin* gain = Open(PluginPath("gain"));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->FuID, "ABCD");
    EXPECT_EQ(gain->DLLType, kOwnDLLType);
    EXPECT_FALSE(gain->UseBridge);
    EXPECT_NE(gain->FDLLHandle, nullptr);
    EXPECT_EQ(gain->FnumInputs, 2);
    EXPECT_EQ(gain->FnumOutputs, 2);
    EXPECT_EQ(gain->FnumPrograms, 1);
    EXPECT_EQ(gain->FnumParams, 1);
    EXPECT_EQ(gain->Fversion, 1234);
    EXPECT_TRUE(gain->CanReplacing);
    EXPECT_FALSE(gain->HasEditor);
    EXPECT_FALSE(gain->isSynth);
    EXPECT_FALSE(gain->hasProgChunks);
    EXPECT_EQ(gain->BridgeID, 0);

    // Opening must leave the plug-in configured but not switched on: effOpen comes first, then
    // sample rate, block size and bypass, and effMainsChanged is not sent.
    tvt::Report report = ReadReport(*gain);
    ASSERT_EQ(report.orderCount, 4);
    EXPECT_EQ(std::vector<int>(report.order, report.order + 4),
              (std::vector<int>{effOpen, effSetSampleRate, effSetBlockSize, effSetBypass}));
    EXPECT_EQ(report.sampleRate, 44100.0f);
    EXPECT_EQ(report.blockSize, 4096);
    EXPECT_EQ(report.bypass, 0);
    EXPECT_EQ(report.opcodeCounts[effMainsChanged], 0);
    EXPECT_TRUE(ui.Texts().empty());
}

// The ID says nothing about the flags: quad and noprocess share gain's "ABCD" but cannot replace,
// and quad has four channels each way.
TEST_F(PluginOpen, FlagsOfTheOtherPlugins) {
    struct Case {
        const char* variant;
        const char* uid;
        bool editor, replacing, chunks, synth;
        int inputs, outputs;
    } cases[] = {
        {"chunk", "TVCH", false, true, true, false, 2, 2},
        {"synth", "TVSY", false, true, false, true, 0, 2},
        {"editor", "TVED", true, true, false, false, 2, 2},
        {"quad", "ABCD", false, false, false, false, 4, 4},
        {"noprocess", "ABCD", false, false, false, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        TVSTPlugin* p = Open(PluginPath(c.variant));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->FuID, c.uid);
        EXPECT_EQ(p->HasEditor, c.editor);
        EXPECT_EQ(p->CanReplacing, c.replacing);
        EXPECT_EQ(p->hasProgChunks, c.chunks);
        EXPECT_EQ(p->isSynth, c.synth);
        EXPECT_EQ(p->FnumInputs, c.inputs);
        EXPECT_EQ(p->FnumOutputs, c.outputs);
    }
}

// A failed open leaves PVSTEffect null but keeps the library handle. The nullentry variant fails
// without a message even with showError set, and throwdispatch opens although its dispatcher
// throws.
TEST_F(PluginOpen, BadVariants) {
    struct Case {
        const char* variant;
        bool opens;
        const char* message; // after the file name; nullptr for none
        bool stillLoaded;    // the library stays loaded after a failed open
    } cases[] = {
        {"noentry", false, " is not a valid VST Plugin!", true},
        {"nullentry", false, nullptr, true},
        {"throwentry", false, " could not be initialized. Not a valid VST Plugin?", true},
        {"nodispatcher", false, " is not a valid VST Plugin!", true},
        {"badmagic", false, " is not a valid VST Plugin!", true},
        {"throwdispatch", true, nullptr, true},
        {"needversion", true, nullptr, true},
        {"fpu", true, nullptr, true},
        {"crash", true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        ScriptedUi ui;
        // Made here rather than by the fixture's Open, so that the object can be inspected after a
        // failed open and showError can be chosen.
        TVSTPlugin plugin;
        std::string path = PluginPath(c.variant);
        EXPECT_EQ(plugin.Open(path, TINVALID, true), c.opens);
        EXPECT_EQ(plugin.PVSTEffect != nullptr, c.opens);
        EXPECT_EQ(plugin.FDLLHandle != nullptr, c.stillLoaded);
        std::vector<std::string> expected;
        if (c.message) expected.push_back(path + c.message);
        EXPECT_EQ(ui.Texts(), expected);
        if (c.message) {
            EXPECT_EQ(ui.shown[0].type, DlgType::Error);
        }
        // Without showError the same failures are silent.
        ScriptedUi quiet;
        TVSTPlugin again;
        EXPECT_EQ(again.Open(path, TINVALID, false), c.opens);
        EXPECT_TRUE(quiet.Texts().empty());
    }
}

// An exception from the dispatcher stops at the wrapper and becomes the answer 0; a text wrapper
// then yields an empty string.
TEST_F(PluginOpen, ThrowingDispatcherAnswersZero) {
    TVSTPlugin* p = Open(PluginPath("throwdispatch"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetVstVersion(), 0);
    EXPECT_EQ(p->GetEffectName(), "");
    tvt::Report report{};
    EXPECT_EQ(p->VendorSpecific(tvt::kTvtIndex, tvt::kTvtReport, &report, 0), 0);
}

TEST_F(PluginOpen, OtherBitnessNeedsTheBridge) {
    ScriptedUi ui;
    TVSTPlugin plugin;
    EXPECT_FALSE(plugin.Open(PluginPath("gain_other"), TINVALID, true));
    EXPECT_TRUE(plugin.UseBridge);
    EXPECT_EQ(plugin.PVSTEffect, nullptr);
    EXPECT_EQ(plugin.FDLLHandle, nullptr);
    // No bridge beside the test program nor in the registry: the user is asked to locate it
    // (the script cancels), then the open fails with its own message.
    std::string bits = kOwnDLLType == T64BIT ? "64" : "32";
    // The name gives the plug-in's bitness first and the program's second, so a 64-bit build
    // expects TVXBR32TO64.
    std::string exe = kOwnDLLType == T64BIT ? "TVXBR32TO64" : "TVXBR64TO32";
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "A file needed for using " + bits +
                                  "bit libraries was not found. Please locate now the file " + exe,
                              "Could not load VST Bridge " + exe}));
}

// A bridge that is there but cannot run on this system: one box says why and what cannot be
// used; a second plug-in adds no box about the bridge.
TEST_F(PluginOpen, ABridgeThatCannotRunIsExplainedOnce) {
    ScriptedUi ui;
    const std::filesystem::path folder = TempPath("cannot_run");
    std::filesystem::create_directories(folder);
    const std::filesystem::path exe = folder / bridge::kEditionBridgeExecutable;
    std::ofstream(exe) << "not a program of any bitness\n";
    // Without execute permission the start would fail for that reason instead, and the expected
    // "Exec format error" would not appear.
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    // Put back after the loop, so that later opens do not find the unusable bridge.
    const std::string saved = host().ProgramFolder;
    host().ProgramFolder = folder.string();
    for (int open = 0; open < 2; ++open) {
        // A fresh object each time: that the bridge was already explained has to be remembered
        // outside the plug-in object for the second open to add no text.
        TVSTPlugin plugin;
        EXPECT_FALSE(plugin.Open(PluginPath("gain_other"), TINVALID, true));
    }
    host().ProgramFolder = saved;
    // The bitness named is that of the plug-ins which cannot be used, so a 64-bit build expects
    // "32".
    const std::string bits = kOwnDLLType == T64BIT ? "32" : "64";
    EXPECT_EQ(
        ui.Texts(),
        (std::vector<std::string>{
            "This system cannot run " + bits + "-bit programs: the plug-in bridge " +
            bridge::kEditionBridgeExecutable + " did not start (Exec format error).\n" + bits +
            "-bit VST plug-ins cannot be used, and sound files are encoded "
            "and decoded without the bridge."}));
}

TEST_F(PluginOpen, TextWrappers) {
    TVSTPlugin* gain = Open(PluginPath("gain"));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->GetParamName(0), "Gain");
    EXPECT_EQ(gain->GetParamLabel(0), "dB");
    EXPECT_EQ(gain->GetParamDisplay(0), "0.50");
    // The texts above come with a non-zero answer and are kept; an index the plug-in never
    // announced is not asked for (it would write "bad"), as through the bridge.
    EXPECT_EQ(gain->GetParamName(1), "");
    EXPECT_EQ(gain->GetParamLabel(1), "");
    EXPECT_EQ(gain->GetParamDisplay(1), "");
    EXPECT_EQ(gain->GetProgramName(), "Prog 1");
    EXPECT_EQ(gain->GetEffectName(), "TVT Test");
    EXPECT_EQ(gain->GetVendorString(), "Tonvale Tests");
    EXPECT_EQ(gain->GetProductString(), "tvt");
    EXPECT_EQ(gain->GetVendorVersion(), 7);
    EXPECT_EQ(gain->GetVstVersion(), 2400);
    // Later reads must show the new value: the display text goes from "0.50" to "0.25".
    gain->SetParameter(0, 0.25f);
    EXPECT_EQ(gain->GetParameter(0), 0.25f);
    EXPECT_EQ(gain->GetParamDisplay(0), "0.25");
}

TEST_F(PluginOpen, WrappersSendTheirOpcodes) {
    TVSTPlugin* p = Open(PluginPath("gain"));
    ASSERT_NE(p, nullptr);
    MidiProgramName midiName{};
    TVstPatchChunkInfo info{};
    struct Case {
        std::function<void()> call;
        int opcode;
    } cases[] = {
        {[&] { p->MainsChanged(true); }, effMainsChanged},
        {[&] { p->SetSampleRate(48000); }, effSetSampleRate},
        {[&] { p->SetBlockSize(256); }, effSetBlockSize},
        {[&] { p->SetBypass(true); }, effSetBypass},
        {[&] { p->String2Parameter("0.3"); }, effString2Parameter},
        {[&] { p->GetParameterProperties(0); }, effGetParameterProperties},
        {[&] { p->GetMidiProgramName(midiName); }, effGetMidiProgramName},
        {[&] { p->BeginLoadBank(info); }, effBeginLoadBank},
        {[&] { p->BeginLoadProgram(info); }, effBeginLoadProgram},
        {[&] { p->CanDo("x"); }, effCanDo},
    };
    // Counts are compared before and after each call, because opening has already sent sample
    // rate, block size and bypass once.
    for (const Case& c : cases) {
        int before = ReadReport(*p).opcodeCounts[c.opcode];
        c.call();
        EXPECT_EQ(ReadReport(*p).opcodeCounts[c.opcode], before + 1) << c.opcode;
    }
    // The wrappers' values replace those from the open: 48000 for 44100, 256 for 4096 and bypass 1
    // for 0.
    tvt::Report report = ReadReport(*p);
    EXPECT_EQ(report.sampleRate, 48000.0f);
    EXPECT_EQ(report.blockSize, 256);
    EXPECT_EQ(report.bypass, 1);
}

TEST_F(PluginOpen, EditRectAndEditor) {
    TVSTPlugin* gain = Open(PluginPath("gain"));
    TVSTPlugin* editor = Open(PluginPath("editor"));
    ASSERT_TRUE(gain && editor);
    ERect none = gain->GetEditRect();
    // The combined value is 0 only if all four sides are 0, which is the answer for a plug-in
    // without an editor.
    EXPECT_EQ(none.top | none.left | none.bottom | none.right, 0);
    ERect rect = editor->GetEditRect();
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.bottom, 210);
    EXPECT_EQ(rect.right, 320);

    editor->EditIdle(); // not open yet: not sent
    // The parent handle is a plain number with no window behind it; the report below shows that it
    // reached the plug-in unchanged.
    EXPECT_EQ(editor->EditOpen(reinterpret_cast<void*>(0x5A00123)), 1);
    EXPECT_TRUE(editor->FEditOpen);
    editor->EditIdle();
    editor->EditClose();
    EXPECT_FALSE(editor->FEditOpen);
    editor->EditIdle();
    tvt::Report report = ReadReport(*editor);
    EXPECT_EQ(report.parentWindow, 0x5A00123);
    // Of the three EditIdle calls, just the one between opening and closing the editor is sent on.
    EXPECT_EQ(report.opcodeCounts[effEditIdle], 1);
    EXPECT_EQ(report.opcodeCounts[effEditClose], 1);
}

TEST_F(PluginOpen, ProgramsAndChunks) {
    TVSTPlugin* p = Open(PluginPath("chunk"));
    ASSERT_NE(p, nullptr);
    // A name belongs to the current program, so "Warm" is stored under index 2 and the indexed
    // query finds it there; index 9 is refused with 0.
    p->SetProgram(2);
    EXPECT_EQ(p->GetProgram(), 2);
    p->SetProgramName("Warm");
    EXPECT_EQ(p->GetProgramName(), "Warm");
    char name[256] = {};
    EXPECT_EQ(p->GetProgramNameIndexed(-1, 2, name), 1);
    EXPECT_STREQ(name, "Warm");
    EXPECT_EQ(p->GetProgramNameIndexed(-1, 9, name), 0);

    void* data = nullptr;
    // The flag picks the chunk: false gives the bank, 16 bytes here, and true the single program,
    // 8 bytes. The bytes stay in the plug-in's memory, and data only points at them.
    ASSERT_EQ(p->GetChunk(data, false), 16);
    EXPECT_EQ(std::string(static_cast<char*>(data), 16), "TVT-CHUNK-DATA-0");
    EXPECT_EQ(p->GetChunk(data, true), 8);

    // Needs TMPDIR in the environment, since a string cannot be built from a null getenv result.
    std::string file = std::string(std::getenv("TMPDIR")) + "/bank.chunk";
    p->SaveChunk(file);
    EXPECT_EQ(std::filesystem::file_size(file), 16u);
    EXPECT_THROW(p->SaveChunk(file + ".missing/bank.chunk"), std::runtime_error);
    // The array has 17 bytes with its terminator, so the length 16 is given by hand. Replacing the
    // chunk first makes it visible that LoadChunk brings the saved one back.
    const char changed[] = "OTHER-CHUNK-DATA";
    EXPECT_EQ(p->SetChunk(changed, 16, false), 1);
    p->LoadChunk(file);
    // Fetched again, because the earlier pointer need not survive a change of the chunk.
    p->GetChunk(data, false);
    EXPECT_EQ(std::string(static_cast<char*>(data), 16), "TVT-CHUNK-DATA-0");

    // A file shorter than the plug-in's chunk hands over only what it has.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "SHORT";
    p->LoadChunk(file);
    EXPECT_EQ(p->GetChunk(data, false), 5);
    EXPECT_THROW(p->LoadChunk(file + ".missing"), std::runtime_error);
    // EXPECT_THROW checks only the type, so a second call catches the exception to compare its
    // text. This block alone would pass if nothing were thrown, which the line above rules out.
    try {
        p->LoadChunk(file + ".missing");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Chunkfile does not exists");
    }
}

// Closing marks the cached counts with -1 and empties the ID, but FnumParams keeps its 1, so it
// cannot tell a closed object from an open one.
TEST_F(PluginOpen, CloseEffectKeepsParamsAndMarksTheRest) {
    TVSTPlugin* gain = Open(PluginPath("gain"));
    ASSERT_NE(gain, nullptr);
    gain->CloseEffect();
    EXPECT_EQ(gain->FnumInputs, -1);
    EXPECT_EQ(gain->FnumOutputs, -1);
    EXPECT_EQ(gain->FnumPrograms, -1);
    EXPECT_EQ(gain->Fversion, -1);
    EXPECT_EQ(gain->FnumParams, 1);
    EXPECT_EQ(gain->FuID, "");
    EXPECT_EQ(gain->PVSTEffect, nullptr);
    EXPECT_EQ(gain->FDLLHandle, nullptr);
    // With no effect left, a dispatch answers 0 instead of going through the null pointer.
    EXPECT_EQ(gain->VSTDispatch(effGetVstVersion), 0);
    // The object can be opened again.
    EXPECT_TRUE(gain->Open(PluginPath("gain"), TINVALID, false));
    EXPECT_EQ(gain->FnumInputs, 2);
}

TEST_F(PluginOpen, ProcessCallsAndMissingFunctions) {
    TVSTPlugin* gain = Open(PluginPath("gain"));
    TVSTPlugin* quad = Open(PluginPath("quad"));
    TVSTPlugin* none = Open(PluginPath("noprocess"));
    ASSERT_TRUE(gain && quad && none);
    // The same buffers serve as inputs and outputs, so each call works on the result of the one
    // before; all samples start at 1.
    std::vector<std::vector<float>> buffers(4, std::vector<float>(8, 1.0f));
    float* channels[4] = {buffers[0].data(), buffers[1].data(), buffers[2].data(),
                          buffers[3].data()};
    // With two outputs and a gain of 0.5, channels 0 and 1 become 0.5 while 2 and 3 stay at 1.
    gain->ProcessReplacing(channels, channels, 8);
    EXPECT_EQ(buffers[1][7], 0.5f);
    // Accumulating: out += in * gain, in place.
    quad->Process(channels, channels, 8);
    // Channel 3 was still 1, so 1 + 1 * 0.5 gives 1.5; channel 0 was already 0.5, so 0.5 + 0.5 *
    // 0.5 gives 0.75.
    EXPECT_EQ(buffers[3][0], 1.5f);
    EXPECT_EQ(buffers[0][0], 0.75f);
    // No process functions at all: outputs untouched.
    quad->ProcessReplacing(channels, channels, 8);
    none->Process(channels, channels, 8);
    none->ProcessReplacing(channels, channels, 8);
    EXPECT_EQ(buffers[3][0], 1.5f);
    EXPECT_EQ(buffers[0][0], 0.75f);
}

TEST_F(PluginOpen, MidiEventsReachTheSynth) {
    TVSTPlugin* synth = Open(PluginPath("synth"));
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->CanDo("receiveVstMidiEvent"), 1);
    VstMidiEvent on{}, off{};
    on.type = off.type = kVstMidiType;
    on.byteSize = off.byteSize = sizeof on;
    on.midiData[0] = char(0x90), on.midiData[1] = 60, on.midiData[2] = 100;
    off.midiData[0] = char(0x80), off.midiData[1] = 60, off.midiData[2] = 0;
    VstEvents events{};
    events.numEvents = 2;
    // The list holds pointers to the local events, which must stay alive until ProcessEvents
    // returns; the note-on goes first and must arrive first.
    events.events[0] = reinterpret_cast<VstEvent*>(&on);
    events.events[1] = reinterpret_cast<VstEvent*>(&off);
    synth->ProcessEvents(&events);
    tvt::Report report = ReadReport(*synth);
    ASSERT_EQ(report.midiCount, 2);
    // The bytes are packed lowest first: status 0x90, note 60 (0x3C) shifted by 8 bits and
    // velocity 100 (0x64) shifted by 16 give 0x643C90.
    EXPECT_EQ(report.midiWords[0], 0x643C90);
    EXPECT_EQ(report.midiWords[1], 0x003C80);
}

// A signal in an in-process plug-in ends the process; run it in a child so that only the
// child goes.
TEST_F(PluginOpen, CrashInAPluginTakesTheProcessDown) {
    // The pipe carries one byte that proves the plug-in had opened. Without it a child that failed
    // to open, with exit code 3, would pass for a crash.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO); // the sanitizer's report of the expected crash
        TVSTPlugin plugin;
        // _exit ends the child without running the test program's exit handlers or flushing its
        // copied output buffers a second time.
        if (!plugin.Open(PluginPath("crash"), TINVALID, false)) _exit(3);
        if (write(fds[1], "o", 1) != 1) _exit(4);
        plugin.VendorSpecific(tvt::kTvtIndex, tvt::kTvtCrash, nullptr, 0);
        // Reached only if the crash request returns; exit code 0 then fails the parent's last
        // check.
        _exit(0);
    }
    // The parent must close its own write end before reading. Otherwise, if the child died without
    // writing, the read would wait forever instead of returning 0.
    close(fds[1]);
    char opened = 0;
    EXPECT_EQ(read(fds[0], &opened, 1), 1);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(opened, 'o');
    // Death by a signal and a non-zero exit code both count, since a sanitizer may catch the
    // signal and end the process with a code of its own.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace tv::test
