#include "engine/output/wav_out.h"

namespace tv::engine {

bool TWavOut::Prepare(const std::string& FileName, int bitDepth, uint32_t SamplesPerSec,
                      const uint8_t* block) {
    block_ = block;
    if (writer_.Create(FileName, bitDepth, SamplesPerSec)) return true;
    Fail(writer_.Error());
    return false;
}

void TWavOut::DoOutput(uint32_t Len) {
    if (Failed() || !writer_.IsOpen()) return;
    if (!writer_.WriteBlock(block_, Len)) Fail(writer_.Error());
}

bool TWavOut::Done() {
    // A file stopped at the size limit is still open and is kept.
    if (!writer_.IsOpen()) return false;
    if (writer_.Close()) return true;
    Fail(writer_.Error());
    return false;
}

} // namespace tv::engine
