// Fuzz target: the bridge channel's frame decoding. The first byte chooses how the rest is
// split into reads; every frame that comes out must encode back to the bytes it came from.
#include "platform/frame_codec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t chunk = data[0] % 64 + 1;
    const uint8_t* stream = data + 1;
    size_t length = size - 1;
    tv::FrameDecoder decoder;
    size_t consumed = 0;
    bool bad = false;
    for (size_t at = 0; at < length && !bad; at += chunk) {
        decoder.Feed(stream + at, std::min(chunk, length - at));
        tv::Frame frame;
        tv::FrameDecoder::Status status;
        while ((status = decoder.Next(frame)) == tv::FrameDecoder::Status::Frame) {
            std::vector<uint8_t> again;
            tv::EncodeFrame(frame, again);
            if (consumed + again.size() > length ||
                std::memcmp(again.data(), stream + consumed, again.size()) != 0)
                std::abort();
            consumed += again.size();
        }
        bad = status == tv::FrameDecoder::Status::Bad;
    }
    if (!bad && consumed + decoder.Buffered() != length) std::abort();
    return 0;
}
