// The bridge's plug-in handlers against a fake plug-in: what a peer's request may and may not
// make the bridge do, without a second process.
#include "bridge/process/plugin_handlers.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/folders.h"
#include "platform/shared_section.h"
#include "tests/bridge/fake_effect.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <vector>

namespace tv::test {
namespace {

using namespace bridge;

// Drives TBridgePlugins directly in the role of the peer. A request becomes a frame, the reply is
// the return value, and texts, floats and rectangles come back in block_.
class Handlers : public testing::Test {
protected:
    // Sections are found by their suffix, so this removes what a test left behind before the next
    // test reuses the same names.
    void TearDown() override { SweepSections(suffix_); }

    // Always passes the control block, so a test for a missing block has to build its frame
    // itself.
    std::int64_t Send(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                      std::vector<std::uint8_t> payload = {}) {
        Frame frame{FrameKind::Request, message, wParam, lParam, std::move(payload)};
        return plugins_->Dispatch(frame, suffix_, block_.data());
    }
    // The plug-in's id and the sub-code share lParam, while wParam carries the sub-code's own
    // argument, such as a parameter index or a byte count.
    std::int64_t Special(std::uint16_t id, std::uint16_t subCode, std::uint64_t wParam = 0) {
        return Send(MSG_DispatchSpecial, wParam, PluginLParam(id, subCode));
    }
    // Here the id travels in the record at the start of the block, not in lParam. The record
    // overwrites whatever a test had put there.
    std::int64_t Generic(std::uint16_t id, std::int32_t opcode, std::uint64_t ptr,
                         std::int64_t value = 0) {
        GenericRecord record{};
        record.bridgeId = id;
        record.opcode = opcode;
        record.value = value;
        record.ptr = ptr;
        std::memcpy(block_.data(), &record, sizeof record);
        return Send(MSG_DispatchGeneric, 0, 0);
    }

    // Fakes outlive the handlers, which close their plug-ins when destroyed.
    FakeEffect& Make(std::int32_t flags, int params, bool replacing = true,
                     bool accumulating = true) {
        // Held by pointer because effect.object and PVSTEffect point into the fake, so its address
        // must stay the same when the vector grows.
        fakes_.push_back(std::make_unique<FakeEffect>(flags, params, replacing, accumulating));
        return *fakes_.back();
    }

