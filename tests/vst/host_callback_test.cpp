/*
 * Calls the host's VST callback with the opcodes a plug-in would send, and checks the answer
 * together with what the call does to host objects, windows and plug-ins. Questions about the host
 * itself are answered without an effect, so a null one is often passed for them. Requests aimed at
 * one plug-in depend on finding its object in VSTPlugins() by its AEffect pointer. The last tests
 * cover the callback made from inside a plug-in's entry function and the lookup after a removal.
 */
#include "tests/vst/vst_fixture.h"
#include "vst/host_callback.h"

#include <cstring>
#include <tuple>
#include <vector>

namespace tv::test {
namespace {

using namespace vst2;

// Puts posted and sent messages into one list in order of arrival, so a test sees what reached the
// window but not by which of the two ways.
class RecordingWindow : public MessageSink {
public:
    void Post(unsigned msg, std::uintptr_t w, std::intptr_t l) override {
        calls.emplace_back(msg, w, l);
    }
    std::intptr_t Send(unsigned msg, std::uintptr_t w, std::intptr_t l) override {
        calls.emplace_back(msg, w, l);
        return 0;
    }
    std::vector<std::tuple<unsigned, std::uintptr_t, std::intptr_t>> calls;
};

class HostCallback : public VstHostTest {
protected:
    // Fixes the callback's last argument at 0, so that a test names only the arguments it cares
    // about.
    std::intptr_t Call(AEffect* effect, std::int32_t opcode, std::int32_t index = 0,
                       std::intptr_t value = 0, void* ptr = nullptr) {
        return AudioMasterCallback(effect, opcode, index, value, ptr, 0);
    }
};

TEST_F(HostCallback, AnswerTable) {
    TVSTPlugin* gain = Open(PluginPath("gain"));
    ASSERT_NE(gain, nullptr);
    AEffect* e = gain->PVSTEffect;
    // Differs from the 2400 expected for audioMasterVersion, so the table shows that the vendor
    // version follows this field and the protocol version does not.
    host().HostVersion = 2300;
    struct Case {
        std::int32_t opcode;
        std::intptr_t answer;
    } cases[] = {
        {audioMasterVersion, 2400},
        {audioMasterGetSampleRate, 44100},
        {audioMasterGetBlockSize, 4096},
        {audioMasterGetVendorVersion, 2300},
        {audioMasterAutomate, 0},
        {audioMasterCurrentId, 0},
        {audioMasterIdle, 0},
        {audioMasterWantMidi, 0},
        {audioMasterProcessEvents, 0},
        {38, 0},
        {99, 0},
        {-1, 0},
    };
    // Each opcode is asked with and without an effect, since none of these answers may depend on
    // finding a plug-in object.
    for (const Case& c : cases) {
        EXPECT_EQ(Call(e, c.opcode), c.answer) << c.opcode;
        EXPECT_EQ(Call(nullptr, c.opcode), c.answer) << c.opcode << " without a plug-in";
    }
}

TEST_F(HostCallback, GetTimeIsAlwaysTheSameRecord) {
    TVSTPlugin* gain = Open(PluginPath("gain"));
    ASSERT_NE(gain, nullptr);
    // Sixteen request bits are set here and none in the calls below; the address returned does not
    // depend on them.
    std::intptr_t first = Call(gain->PVSTEffect, audioMasterGetTime, 0, 0xFFFF);
    EXPECT_EQ(first, reinterpret_cast<std::intptr_t>(&HostTimeInfo()));
    // A plug-in may keep the pointer, so the record has to be refilled in place.
    InitVstTimeInfo(500000);
    UpdateVstTimeInfo();
    EXPECT_EQ(Call(gain->PVSTEffect, audioMasterGetTime), first);
    EXPECT_EQ(Call(nullptr, audioMasterGetTime), first);
}

// The match is on the whole text and its case: "SendVstEvents" and "sendVstEvents " with a
// trailing space both get 0, and so does a call with no text.
TEST_F(HostCallback, CanDo) {
    struct Case {
        const char* text;
        std::intptr_t answer;
    } cases[] = {
        {"sendVstEvents", 1},      {"sendVstMidiEvent", 1},
        {"sendVstTimeInfo", 1},    {"sizeWindow", 1},
        {"receiveVstTimeInfo", 0}, {"SendVstEvents", 0},
        {"sendVstEvents ", 0},     {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(nullptr, audioMasterCanDo, 0, 0, const_cast<char*>(c.text)), c.answer)
            << c.text;
    EXPECT_EQ(Call(nullptr, audioMasterCanDo), 0);
}

TEST_F(HostCallback, VendorAndProductTexts) {
    char buffer[64];
    // Filling with 'x' leaves no terminator in the buffer, so the comparison holds only if the
    // callback writes its own.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(Call(nullptr, audioMasterGetVendorString, 0, 0, buffer), 0);
    EXPECT_STREQ(buffer, "Tonvale");
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(Call(nullptr, audioMasterGetProductString, 0, 0, buffer), 0);
    EXPECT_STREQ(buffer, "Tonvale");                          // not the stored "Tonvale2"
    EXPECT_EQ(Call(nullptr, audioMasterGetProductString), 0); // no buffer: nothing written
}

TEST_F(HostCallback, SizeWindowGoesToTheEditorWindowOnly) {
    TVSTPlugin* editor = Open(PluginPath("editor"));
    ASSERT_NE(editor, nullptr);
    // Has to outlive the FormDestroy call below, which still delivers WM_CLOSE to it.
    RecordingWindow window;
    EXPECT_EQ(Call(editor->PVSTEffect, audioMasterSizeWindow, 400, 300), 0);
    EXPECT_EQ(Call(nullptr, audioMasterSizeWindow, 400, 300), 0);
    EXPECT_TRUE(window.calls.empty());

    // From here the object has a window: index 400 and value 300 arrive as the two message
    // parameters, and the answer changes from 0 to 1.
    editor->EditWindow = RegisterSink(window);
    EXPECT_EQ(Call(editor->PVSTEffect, audioMasterSizeWindow, 400, 300), 1);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0],
              std::make_tuple(WM_USER + 0x1C, std::uintptr_t(400), std::intptr_t(300)));

