/*
 * Feeds 16-bit stereo samples to an FFmpeg audio encoder and passes the packets to a container
 * file or a callback. Open builds the codec, one reused frame and one packet, plus the muxer on a
 * part file if a container is named. Write fills the frame, SendFrame hands it over when full, and
 * Drain collects the packets. Finish sends the short last frame, flushes and renames the part
 * file. The calls must come in that order; Free releases what exists and deletes an unfinished
 * part file.
 */
#include "engine/output/ffmpeg_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace tv::engine {

namespace {

constexpr int kAvioWrite = 2;
// FFmpeg reports system errors as negated errno values; this is EAGAIN on Linux, meaning that more
// input is needed.
constexpr int kAgain = -11;
// FFmpeg's end-of-stream code: the four characters packed from the low byte up, then negated.
constexpr int kEof = -int('E' | 'O' << 8 | 'F' << 16 | unsigned(' ') << 24);
constexpr int kPtr = int(sizeof(void*));

} // namespace

// The caller owns the returned context. On failure the result is null, and code keeps the caller's
// value if not even the allocation worked.
void* OpenAudioEncoder(const FfmpegApi& a, const void* encoder, uint32_t sampleRate,
                       int64_t bitRate, bool globalHeader, int& code) {
    void* codec = a.avcodec_alloc_context3(encoder);
    if (codec == nullptr) return nullptr;
    a.av_opt_set_int(codec, "ar", sampleRate, 0);
    // Versions without the ch_layout option reject it and get the older pair instead: two channels
    // and the mask 3, which is front left (1) plus front right (2).
    if (a.av_opt_set(codec, "ch_layout", "stereo", 0) < 0) {
        a.av_opt_set_int(codec, "ac", 2, 0);
        a.av_opt_set_int(codec, "channel_layout", 3, 0);
    }
    FfmpegApi::Field<int>(codec, a.At.codecSampleFmt) = a.av_get_sample_fmt("fltp");
    if (bitRate > 0) a.av_opt_set_int(codec, "b", bitRate, 0);
    // One tick is one sample, which lets SendFrame use a plain sample count as time stamp.
    a.av_opt_set_q(codec, "time_base", AvRational{1, int(sampleRate)}, 0);
    if (globalHeader) a.av_opt_set(codec, "flags", "+global_header", 0);
    code = a.avcodec_open2(codec, encoder, nullptr);
    if (code >= 0) return codec;
    a.avcodec_free_context(&codec);
    return nullptr;
}

FfmpegStream::~FfmpegStream() {
    Free();
}

// Stores the code and returns the step, so that an error exit is a single return statement.
FfmpegStream::Step FfmpegStream::Failed(Step step, int code) {
    code_ = code;
    return step;
}

// A failed step leaves what was already built in the members, where Free finds it.
FfmpegStream::Step FfmpegStream::Open(const Setup& setup) {
    s_ = setup;
    const FfmpegApi& a = *api_;
    const FfmpegLayout& at = a.At;
    const void* encoder = a.avcodec_find_encoder_by_name(s_.encoder);
    if (encoder == nullptr) return Failed(NoEncoder, 0);
    int code = 0;
    codec_ = OpenAudioEncoder(a, encoder, s_.sampleRate, s_.bitRate, s_.globalHeader, code);
    if (codec_ == nullptr) return Failed(CodecRefused, code);
    int64_t frameSize = 0;
    a.av_opt_get_int(codec_, "frame_size", 0, &frameSize);
    // An encoder without a fixed frame size reports 0; frameSize_ then keeps its earlier value.
    if (frameSize > 0) frameSize_ = int(frameSize);

    frame_ = a.av_frame_alloc();
    packet_ = a.av_packet_alloc();
    if (!frame_ || !packet_) return Failed(CodecRefused, 0);
    // These fields must be set before av_frame_get_buffer, which sizes the planes from them.
    FfmpegApi::Field<int>(frame_, at.frameNbSamples) = frameSize_;
    FfmpegApi::Field<int>(frame_, at.frameFormat) = a.av_get_sample_fmt("fltp");
    FfmpegApi::Field<int>(frame_, at.frameSampleRate) = int(s_.sampleRate);
    FfmpegApi::Field<uint64_t>(frame_, at.frameChannelLayout) = 3; // front left and right
    if (const int r = a.av_frame_get_buffer(frame_, 0); r < 0) return Failed(CodecRefused, r);
    // Without a container no file is created, and Drain gives the packets to rawPacket.
    if (s_.container == nullptr) return Ok;

    // ReservePart's error is negated to match FFmpeg's sign for system errors.
    if (const int error = ReservePart(s_.fileName, part_)) return Failed(FileFailed, -error);
    const std::string& part = part_.part;
    if (const int r =
            a.avformat_alloc_output_context2(&format_, nullptr, s_.container, part.c_str());
        r < 0)
        return Failed(FileFailed, r);
    stream_ = a.avformat_new_stream(format_, nullptr);
    if (stream_ == nullptr) return Failed(FileFailed, 0);
    // This needs the opened codec, since opening is what fills in its setup data.
    a.avcodec_parameters_from_context(FfmpegApi::Field<void*>(stream_, at.streamCodecpar), codec_);
    // The muxer may replace this time base when the header is written, so Drain reads it back for
    // each packet.
    FfmpegApi::Field<AvRational>(stream_, at.streamTimeBase) = {1, int(s_.sampleRate)};
    if (const int r =
            a.avio_open(&FfmpegApi::Field<void*>(format_, at.formatPb), part.c_str(), kAvioWrite);
        r < 0)
        return Failed(FileFailed, r);
    // Tags have to be in place before the header is written.
    for (const auto& [key, value] : s_.tags)
        a.av_dict_set(&FfmpegApi::Field<void*>(format_, at.formatMetadata), key.c_str(),
                      value.c_str(), 0);
    if (const int r = a.avformat_write_header(format_, nullptr); r < 0)
        return Failed(HeaderFailed, r);
    return Ok;
}

