// The 64-bit program's encoded outputs: a render's encoded file is made by the encoder of
// its format in the bridge, through the proxy record of that format; and which codecs the
// bridge can load, asked once after start-up.
#pragma once
#include "bridge/services/encoder_link.h"
#include "engine/output/encoder_outputs.h"

#include <memory>
#include <string>

namespace tv {

// The proxy of job's format (OutputFormat 1-6), created with job's settings. A proxy that
// stays off is returned all the same (it writes nothing and its error reaches the render's
// end, with no box at the start); null only for a format without a proxy.
std::unique_ptr<engine::TEncoderOut>
OpenBridgedOutput(EncoderLink& link, const engine::OutputFileJob& job, std::string& error);
// The render's opener of encoded files over link (which must outlive the renders).
engine::EncoderOpener BridgedEncoders(EncoderLink& link);

// The codecs the bridge loads, by OutputFormat.
struct BridgeCodecs {
    bool Bridge = false; // the bridge answered
    bool Mp3 = false, Ogg = false, Flac = false, Ape = false, Wma = false, M4a = false;
};
// Step 0 and at once step 4 for each codec: no file is written. All false without a bridge.
BridgeCodecs ProbeBridgeCodecs(EncoderLink& link);

} // namespace tv
