// FFmpeg's codec and format libraries (libavcodec with its libavutil, and libavformat of the
// same major), loaded once per process for the AAC/M4A and WMA outputs and bound by name.
// The few fields the encoders set without an accessor are found at load time from the
// libraries' own option tables (next to the field an option names) or, where no option is
// near, from the layout of the major version that was loaded; a library whose layout cannot
// be confirmed is refused, so that it is never written at a guessed place.
#pragma once
#include "platform/dynamic_library.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tv::engine {

struct AvRational {
    int num, den;
};

// Where the fields without an accessor lie (byte offsets).
struct FfmpegLayout {
    int codecSampleFmt = -1;                   // AVCodecContext
    int frameNbSamples = -1, frameFormat = -1; // AVFrame
    int frameSampleRate = -1, frameChannelLayout = -1, framePts = -1;
    int packetPts = -1, packetData = -1, packetSize = -1; // AVPacket
    int formatPb = -1, formatMetadata = -1;               // AVFormatContext
    int streamTimeBase = -1, streamCodecpar = -1;         // AVStream
};

struct FfmpegApi {
    TDynamicLibrary avcodec, avformat;
    bool HasFormat = false; // libavformat is there: containers and their tags
    unsigned CodecVersion = 0;
    FfmpegLayout At;

    // libavutil (through libavcodec's dependencies)
    void* (*av_frame_alloc)();
    void (*av_frame_free)(void**);
    int (*av_frame_get_buffer)(void*, int);
    int (*av_frame_make_writable)(void*);
    int (*av_opt_set)(void*, const char*, const char*, int);
    int (*av_opt_set_int)(void*, const char*, int64_t, int);
    int (*av_opt_set_q)(void*, const char*, AvRational, int);
    int (*av_opt_get_int)(void*, const char*, int, int64_t*);
    const void* (*av_opt_find)(void*, const char*, const char*, int, int);
    int (*av_get_sample_fmt)(const char*);
    int (*av_dict_set)(void**, const char*, const char*, int);
    int (*av_strerror)(int, char*, size_t);
    void (*av_log_set_level)(int);
    // libavcodec
    unsigned (*avcodec_version)();
    const void* (*avcodec_find_encoder_by_name)(const char*);
    void* (*avcodec_alloc_context3)(const void*);
    void (*avcodec_free_context)(void**);
    int (*avcodec_open2)(void*, const void*, void**);
    int (*avcodec_send_frame)(void*, const void*);
    int (*avcodec_receive_packet)(void*, void*);
    int (*avcodec_parameters_from_context)(void*, const void*);
    const void* (*avcodec_get_class)();
    const void* (*avcodec_get_frame_class)();
    void* (*av_packet_alloc)();
    void (*av_packet_free)(void**);
    void (*av_packet_unref)(void*);
    void (*av_packet_rescale_ts)(void*, AvRational, AvRational);
    // libavformat
    unsigned (*avformat_version)();
    int (*avformat_alloc_output_context2)(void**, const void*, const char*, const char*);
    void (*avformat_free_context)(void*);
    void* (*avformat_new_stream)(void*, const void*);
    int (*avio_open)(void**, const char*, int);
    int (*avio_closep)(void**);
    int (*avformat_write_header)(void*, void**);
    int (*av_interleaved_write_frame)(void*, void*);
    int (*av_write_trailer)(void*);
    const void* (*avformat_get_class)();
    const void* (*av_stream_get_class)();

    static std::shared_ptr<const FfmpegApi> Load(std::string& error);

    // A field of an FFmpeg object at a found offset.
    template <class T> static T& Field(void* object, int offset) {
        return *reinterpret_cast<T*>(static_cast<char*>(object) + offset);
    }
    // FFmpeg's text for an error code.
    std::string ErrorText(int code) const;
};

// The loaded libraries, or null with the reason; loaded once and kept for the run.
std::shared_ptr<const FfmpegApi> FFmpegLibs(std::string* error = nullptr);
// Forgets the libraries so that the next use loads again (tests that hide one).
void UnloadFFmpegLibs();

} // namespace tv::engine
