// Frames that carry window messages between the main program and the bridge over a byte
// stream: a fixed little-endian header (kind, message, wParam, lParam, payload length)
// followed by the payload. The decoder rejects anything it cannot trust.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

enum class FrameKind : uint32_t {
    Request = 1, // synchronous: the sender waits for the Reply
    Reply = 2,   // answers the Request in flight; its lParam is the result
    Notify = 3,  // one-way; may arrive while a Request waits
};

struct Frame {
    FrameKind kind = FrameKind::Notify;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    std::vector<uint8_t> payload;
};

// Header: kind u32 @0, message u32 @4, wParam u64 @8, lParam i64 @16, payload length u32 @24.
inline constexpr size_t kFrameHeaderSize = 28;
// Payloads carry short texts (file names); anything longer marks a broken peer.
inline constexpr size_t kMaxFramePayload = 65536;

// Appends the encoded frame to out.
void EncodeFrame(const Frame& frame, std::vector<uint8_t>& out);

// Collects bytes as they arrive and hands out whole frames.
class FrameDecoder {
public:
    enum class Status { Frame, NeedMore, Bad };

    void Feed(const uint8_t* data, size_t size);
    // Frame: one frame taken into `frame`; NeedMore: wait for bytes; Bad: the stream is
    // unusable (unknown kind or a length beyond kMaxFramePayload) and stays Bad.
    Status Next(Frame& frame);
    size_t Buffered() const { return buffer_.size() - start_; }

private:
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    bool bad_ = false;
};

} // namespace tv