    // Must stay declared before plugins_: members are destroyed in reverse order, and the handlers
    // still call effClose on these fakes.
    std::vector<std::unique_ptr<FakeEffect>> fakes_;
    // The process id keeps test programs running at the same time out of each other's sections.
    std::string suffix_ = "handlers" + std::to_string(getpid());
    // A fill other than zero shows which bytes a handler wrote, and leaves no accidental end for a
    // text.
    std::vector<std::uint8_t> block_ = std::vector<std::uint8_t>(kControlBlockSize, 0xAB);
    std::unique_ptr<TBridgePlugins> plugins_ = std::make_unique<TBridgePlugins>();
};

TEST_F(Handlers, IdsAreNeverReusedAndRefusedAt65534) {
    FakeEffect& a = Make(0, 1);
    FakeEffect& b = Make(0, 1);
    FakeEffect& c = Make(0, 1);
    // Starting at the last id reaches the limit with one plug-in instead of tens of thousands.
    plugins_ = std::make_unique<TBridgePlugins>(kLastBridgeId);
    TBridgePlugin* last = plugins_->AddPlugin(a.Object(), suffix_);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->BridgeID, kLastBridgeId);
    EXPECT_EQ(a.effect.resvd2, kLastBridgeId);
    EXPECT_EQ(plugins_->AddPlugin(b.Object(), suffix_), nullptr);
    EXPECT_EQ(Send(MSG_CloseVST, 0, PluginLParam(kLastBridgeId)), 1);
    EXPECT_EQ(a.closes, 1);
    EXPECT_EQ(plugins_->AddPlugin(c.Object(), suffix_), nullptr); // closing frees no id
    EXPECT_EQ(Send(MSG_CloseVST, 0, PluginLParam(kLastBridgeId)), kReplyUnknown);
}

TEST_F(Handlers, UnknownIdsSubCodesAndMissingBlockAnswerMinusOne) {
    FakeEffect& fake = Make(0, 1);
    plugins_->AddPlugin(fake.Object(), suffix_);
    EXPECT_EQ(Special(5, SubEffectName), kReplyUnknown);
    EXPECT_EQ(Special(0, 99), kReplyUnknown);
    // Built by hand because Send cannot leave out the block. Id and sub-code are valid here, so
    // only the null block can cause the refusal.
    Frame frame{FrameKind::Request, MSG_DispatchSpecial, 0, PluginLParam(0, SubEffectName), {}};
    EXPECT_EQ(plugins_->Dispatch(frame, suffix_, nullptr), kReplyUnknown);
    frame.message = MSG_OpenVST;
    EXPECT_EQ(plugins_->Dispatch(frame, suffix_, nullptr), kReplyUnknown);
}

TEST_F(Handlers, TextsAreAtMost255BytesAndIndexesStayInRange) {
    FakeEffect& fake = Make(0, 2);
    plugins_->AddPlugin(fake.Object(), suffix_);
    // The fake writes 300 characters and a zero. The reply counts the 255 that are kept, which
    // fill bytes 0 to 254 of the block.
    EXPECT_EQ(Special(0, SubEffectName), 255);
    EXPECT_EQ(block_[254], 'n');
    EXPECT_EQ(block_[255], 0xAB); // nothing past the text
    // The fake returns 0 for this opcode, so the 1 is the length of its text "P" and not the
    // plug-in's own answer.
    EXPECT_EQ(Special(0, SubParamName, 1), 1);
    fake.lastOpcode = -1;
    EXPECT_EQ(Special(0, SubParamName, 2), 0); // beyond numParams: the plug-in is not asked
    EXPECT_EQ(fake.lastOpcode, -1);
    std::memcpy(block_.data(), "\x00\x00\x80\x3f", 4); // 1.0f
    // Index 7 is past the two parameters and must change nothing. The float in the block must
    // survive it too, because the next request reads it again.
    Special(0, SubSetParameter, 7);
    Special(0, SubSetParameter, 1);
    EXPECT_EQ(fake.params[1], 1.0f);
    // The block was last given 1.0f, so the 0.0f read below has to come from the handler, which
    // answers even for an index out of range.
    EXPECT_EQ(Special(0, SubGetParameter, 1000), 0);
    float value;
    std::memcpy(&value, block_.data(), 4);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(Handlers, UnendedTextsAreEndedAndTheRectangleIsCopied) {
    FakeEffect& fake = Make(0, 1);
    plugins_->AddPlugin(fake.Object(), suffix_);
    Special(0, SubCanDo); // the block holds no zero at all
    EXPECT_EQ(fake.lastOpcode, vst2::effCanDo);
    Special(0, SubEditGetRect);
    EditRect rect;
    std::memcpy(&rect, block_.data(), sizeof rect);
    // The fake's rectangle is 1, 2, 3, 4, so top and right are its first and last values.
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.right, 4);
    // The fake now hands back a null rectangle but still returns 1. The handler has to write
    // zeros, or the 4 from the previous request would remain.
    fake.giveRect = false;
    Special(0, SubEditGetRect);
    std::memcpy(&rect, block_.data(), sizeof rect);
    EXPECT_EQ(rect.right, 0);
}

TEST_F(Handlers, GenericPointersBecomeZeroedScratchExceptTheEditorWindow) {
    FakeEffect& fake = Make(0, 1);
    plugins_->AddPlugin(fake.Object(), suffix_);
    // The peer's pointer means nothing in this process. Only its being non-zero counts: it asks
    // for a buffer, which the bridge supplies itself.
    Generic(0, vst2::effGetParameterProperties, 0xDEADBEEF);
    EXPECT_NE(fake.lastPtr, reinterpret_cast<void*>(0xDEADBEEF));
    ASSERT_NE(fake.lastPtr, nullptr);
    // Compares the bytes the fake copied during the call, because the scratch buffer need not
    // exist any more once the request is answered.
    EXPECT_EQ(
        std::vector<std::uint8_t>(std::begin(fake.ptrFirstBytes), std::end(fake.ptrFirstBytes)),
        std::vector<std::uint8_t>(sizeof fake.ptrFirstBytes, 0));
    Generic(0, vst2::effEditOpen, 0x1234);
    EXPECT_EQ(fake.lastPtr, reinterpret_cast<void*>(0x1234));
    // A zero ptr stays null instead of becoming scratch, and value reaches the plug-in unchanged.
    Generic(0, vst2::effMainsChanged, 0, 1);
    EXPECT_EQ(fake.lastPtr, nullptr);
    EXPECT_EQ(fake.lastValue, 1);
    fake.lastOpcode = -1;
    EXPECT_EQ(Generic(0, vst2::effClose, 0), 0); // closing is MSG_CloseVST
    // The size of 1 MiB would describe memory the bridge does not have. The untouched lastOpcode
    // below shows that neither this request nor effClose reached the plug-in.
    EXPECT_EQ(Generic(0, vst2::effSetChunk, 0x10, 1 << 20), 0);
    EXPECT_EQ(fake.lastOpcode, -1);
    EXPECT_EQ(Generic(3, vst2::effMainsChanged, 0), kReplyUnknown);
}

TEST_F(Handlers, ExceptionsOfThePluginAnswerZero) {
    FakeEffect& fake = Make(0, 1);
    plugins_->AddPlugin(fake.Object(), suffix_);
    // The fake still accepts effClose while throwing, so the handlers can close it when the
    // fixture is destroyed.
    fake.throwing = true;
    EXPECT_EQ(Generic(0, vst2::effMainsChanged, 0), 0);
    EXPECT_EQ(Special(0, SubEffectName), 0);
    EXPECT_EQ(Special(0, SubGetParameter, 5), 0);
}

TEST_F(Handlers, StateOfZeroBytesAndStateSizes) {
    FakeEffect& none = Make(0, 0);
    FakeEffect& params = Make(0, 3);
    FakeEffect& chunk = Make(vst2::effFlagsProgramChunks, 1);
    chunk.chunk.assign(1000, 7);
    // Ids are handed out from 0 in the order of adding, so the requests below mean none, params
    // and chunk by 0, 1 and 2.
    plugins_->AddPlugin(none.Object(), suffix_);
    plugins_->AddPlugin(params.Object(), suffix_);
    plugins_->AddPlugin(chunk.Object(), suffix_);
    EXPECT_EQ(Special(0, SubStateSize), 0);
    EXPECT_EQ(Special(0, SubGetState), 0);
    // Without program chunks the state is the parameters themselves: 3 floats of 4 bytes make 12.
    EXPECT_EQ(Special(1, SubStateSize), 12);
    EXPECT_EQ(Special(2, SubStateSize), 1000);

    // The client's section is smaller than the state: nothing is copied past it.
    auto small = SharedSection::CreateOrOpen(NumberedBase(kChunkBase, 2), suffix_, 100);
    ASSERT_TRUE(small);
    EXPECT_EQ(Special(2, SubGetState), 0);
    // Both sections have the same name, so the small one is let go before the larger one is asked
    // for.
    small.reset();
    auto exact = SharedSection::CreateOrOpen(NumberedBase(kChunkBase, 2), suffix_, 1000);
    EXPECT_EQ(Special(2, SubGetState), 1000);
    EXPECT_EQ(static_cast<std::uint8_t*>(exact->View())[999], 7);
    Special(2, SubReleaseState);

    // Sub-code 6 opens only the client's section, of at least the size asked.
    EXPECT_EQ(Special(0, SubSetState, 1u << 30), 0);
    // The count shows that the refused request for 1 GiB created no section of its own.
    EXPECT_EQ(SectionsOfHost(suffix_).size(), 4u); // the three audio sections and the state's
    std::memset(exact->View(), 9, 1000);
    // 5000 is too much even if the system rounds the 1000-byte section up to a 4096-byte page,
    // where 1001 might still fit.
    EXPECT_EQ(Special(2, SubSetState, 5000), 0);
    EXPECT_EQ(Special(2, SubSetState, 1000), 1);
    EXPECT_EQ(chunk.chunk, std::vector<std::uint8_t>(1000, 9));
}

TEST_F(Handlers, EffectBlocksMixAndNeverCallMissingFunctions) {
    FakeEffect& both = Make(vst2::effFlagsCanReplacing, 1);
    FakeEffect& add = Make(0, 1, false, true);
    FakeEffect& none = Make(0, 1, false, false);
    plugins_->AddPlugin(both.Object(), suffix_);
    plugins_->AddPlugin(add.Object(), suffix_);
    plugins_->AddPlugin(none.Object(), suffix_);
    // kNoPlugin addresses the host as a whole, so the block size applies to the three plug-ins
    // together.
    Send(MSG_SetBlockSize, 100000, PluginLParam(kNoPlugin)); // clamped to the section
    std::vector<std::unique_ptr<SharedSection>> views;
    // Opens a plug-in's audio section by name, as the client would. The views are kept in the
    // vector so that the returned pointers stay mapped until the test ends.
    auto section = [&](std::uint16_t id) {
        views.push_back(SharedSection::CreateOrOpen(NumberedBase(kEffProcessBase, id), suffix_,
                                                    kAudioSectionSize));
        return static_cast<float*>(views.back()->View());
    };
    // The input is 1.0 and the fake doubles it, so a mix of 50 gives 0.5 * 1 + 0.5 * 2 = 1.5, and
    // 250 counts as 100. Id 1 can only accumulate: it reaches 2.0 and not 3.0 because its output
    // does not start from the input. Id 2 has no process function, so its audio stays 1.0.
    struct Case {
        std::uint16_t id;
        std::uint64_t mix;
        float out;
    } cases[] = {{0, 100, 2.0f}, {0, 0, 1.0f},  {0, 50, 1.5f},  {0, 250, 2.0f},
                 {1, 100, 2.0f}, {1, 50, 1.5f}, {2, 100, 1.0f}, {2, 50, 1.0f}};
    for (const Case& c : cases) {
        float* audio = section(c.id);
        // Processing replaces the audio in place, so each case needs fresh input. The two channels
        // lie one behind the other; the first and last samples checked below therefore cover both
        // channels and the full clamped block.
        std::fill(audio, audio + 2 * kMaxBlockFrames, 1.0f);
        Send(MSG_ProcessEffect, c.mix, PluginLParam(c.id));
        EXPECT_EQ(audio[0], c.out) << c.id << " " << c.mix;
        EXPECT_EQ(audio[2 * kMaxBlockFrames - 1], c.out) << c.id << " " << c.mix;
    }
    EXPECT_TRUE(both.otherChannelsZero);
    EXPECT_TRUE(add.otherChannelsZero);
    EXPECT_EQ(none.processed, 0);
}

TEST_F(Handlers, EventCountIsClampedToTheSection) {
    FakeEffect& synth = Make(vst2::effFlagsIsSynth | vst2::effFlagsCanReplacing, 1);
    FakeEffect& effect = Make(0, 1);
    plugins_->AddPlugin(synth.Object(), suffix_);
    plugins_->AddPlugin(effect.Object(), suffix_);
    auto events =
        SharedSection::CreateOrOpen(NumberedBase(kInstEventsBase, 0), suffix_, kEventSectionSize);
    // One note-on message in the four bytes that each event takes in the section; the fake reads
    // the first event back.
    std::memcpy(events->View(), "\x90\x3c\x64\x00", 4);
    // 300 events in one list: more than the two the VstEvents header declares.
    Send(MSG_ProcessEvents, 300, PluginLParam(0));
    EXPECT_EQ(synth.events, 300);
    // As a 32-bit signed count 1 << 31 would be negative, so the clamp has to come before the
    // conversion. 750 is what the section holds.
    Send(MSG_ProcessEvents, 1u << 31, PluginLParam(0));
    EXPECT_EQ(synth.events, 750);
    // The bytes 90 3c 64 00 read as a little-endian word.
    EXPECT_EQ(synth.firstWord, 0x643c90);
    EXPECT_EQ(Send(MSG_ProcessEvents, 5, PluginLParam(1)), 0); // an effect has no events
    EXPECT_EQ(effect.events, -1);
    EXPECT_EQ(Send(MSG_ProcessInst, 0, PluginLParam(0)), 1);
    EXPECT_TRUE(synth.otherChannelsZero);
}

TEST_F(Handlers, PresetPathsOverTheLimitOrUnwritableAnswerZero) {
    FakeEffect& fake = Make(0, 1);
    fake.longNames = false; // the program's name goes into the file
    plugins_->AddPlugin(fake.Object(), suffix_);
    for (const std::string& path :
         {"/tmp/" + std::string(300, 'p'), SystemTempFolder() + "no/such/folder/p.fxp"}) {
        // The path travels as the frame's payload, without a closing zero. The first path fails by
        // its length of 305 bytes, the second is short enough but its folder does not exist.
        EXPECT_EQ(Send(MSG_DispatchSpecial, 0, PluginLParam(0, SubSaveFxp),
                       std::vector<std::uint8_t>(path.begin(), path.end())),
                  0)
            << path;
    }
    // An empty payload is an empty path and is answered like any other failure.
    EXPECT_EQ(Send(MSG_DispatchSpecial, 0, PluginLParam(0, SubLoadFxp), {}), 0);
}

} // namespace
} // namespace tv::test
