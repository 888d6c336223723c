/*
 * Turns a render's output job into the proxy record of its format, and finds out which codecs the
 * bridge can load. OpenBridgedOutput picks the record class by job.Format and passes the job's
 * settings to its Create, which does the talking to the bridge. BridgedEncoders wraps that
 * function as a callback for the render, while ProbeBridgeCodecs bypasses the records and sends
 * the create and finish steps itself. Both paths go through the caller's EncoderLink, which is
 * held by reference.
 */
#include "bridge/services/bridged_outputs.h"

#include "bridge/protocol/bridge_protocol.h"
#include "bridge/services/encoder_records.h"
#include "engine/output/render_files.h"
#include "engine/output/wav_writer.h"

namespace tv {

using namespace engine;

namespace {

// Any depth other than float or 24-bit counts as 16, so FLAC and APE get 16, 24 or 32.
std::uint32_t BitsOfDepth(int depth) {
    return depth == wdFloat ? 32 : depth == wdPcm24 ? 24 : 16;
}

} // namespace

std::unique_ptr<TEncoderOut> OpenBridgedOutput(EncoderLink& link, const OutputFileJob& job,
                                               std::string& error) {
    const TXXXTags& t = job.Tags;
    switch (job.Format) {
    case ofMp3: {
        auto out = std::make_unique<TMP3Record>(link);
        // Quality stands before the sample rate here but after the buffer for Ogg, WMA and MP4.
        // These are plain numbers, so a swapped pair would still compile.
        out->Create(job.FileName, job.BitRate, job.Quality, job.SamplesPerSec, job.Buffer, t);
        return out;
    }
    case ofOgg: {
        auto out = std::make_unique<TOGGRecord>(link);
        out->Create(job.FileName, job.BitRate, job.SamplesPerSec, job.Buffer, job.Quality, t);
        return out;
    }
    case ofFlac: {
        auto out = std::make_unique<TFLACRecord>(link);
        // The rate goes first and the bits second: a 44100 Hz job at wdPcm24 passes 44100 and 24.
        out->Create(job.FileName, static_cast<int>(job.SamplesPerSec), BitsOfDepth(job.BitDepth),
                    job.Buffer, t);
        return out;
    }
    case ofApe: {
        auto out = std::make_unique<TMACRecord>(link);
        out->Create(job.FileName, static_cast<int>(job.SamplesPerSec), BitsOfDepth(job.BitDepth),
                    job.Buffer, t);
        return out;
    }
    case ofWma: {
        auto out = std::make_unique<TWMARecord>(link);
        out->Create(job.FileName, job.BitRate, job.SamplesPerSec, job.Buffer, job.Quality, t,
                    job.AddIsrc);
        return out;
    }
    case ofM4a: {
        auto out = std::make_unique<TMP4Record>(link);
        out->Create(job.FileName, job.BitRate, job.SamplesPerSec, job.Buffer, job.Quality, t);
        return out;
    }
    default:
        error = "Could not create audio file " + job.FileName + ": no encoder for this format";
        return nullptr;
    }
}

EncoderOpener BridgedEncoders(EncoderLink& link) {
    return [&link](const OutputFileJob& job, std::string& error) {
        return OpenBridgedOutput(link, job, error);
    };
}

BridgeCodecs ProbeBridgeCodecs(EncoderLink& link) {
    BridgeCodecs have;
    // Without a bridge no probe is sent and every flag keeps its false default.
    if (!link.EnsureBridge()) return have;
    have.Bridge = true;
    const auto probe = [&link](std::uint32_t message) {
        const std::int64_t handle =
            link.Send(message, bridge::EncoderWParam(bridge::StepCreate), 0).value_or(0);
        // No reply has become 0 by now, so a lost bridge and a codec that gives no handle both
        // read as absent.
        if (handle <= 0) return false;
        // Gives the trial encoder back. Its reply is ignored, since the handle alone proves the
        // codec loads.
        link.Send(message, bridge::EncoderWParam(bridge::StepFinish), handle);
        return true;
    };
    have.Mp3 = probe(bridge::MSG_MP3);
    have.Ogg = probe(bridge::MSG_OGG);
    have.Flac = probe(bridge::MSG_FLAC);
    have.Ape = probe(bridge::MSG_MAC);
    have.Wma = probe(bridge::MSG_WMA);
    have.M4a = probe(bridge::MSG_MP4);
    return have;
}

} // namespace tv
