#include "engine/output/ffmpeg_libraries.h"

#include "engine/output/encoder_library.h"

#include <climits>
#include <vector>

namespace tv::engine {

namespace {

// The head of an option record: its name, help text and the offset of its field.
struct AvOptionHead {
    const char* name;
    const char* help;
    int offset;
};

constexpr int kPtr = int(sizeof(void*));
constexpr int kLogError = 16;
constexpr int64_t kNoPts = INT64_MIN;

// The offset of an option's field in the objects of a class, -1 when the class lacks it.
int OptionOffset(const FfmpegApi& a, const void* cls, const char* name) {
    if (cls == nullptr) return -1;
    const void* object = &cls; // an object whose first field is its class
    auto* o = static_cast<const AvOptionHead*>(
        a.av_opt_find(const_cast<void*>(object), name, nullptr, 0, 0));
    return o ? o->offset : -1;
}

bool FindCodecLayout(const FfmpegApi& a, FfmpegLayout& at) {
    const void* codec = a.avcodec_get_class();
    const int frameSize = OptionOffset(a, codec, "frame_size");
    // The sample format is the field before the frame size in every layout since major 59.
    at.codecSampleFmt = frameSize > 0 ? frameSize - 4 : -1;
    const void* frame = a.avcodec_get_frame_class ? a.avcodec_get_frame_class() : nullptr;
    at.frameFormat = OptionOffset(a, frame, "format");
    at.frameNbSamples = at.frameFormat > 0 ? at.frameFormat - 4 : -1;
    at.frameSampleRate = OptionOffset(a, frame, "sample_rate");
    at.frameChannelLayout = OptionOffset(a, frame, "channel_layout");
    const int aspect = OptionOffset(a, frame, "sample_aspect_ratio");
    at.framePts = aspect > 0 ? aspect + 8 : -1;
    // A packet starts with its buffer reference, the two time stamps, data and size.
    at.packetPts = kPtr;
    at.packetData = kPtr + 16;
    at.packetSize = 2 * kPtr + 16;
    return at.codecSampleFmt > 0 && at.frameFormat > 0 && at.frameSampleRate > 0 &&
           at.frameChannelLayout > 0 && at.framePts > 0 && OptionOffset(a, codec, "ar") >= 0 &&
           OptionOffset(a, codec, "b") >= 0 && OptionOffset(a, codec, "time_base") >= 0 &&
           OptionOffset(a, codec, "flags") >= 0;
}

bool FindFormatLayout(const FfmpegApi& a, FfmpegLayout& at) {
    const int realtime = OptionOffset(a, a.avformat_get_class(), "start_time_realtime");
    at.formatPb = 4 * kPtr;
    at.formatMetadata = realtime > 0 ? realtime - kPtr : -1;
    const int disposition = OptionOffset(a, a.av_stream_get_class(), "disposition");
    at.streamTimeBase = disposition > 0 ? disposition - 32 : -1;
    if (disposition == 3 * kPtr + 40) {
        at.streamCodecpar = kPtr + 8; // class, index, id, then the parameters (major 60 on)
    } else if (disposition == kPtr + 40 && a.CodecVersion >> 16 == 59) {
        at.streamCodecpar = kPtr == 8 ? 208 : 168; // after the attached picture (major 59)
    }
    return at.formatMetadata > 0 && at.streamTimeBase > 0 && at.streamCodecpar > 0;
}

// Fresh objects hold their documented defaults where the layout says they are.
bool LayoutHolds(const FfmpegApi& a) {
    const FfmpegLayout& at = a.At;
    bool ok = true;
    void* frame = a.av_frame_alloc();
    ok = ok && frame && FfmpegApi::Field<int>(frame, at.frameFormat) == -1 &&
         FfmpegApi::Field<int64_t>(frame, at.framePts) == kNoPts &&
         FfmpegApi::Field<int>(frame, at.frameNbSamples) == 0;
    a.av_frame_free(&frame);
    void* packet = a.av_packet_alloc();
    ok = ok && packet && FfmpegApi::Field<int64_t>(packet, at.packetPts) == kNoPts &&
         FfmpegApi::Field<int64_t>(packet, at.packetPts + 8) == kNoPts &&
         FfmpegApi::Field<void*>(packet, at.packetData) == nullptr &&
         FfmpegApi::Field<int>(packet, at.packetSize) == 0;
    a.av_packet_free(&packet);
    void* codec = a.avcodec_alloc_context3(nullptr);
    ok = ok && codec && FfmpegApi::Field<int>(codec, at.codecSampleFmt) == -1;
    a.avcodec_free_context(&codec);
    if (!ok || !a.HasFormat) return ok;
    void* format = nullptr;
    a.avformat_alloc_output_context2(&format, nullptr, "asf", "probe.wma");
    void* stream = format ? a.avformat_new_stream(format, nullptr) : nullptr;
    ok = stream && FfmpegApi::Field<void*>(format, at.formatPb) == nullptr &&
         FfmpegApi::Field<void*>(format, at.formatMetadata) == nullptr &&
         FfmpegApi::Field<AvRational>(stream, at.streamTimeBase).den == 0;
    void* parameters = ok ? FfmpegApi::Field<void*>(stream, at.streamCodecpar) : nullptr;
    ok = ok && parameters && FfmpegApi::Field<int>(parameters, 0) == -1; // media type unknown
    if (format) a.avformat_free_context(format);
    return ok;
}

// FFmpeg's libraries, once loaded, stay mapped for the run: libraries they pull in keep state
// from their start-up that an unload would strand. A reload (tests hiding a library) binds
// them again.
void KeepLoaded(const TDynamicLibrary& lib) {
    // Never closed, not even at exit; loads run one at a time.
    static std::vector<TDynamicLibrary*>& kept = *new std::vector<TDynamicLibrary*>;
    if (!lib.IsOpen()) return;
    kept.push_back(new TDynamicLibrary);
    kept.back()->Open(lib.Path());
}

LibraryCache<FfmpegApi>& Ffmpeg() {
    static LibraryCache<FfmpegApi> cache;
    return cache;
}

} // namespace

std::shared_ptr<const FfmpegApi> FfmpegApi::Load(std::string& error) {
    auto api = std::make_shared<FfmpegApi>();
    FfmpegApi& a = *api;
    if (!OpenEncoderLibrary(EncoderLib::AvCodec, a.avcodec, error)) return nullptr;
    EntryPoints c(a.avcodec); // libavutil's entry points come through libavcodec
    c.Bind(a.av_frame_alloc, "av_frame_alloc");
    c.Bind(a.av_frame_free, "av_frame_free");
    c.Bind(a.av_frame_get_buffer, "av_frame_get_buffer");
    c.Bind(a.av_frame_make_writable, "av_frame_make_writable");
    c.Bind(a.av_opt_set, "av_opt_set");
    c.Bind(a.av_opt_set_int, "av_opt_set_int");
    c.Bind(a.av_opt_set_q, "av_opt_set_q");
    c.Bind(a.av_opt_get_int, "av_opt_get_int");
    c.Bind(a.av_opt_find, "av_opt_find");
    c.Bind(a.av_get_sample_fmt, "av_get_sample_fmt");
    c.Bind(a.av_dict_set, "av_dict_set");
    c.Bind(a.av_strerror, "av_strerror");
    c.Bind(a.av_log_set_level, "av_log_set_level");
    c.Bind(a.avcodec_version, "avcodec_version");
    c.Bind(a.avcodec_find_encoder_by_name, "avcodec_find_encoder_by_name");
    c.Bind(a.avcodec_alloc_context3, "avcodec_alloc_context3");
    c.Bind(a.avcodec_free_context, "avcodec_free_context");
    c.Bind(a.avcodec_open2, "avcodec_open2");
    c.Bind(a.avcodec_send_frame, "avcodec_send_frame");
    c.Bind(a.avcodec_receive_packet, "avcodec_receive_packet");
    c.Bind(a.avcodec_parameters_from_context, "avcodec_parameters_from_context");
    c.Bind(a.avcodec_get_class, "avcodec_get_class");
    c.Bind(a.av_packet_alloc, "av_packet_alloc");
    c.Bind(a.av_packet_free, "av_packet_free");
    c.Bind(a.av_packet_unref, "av_packet_unref");
    c.Bind(a.av_packet_rescale_ts, "av_packet_rescale_ts");
    if (!c.Complete()) {
        error = c.Missing();
        return nullptr;
    }
    a.avcodec_get_frame_class =
        a.avcodec.Function<decltype(a.avcodec_get_frame_class)>("avcodec_get_frame_class");
    a.CodecVersion = a.avcodec_version();
    a.av_log_set_level(kLogError);
    if (!FindCodecLayout(a, a.At)) {
        error = a.avcodec.Path() + ": this version of FFmpeg is not supported";
        return nullptr;
    }

    // libavformat of the same major version, when there is one.
    for (const std::string& name : EncoderLibraryNames(EncoderLib::AvFormat)) {
        if (!a.avformat.Open(name)) continue;
        EntryPoints f(a.avformat);
        f.Bind(a.avformat_version, "avformat_version");
        f.Bind(a.avformat_alloc_output_context2, "avformat_alloc_output_context2");
        f.Bind(a.avformat_free_context, "avformat_free_context");
        f.Bind(a.avformat_new_stream, "avformat_new_stream");
        f.Bind(a.avio_open, "avio_open");
        f.Bind(a.avio_closep, "avio_closep");
        f.Bind(a.avformat_write_header, "avformat_write_header");
        f.Bind(a.av_interleaved_write_frame, "av_interleaved_write_frame");
        f.Bind(a.av_write_trailer, "av_write_trailer");
        f.Bind(a.avformat_get_class, "avformat_get_class");
        f.Bind(a.av_stream_get_class, "av_stream_get_class");
        if (f.Complete() && a.avformat_version() >> 16 == a.CodecVersion >> 16 &&
            FindFormatLayout(a, a.At)) {
            a.HasFormat = true;
            break;
        }
        a.avformat.Close();
    }
    KeepLoaded(a.avcodec);
    KeepLoaded(a.avformat);
    if (!LayoutHolds(a)) {
        error = a.avcodec.Path() + ": this version of FFmpeg is not supported";
        return nullptr;
    }
    return api;
}

std::string FfmpegApi::ErrorText(int code) const {
    char text[128] = {};
    if (av_strerror(code, text, sizeof text) < 0) return "error " + std::to_string(code);
    return text;
}

std::shared_ptr<const FfmpegApi> FFmpegLibs(std::string* error) {
    return Ffmpeg().Get(error);
}

void UnloadFFmpegLibs() {
    Ffmpeg().Unload();
}

} // namespace tv::engine
