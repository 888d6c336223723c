/*
 * Checks that messages addressed by handle reach the sink registered under it. A recording sink
 * logs each call as 'P' or 'S' with its arguments, so a test can compare the calls exactly. The
 * tests unregister their sinks before these stack objects go out of scope.
 */
#include "platform/message_sink.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace tv {
namespace {

using Call = std::tuple<char, unsigned, std::uintptr_t, std::intptr_t>;

class RecordingSink : public MessageSink {
public:
    void Post(unsigned msg, std::uintptr_t w, std::intptr_t l) override {
        calls.emplace_back('P', msg, w, l);
    }
    std::intptr_t Send(unsigned msg, std::uintptr_t w, std::intptr_t l) override {
        calls.emplace_back('S', msg, w, l);
        return answer;
    }
    std::vector<Call> calls;
    std::intptr_t answer = 7;
};

TEST(MessageSink, RegisteredSinkReceivesPostsAndSends) {
    RecordingSink sink;
    MsgHandle h = RegisterSink(sink);
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(IsSink(h));
    EXPECT_TRUE(PostMsg(h, WM_USER + 0x1C, 300, -2));
    EXPECT_EQ(SendMsg(h, WM_USER + 0x1D, 5, 6), 7);
    // WM_USER is 0x400, so offset 0x1C arrives as 0x41C, and -2 must keep its sign.
    EXPECT_EQ(sink.calls, (std::vector<Call>{{'P', 0x41C, 300, -2}, {'S', 0x41D, 5, 6}}));
    UnregisterSink(h);
    EXPECT_FALSE(IsSink(h));
}

TEST(MessageSink, UnknownHandleGetsNothingAndSendAnswersZero) {
    RecordingSink sink;
    MsgHandle h = RegisterSink(sink);
    UnregisterSink(h);
    // Zero is not a handle and h has just been retired. Both must fail alike, and 0 cannot be
    // confused with the sink's own answer of 7.
    for (MsgHandle handle : {MsgHandle(0), h}) {
        EXPECT_FALSE(IsSink(handle));
        EXPECT_FALSE(PostMsg(handle, WM_USER, 1, 1));
        EXPECT_EQ(SendMsg(handle, WM_USER, 1, 1), 0);
    }
    EXPECT_TRUE(sink.calls.empty());
}

TEST(MessageSink, HandlesAreDistinct) {
    RecordingSink a, b;
    MsgHandle ha = RegisterSink(a), hb = RegisterSink(b);
    EXPECT_NE(ha, hb);
    SendMsg(hb, 1, 2, 3);
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(b.calls.size(), 1u);
    UnregisterSink(ha);
    UnregisterSink(hb);
}

} // namespace
} // namespace tv