// count is in stereo frames. With a frame size of 1024 and 1000 already filled, 100 more are split
// into 24, which complete and send the frame, and 76 that start the next.
FfmpegStream::Step FfmpegStream::Write(const int16_t* frames, uint32_t count) {
    const FfmpegApi& a = *api_;
    for (uint32_t i = 0; i < count;) {
        if (filled_ == 0) {
            // The encoder may still hold the frame's buffers from the last send.
            if (const int r = a.av_frame_make_writable(frame_); r < 0)
                return Failed(WriteFailed, r);
        }
        // An AVFrame begins with its plane pointers, left then right here. They are fetched after
        // av_frame_make_writable because that call can swap the buffers.
        float* left = FfmpegApi::Field<float*>(frame_, 0);
        float* right = FfmpegApi::Field<float*>(frame_, kPtr);
        const uint32_t n = std::min(count - i, uint32_t(frameSize_ - filled_));
        for (uint32_t k = 0; k < n; ++k) {
            // Scales to -1.0 for -32768 and just below 1.0 for 32767.
            left[filled_ + int(k)] = float(frames[2 * (i + k)]) / 32768.0f;
            right[filled_ + int(k)] = float(frames[2 * (i + k) + 1]) / 32768.0f;
        }
        filled_ += int(n);
        i += n;
        if (filled_ == frameSize_)
            if (const Step step = SendFrame(frameSize_); step != Ok) return step;
    }
    return Ok;
}

FfmpegStream::Step FfmpegStream::SendFrame(int samples) {
    const FfmpegApi& a = *api_;
    FfmpegApi::Field<int>(frame_, a.At.frameNbSamples) = samples;
    // The stamp is the number of samples sent before this frame: 0, 1024, 2048 for full frames of
    // 1024.
    FfmpegApi::Field<int64_t>(frame_, a.At.framePts) = sent_;
    if (const int r = a.avcodec_send_frame(codec_, frame_); r < 0) return Failed(WriteFailed, r);
    sent_ += samples;
    filled_ = 0;
    return Drain();
}

FfmpegStream::Step FfmpegStream::Drain() {
    const FfmpegApi& a = *api_;
    for (;;) {
        const int r = a.avcodec_receive_packet(codec_, packet_);
        // Both codes are normal ends: the encoder wants more input, or the flush is complete.
        if (r == kAgain || r == kEof) return Ok;
        if (r < 0) return Failed(WriteFailed, r);
        if (format_) {
            // Converts sample ticks to the stream's: at 44100 Hz, stamp 44100 becomes 1000 in a
            // stream counting milliseconds.
            a.av_packet_rescale_ts(packet_, AvRational{1, int(s_.sampleRate)},
                                   FfmpegApi::Field<AvRational>(stream_, a.At.streamTimeBase));
            // This call takes over the packet's reference, so only the callback branch has to
            // unref it.
            if (const int w = a.av_interleaved_write_frame(format_, packet_); w < 0)
                return Failed(WriteFailed, w);
        } else {
            // The data is valid only until the unref below, so the callback must be done with it
            // on return.
            const bool ok = s_.rawPacket(FfmpegApi::Field<uint8_t*>(packet_, a.At.packetData),
                                         FfmpegApi::Field<int>(packet_, a.At.packetSize));
            a.av_packet_unref(packet_);
            if (!ok) return Failed(WriteFailed, 0);
        }
    }
}

FfmpegStream::Step FfmpegStream::Finish() {
    const FfmpegApi& a = *api_;
    if (filled_ > 0)
        if (const Step step = SendFrame(filled_); step != Ok) return step;
    // A null frame starts the flush; the encoder takes no further input after it.
    if (const int r = a.avcodec_send_frame(codec_, nullptr); r < 0) return Failed(WriteFailed, r);
    if (const Step step = Drain(); step != Ok) return step;
    if (!format_) return Ok;
    if (const int r = a.av_write_trailer(format_); r < 0) return Failed(WriteFailed, r);
    // Closing flushes buffered bytes, so a late write error still stops the rename.
    if (const int r = a.avio_closep(&FfmpegApi::Field<void*>(format_, a.At.formatPb)); r < 0)
        return Failed(WriteFailed, r);
    if (std::rename(part_.part.c_str(), part_.target.c_str()) != 0)
        return Failed(WriteFailed, -errno);
    finished_ = true;
    return Ok;
}

// Works after any partial Open and can be repeated, because the handles are null and the part name
// is empty afterwards. The file is closed first, as freeing the format context does not do that.
void FfmpegStream::Free() {
    const FfmpegApi& a = *api_;
    if (format_) {
        void*& pb = FfmpegApi::Field<void*>(format_, a.At.formatPb);
        if (pb) a.avio_closep(&pb);
        a.avformat_free_context(format_);
        format_ = nullptr;
    }
    if (!finished_ && !part_.part.empty()) std::remove(part_.part.c_str());
    part_ = {};
    if (packet_) a.av_packet_free(&packet_);
    if (frame_) a.av_frame_free(&frame_);
    if (codec_) a.avcodec_free_context(&codec_);
}

} // namespace tv::engine
