// The bridge's encoder services (MSG_MP3 .. MSG_MP4), by the step in wParam: 0 makes an
// encoder and its section "<prefix><handle>_<client>" (32 KB), 1 prepares it from the
// settings the client wrote there, 2 gives MP3 its tags, 3 encodes a block from the section,
// 4 finishes the file and frees encoder and section. Handles are numbers from a table, never
// addresses: a step with a handle that step 0 did not give, or a count larger than the
// section, does nothing and answers 0.
#pragma once
#include "engine/output/encoder_outputs.h"
#include "platform/frame_codec.h"
#include "platform/shared_section.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tv {

class TBridgeEncoders {
public:
    // Where the encoders come from: this process's encoder objects, or a test's fakes.
    struct Codecs {
        std::function<bool(int format)> Available;
        engine::EncoderOpener Open;
    };
    static Codecs InProcess();

    explicit TBridgeEncoders(Codecs codecs = InProcess());
    ~TBridgeEncoders();
    TBridgeEncoders(const TBridgeEncoders&) = delete;
    TBridgeEncoders& operator=(const TBridgeEncoders&) = delete;

    static bool Handles(std::uint32_t message);
    // The answer to one encoder message: step 0 the handle (0 = codec not available), the
    // other steps 1 when done, 0 when refused or failed. suffix: the client number.
    std::int64_t Dispatch(const Frame& request, const std::string& suffix);
    // The bridge closes: open encoders are dropped unfinished (no file is left).
    void CloseAll();
    std::size_t OpenCount() const { return encoders_.size(); }

private:
    struct Encoder {
        int Format = 0;
        std::unique_ptr<SharedSection> Section;
        engine::OutputFileJob Job;
        std::unique_ptr<engine::TEncoderOut> Out;
        bool Prepared = false;
    };

    std::int64_t Create(int format, const std::string& suffix);
    std::int64_t Prepare(Encoder& encoder);
    std::int64_t WriteTags(Encoder& encoder);
    std::int64_t Encode(Encoder& encoder, std::uint16_t count);
    std::int64_t Finish(std::uint32_t handle);
    // Opens the encoder with the settings read so far; false when it failed.
    bool Open(Encoder& encoder);

    Codecs codecs_;
    std::map<std::uint32_t, Encoder> encoders_;
    std::uint32_t nextHandle_ = 1;
};

} // namespace tv
