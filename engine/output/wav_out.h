// The WAV file as one of a render's outputs: the WAV writer fed from the block buffer.
#pragma once
#include "engine/output/encoder_out.h"
#include "engine/output/wav_writer.h"

namespace tv::engine {

class TWavOut final : public TEncoderOut {
public:
    explicit TWavOut(SinkFactory sinks = OpenFileSink) : writer_(std::move(sinks)) {}

    // Creates the file (through "<name>.part") with the header of the depth.
    bool Prepare(const std::string& FileName, int bitDepth, uint32_t SamplesPerSec,
                 const uint8_t* block);
    // Len bytes of the block. At the size limit of WAV files the output stops with a message
    // and keeps what it wrote.
    void DoOutput(uint32_t Len) override;
    bool Done() override;

private:
    WavWriter writer_;
    const uint8_t* block_ = nullptr;
};

} // namespace tv::engine