    // FormDestroy closes the editor window before it frees the plug-in.
    host().FormDestroy();
    ASSERT_EQ(window.calls.size(), 2u);
    EXPECT_EQ(std::get<0>(window.calls[1]), WM_CLOSE);
    EXPECT_EQ(VSTPlugins().Count(), 0u);
}

TEST_F(HostCallback, IOChangedAndNeedIdleReachTheObject) {
    TVSTPlugin* gain = Open(PluginPath("gain"));
    ASSERT_NE(gain, nullptr);
    // The plug-in's own record is altered first; IOChanged must then make the object read its
    // cached counts from it anew.
    gain->PVSTEffect->numInputs = 6;
    gain->PVSTEffect->numParams = 9;
    EXPECT_EQ(Call(gain->PVSTEffect, audioMasterIOChanged), 0);
    EXPECT_EQ(gain->FnumInputs, 6);
    EXPECT_EQ(gain->FnumParams, 9);
    EXPECT_EQ(Call(gain->PVSTEffect, audioMasterNeedIdle), 0);
    EXPECT_EQ(ReadReport(*gain).opcodeCounts[effIdle], 1);
    // An effect not in VSTPlugins finds no object.
    AEffect stranger{};
    EXPECT_EQ(FindThePlugin(&stranger), nullptr);
    EXPECT_EQ(FindThePlugin(gain->PVSTEffect), gain);
    EXPECT_EQ(Call(&stranger, audioMasterIOChanged), 0);
}

// The entry function asks for the version before it has returned an AEffect, so the callback must
// answer with no object to look up.
TEST_F(HostCallback, VersionIsAskedDuringTheEntry) {
    TVSTPlugin* gain = Open(PluginPath("gain"));
    TVSTPlugin* strict = Open(PluginPath("needversion"));
    ASSERT_TRUE(gain && strict);
    EXPECT_EQ(ReadReport(*gain).hostVersionAtEntry, 2400);
    EXPECT_EQ(ReadReport(*strict).hostVersionAtEntry, 2400);
}

TEST_F(HostCallback, RemovingAPluginFreesIt) {
    TVSTPlugin* a = Open(PluginPath("gain"));
    TVSTPlugin* b = Open(PluginPath("chunk"));
    ASSERT_TRUE(a && b);
    // Copied before the removal, because a must not be read afterwards; the pointer then serves as
    // a lookup key.
    AEffect* effectA = a->PVSTEffect;
    EXPECT_EQ(VSTPlugins().Count(), 2u);
    VSTPlugins().Remove(a);
    EXPECT_EQ(VSTPlugins().Count(), 1u);
    EXPECT_EQ(VSTPlugins().At(0), b);
    EXPECT_EQ(FindThePlugin(effectA), nullptr);
}

} // namespace
} // namespace tv::test
