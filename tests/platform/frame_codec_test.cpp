/*
 * Tests the byte format of frames and the decoder that cuts a stream back into them. EncodeFrame
 * appends a header and the payload to a byte vector; FrameDecoder takes pieces of any size through
 * Feed, and Next hands out frames until it reports NeedMore or Bad. Callers therefore repeat Next
 * after each Feed, and a Bad result is final for that decoder.
 */
#include "platform/frame_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tv {
namespace {

std::vector<uint8_t> Encoded(const Frame& frame) {
    std::vector<uint8_t> bytes;
    EncodeFrame(frame, bytes);
    return bytes;
}

TEST(FrameCodec, HeaderIsLittleEndianWithTheFieldsInOrder) {
    // Each field has different bytes, so a swapped field or byte order shows: 0x464 becomes 64 04
    // 00 00, and -2 becomes FE followed by seven FF bytes.
    Frame frame{FrameKind::Request, 0x464, 0x0102030405060708ull, -2, {0xAA, 0xBB}};
    std::vector<uint8_t> expected = {1,    0,    0,    0,                            // kind
                                     0x64, 0x04, 0,    0,                            // message
                                     0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // wParam
                                     0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // lParam -2
                                     2,    0,    0,    0, // payload length
                                     0xAA, 0xBB};
    EXPECT_EQ(Encoded(frame), expected);
    // The header is 4 + 4 + 8 + 8 + 4 = 28 bytes, which with two payload bytes makes 30.
    EXPECT_EQ(kFrameHeaderSize + 2, expected.size());
}

TEST(FrameCodec, FramesSurviveAnySplitOfTheStream) {
    std::vector<Frame> frames = {
        {FrameKind::Request, 0x10, 0, 0, {}},
        {FrameKind::Reply, 0x465, 0, -1, {}},
        {FrameKind::Notify, 0x483, 100, 0, std::vector<uint8_t>(300, 7)},
        {FrameKind::Request, 0x466, UINT64_MAX, INT64_MIN, {1, 2, 3}},
    };
    // EncodeFrame appends, so the frames form one stream of 4 * 28 + 300 + 3 = 415 bytes.
    std::vector<uint8_t> stream;
    for (const auto& frame : frames)
        EncodeFrame(frame, stream);
    // One byte at a time cuts through the fields, 28 is exactly a header, 29 takes one byte more,
    // and the last size delivers the stream in one piece.
    for (size_t chunk : {size_t{1}, size_t{5}, size_t{28}, size_t{29}, stream.size()}) {
        FrameDecoder decoder;
        std::vector<Frame> got;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            // The last piece may be shorter: with chunks of 28, 14 full ones cover 392 bytes and
            // 23 remain.
            decoder.Feed(stream.data() + at, std::min(chunk, stream.size() - at));
            Frame frame;
            // One Feed can complete several frames, so Next is repeated until it has no more.
            while (decoder.Next(frame) == FrameDecoder::Status::Frame)
                got.push_back(frame);
        }
        ASSERT_EQ(got.size(), frames.size()) << "chunk " << chunk;
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(got[i].kind, frames[i].kind);
            EXPECT_EQ(got[i].message, frames[i].message);
            EXPECT_EQ(got[i].wParam, frames[i].wParam);
            EXPECT_EQ(got[i].lParam, frames[i].lParam);
            EXPECT_EQ(got[i].payload, frames[i].payload);
        }
        EXPECT_EQ(decoder.Buffered(), 0u);
    }
}

TEST(FrameCodec, UnknownKindOrOversizedLengthSpoilsTheStreamForGood) {
    // The kind rows have length 0, so nothing but the kind can be the reason for rejecting them.
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t length;
    } cases[] = {
        {"kind 0", 0, 0},
        {"kind 4", 4, 0},
        {"length beyond the limit", 1, kMaxFramePayload + 1},
        {"length all ones", 3, UINT32_MAX},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = Encoded({FrameKind::Request, 1, 0, 0, {}});
        // Overwrites the kind in place, low byte first: kind 4 becomes 04 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(c.kind >> (8 * i));
        // The length field starts at byte 24, after the kind, the message, wParam and lParam (4 +
        // 4 + 8 + 8).
        for (int i = 0; i < 4; ++i)
            bytes[24 + i] = static_cast<uint8_t>(c.length >> (8 * i));
        FrameDecoder decoder;
        decoder.Feed(bytes.data(), bytes.size());
        Frame frame;
        // No payload was fed, so an excessive length must be refused from the header alone instead
        // of giving NeedMore.
        EXPECT_EQ(decoder.Next(frame), FrameDecoder::Status::Bad) << c.what;
        // Good bytes afterwards do not revive it.
        auto good = Encoded({FrameKind::Request, 1, 0, 0, {}});
        decoder.Feed(good.data(), good.size());
        EXPECT_EQ(decoder.Next(frame), FrameDecoder::Status::Bad) << c.what;
    }
}

TEST(FrameCodec, AFrameWaitsForItsWholePayload) {
    // A payload of exactly the limit is still valid; one byte more is refused in the test above.
    auto bytes = Encoded({FrameKind::Notify, 9, 0, 0, std::vector<uint8_t>(kMaxFramePayload, 1)});
    FrameDecoder decoder;
    // Holding back the last byte shows that no partial frame is handed out.
    decoder.Feed(bytes.data(), bytes.size() - 1);
    Frame frame;
    EXPECT_EQ(decoder.Next(frame), FrameDecoder::Status::NeedMore);
    decoder.Feed(bytes.data() + bytes.size() - 1, 1);
    ASSERT_EQ(decoder.Next(frame), FrameDecoder::Status::Frame);
    EXPECT_EQ(frame.payload.size(), kMaxFramePayload);
}

} // namespace
} // namespace tv
