/*
 * Turns frames into little-endian bytes and back, whatever the byte order of the machine. On the
 * receiving side Feed stores bytes as they arrive and Next cuts whole frames off the front, so it
 * is called until it stops returning Frame. Both share buffer_, the offset start_ of the first
 * byte not yet handed out, and bad_, which once set makes them refuse further work.
 */
#include "platform/frame_codec.h"

namespace tv {

namespace {

void PutLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetLe(const uint8_t* p, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(p[i]) << (8 * i);
    return value;
}

bool KnownKind(uint32_t kind) {
    return kind == static_cast<uint32_t>(FrameKind::Request) ||
           kind == static_cast<uint32_t>(FrameKind::Reply) ||
           kind == static_cast<uint32_t>(FrameKind::Notify);
}

} // namespace

void EncodeFrame(const Frame& frame, std::vector<uint8_t>& out) {
    out.reserve(out.size() + kFrameHeaderSize + frame.payload.size());
    PutLe(out, static_cast<uint32_t>(frame.kind), 4);
    PutLe(out, frame.message, 4);
    PutLe(out, frame.wParam, 8);
    PutLe(out, static_cast<uint64_t>(frame.lParam), 8);
    // The payload must not exceed kMaxFramePayload, since Next turns Bad on a longer one.
    PutLe(out, frame.payload.size(), 4);
    out.insert(out.end(), frame.payload.begin(), frame.payload.end());
}

void FrameDecoder::Feed(const uint8_t* data, size_t size) {
    if (bad_ || size == 0) return;
    // Drop what was consumed before growing, so a long-lived stream stays small.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > 4096) {
        // Erasing moves the unread tail to the front, so it waits until more than 4096 bytes are
        // consumed.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

FrameDecoder::Status FrameDecoder::Next(Frame& frame) {
    if (bad_) return Status::Bad;
    size_t available = buffer_.size() - start_;
    if (available < kFrameHeaderSize) return Status::NeedMore;
    const uint8_t* p = buffer_.data() + start_;
    uint32_t kind = static_cast<uint32_t>(GetLe(p, 4));
    uint64_t length = GetLe(p + 24, 4);
    // The header is judged before the payload is complete, so a bogus length does not leave the
    // decoder collecting bytes for it.
    if (!KnownKind(kind) || length > kMaxFramePayload) {
        bad_ = true;
        buffer_.clear();
        start_ = 0;
        return Status::Bad;
    }
    // At least a whole header is present, so the subtraction cannot wrap. Nothing is consumed yet:
    // with 30 bytes buffered and a length of 10, 2 < 10 asks for more and the next call reads the
    // same header again.
    if (available - kFrameHeaderSize < length) return Status::NeedMore;
    frame.kind = static_cast<FrameKind>(kind);
    frame.message = static_cast<uint32_t>(GetLe(p + 4, 4));
    frame.wParam = GetLe(p + 8, 8);
    frame.lParam = static_cast<int64_t>(GetLe(p + 16, 8));
    frame.payload.assign(p + kFrameHeaderSize, p + kFrameHeaderSize + length);
    start_ += kFrameHeaderSize + static_cast<size_t>(length);
    return Status::Frame;
}

} // namespace tv
