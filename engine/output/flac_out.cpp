/*
 * Encodes interleaved stereo samples to a FLAC file through libFLAC, whose entry points are bound
 * at run time and shared by the writers. Prepare creates the output, configures the encoder and
 * starts the stream; DoOutput then converts what lies in the caller's buffer, and Done finishes
 * and commits the file. The encoded bytes come back through static callbacks, which find the
 * writer by their client pointer and write to Fout. One of them swaps the library's comment block
 * for the writer's own. A writer closed without Done abandons its output.
 */
#include "engine/output/flac_out.h"

#include "engine/output/encoder_library.h"
#include "engine/output/sample_convert.h"

#include <algorithm>
#include <cstring>

namespace tv::engine {

// The stream-encoder entry points of libFLAC the writer calls; the encoder is opaque here.
struct FlacApi {
    using WriteCB = int (*)(const void*, const uint8_t*, size_t, uint32_t, uint32_t, void*);
    using SeekCB = int (*)(const void*, uint64_t, void*);
    using TellCB = int (*)(const void*, uint64_t*, void*);
    using MetadataCB = void (*)(const void*, const void*, void*);
    // The pointers below lead into this library, so both sit in one object that its users share by
    // shared_ptr.
    TDynamicLibrary lib;
    void* (*encoder_new)();
    void (*encoder_delete)(void*);
    int (*set_verify)(void*, int);
    int (*set_channels)(void*, uint32_t);
    int (*set_bits_per_sample)(void*, uint32_t);
    int (*set_sample_rate)(void*, uint32_t);
    int (*set_compression_level)(void*, uint32_t);
    int (*set_blocksize)(void*, uint32_t);
    int (*set_do_mid_side_stereo)(void*, int);
    int (*set_loose_mid_side_stereo)(void*, int);
    int (*set_max_lpc_order)(void*, uint32_t);
    int (*set_qlp_coeff_precision)(void*, uint32_t);
    int (*set_do_qlp_coeff_prec_search)(void*, int);
    int (*set_do_exhaustive_model_search)(void*, int);
    int (*set_min_residual_partition_order)(void*, uint32_t);
    int (*set_max_residual_partition_order)(void*, uint32_t);
    int (*init_stream)(void*, WriteCB, SeekCB, TellCB, MetadataCB, void*);
    int (*finish)(void*);
    int (*process_interleaved)(void*, const int32_t*, uint32_t);

    // Binds every name first and asks Complete once at the end, so a caller gets either a full
    // table or null with the reason in error, never a table with gaps.
    static std::shared_ptr<const FlacApi> Load(std::string& error) {
        auto api = std::make_shared<FlacApi>();
        if (!OpenEncoderLibrary(EncoderLib::Flac, api->lib, error)) return nullptr;
        EntryPoints e(api->lib);
        e.Bind(api->encoder_new, "FLAC__stream_encoder_new");
        e.Bind(api->encoder_delete, "FLAC__stream_encoder_delete");
        e.Bind(api->set_verify, "FLAC__stream_encoder_set_verify");
        e.Bind(api->set_channels, "FLAC__stream_encoder_set_channels");
        e.Bind(api->set_bits_per_sample, "FLAC__stream_encoder_set_bits_per_sample");
        e.Bind(api->set_sample_rate, "FLAC__stream_encoder_set_sample_rate");
        e.Bind(api->set_compression_level, "FLAC__stream_encoder_set_compression_level");
        e.Bind(api->set_blocksize, "FLAC__stream_encoder_set_blocksize");
        e.Bind(api->set_do_mid_side_stereo, "FLAC__stream_encoder_set_do_mid_side_stereo");
        e.Bind(api->set_loose_mid_side_stereo, "FLAC__stream_encoder_set_loose_mid_side_stereo");
        e.Bind(api->set_max_lpc_order, "FLAC__stream_encoder_set_max_lpc_order");
        e.Bind(api->set_qlp_coeff_precision, "FLAC__stream_encoder_set_qlp_coeff_precision");
        e.Bind(api->set_do_qlp_coeff_prec_search,
               "FLAC__stream_encoder_set_do_qlp_coeff_prec_search");
        e.Bind(api->set_do_exhaustive_model_search,
               "FLAC__stream_encoder_set_do_exhaustive_model_search");
        e.Bind(api->set_min_residual_partition_order,
               "FLAC__stream_encoder_set_min_residual_partition_order");
        e.Bind(api->set_max_residual_partition_order,
               "FLAC__stream_encoder_set_max_residual_partition_order");
        e.Bind(api->init_stream, "FLAC__stream_encoder_init_stream");
        e.Bind(api->finish, "FLAC__stream_encoder_finish");
        e.Bind(api->process_interleaved, "FLAC__stream_encoder_process_interleaved");
        if (!e.Complete()) {
            error = e.Missing();
            return nullptr;
        }
        return api;
    }
};

namespace {

// A function-local static is built on the first call, so nothing is set up before a FLAC writer or
// LoadFLACLib asks for it.
LibraryCache<FlacApi>& Flac() {
    static LibraryCache<FlacApi> cache;
    return cache;
}

// These are libFLAC's own callback status values; the tell callback returns kSeekOk too, as its
// success value is also 0.
constexpr int kWriteOk = 0, kWriteFatal = 1;
constexpr int kSeekOk = 0, kSeekError = 1;
// The block type fills the low seven bits of a metadata block's first byte; the top bit marks the
// last block.
constexpr uint8_t kVorbisCommentBlock = 4;

// Least significant byte first, so 0x0102 becomes 02 01 00 00. Vorbis comments count this way,
// while FLAC's own block length is big-endian.
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// A length-prefixed string of the comment block.
void AddString(std::vector<uint8_t>& out, const std::string& text) {
    // The length counts UTF-8 bytes, not characters, and no terminator follows the text.
    PutLe32(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

bool LoadFLACLib(std::string* error) {
    return Flac().Get(error) != nullptr;
}

void UnloadFLACLib() {
    Flac().Unload();
}

// The header starts with a zero length that is filled in once the body is complete. A 3-byte
// vendor and the single entry "title=A" give 4 + 3 + 4 + 4 + 7 = 22 bytes, so the length bytes
// become 0, 0, 22.
std::vector<uint8_t> BuildCommentsBlock(const TVComments& c, bool last) {
    const std::string* entries[] = {&c.Title,     &c.Artist,    &c.Album,     &c.Date,
                                    &c.Genre,     &c.Track,     &c.Disc,      &c.Reference,
                                    &c.TrackGain, &c.TrackPeak, &c.AlbumGain, &c.AlbumPeak};
    std::vector<uint8_t> block = {uint8_t(kVorbisCommentBlock | (last ? 0x80 : 0)), 0, 0, 0};
    AddString(block, c.Vendor);
    // The count precedes the entries, so it has to use the same test for empty ones as the loop
    // below; otherwise a reader would look for too many or too few strings.
    const auto count = std::count_if(std::begin(entries), std::end(entries),
                                     [](const std::string* e) { return !e->empty(); });
    PutLe32(block, uint32_t(count));
    for (const std::string* e : entries)
        if (!e->empty()) AddString(block, *e);
    // The four header bytes are not part of the length. Only 24 bits are stored, so the body has
    // to stay below 16 MiB.
    const uint32_t length = uint32_t(block.size() - 4);
    block[1] = uint8_t(length >> 16);
    block[2] = uint8_t(length >> 8);
    block[3] = uint8_t(length);
    return block;
}

int32_t FlacSample(const uint8_t* p, int bitsPerSample) {
    switch (bitsPerSample) {
    case 8:
        // 0 becomes -128, 128 becomes 0 and 255 becomes 127.
        return int32_t(p[0]) - 128;
    case 16:
        // The cast to 16 bits brings the sign back: FF FF is 65535 as an int and -1 after it.
        return int16_t(p[0] | p[1] << 8);
    case 24:
        // Shifting up by 8 puts the sample's sign bit into bit 31, and the signed shift back
        // copies it down: 00 00 80 gives -8388608, FF FF FF gives -1.
        return int32_t(uint32_t(p[0] | p[1] << 8 | p[2] << 16) << 8) >> 8;
    // Any other depth is read as a four-byte float. The copy avoids reading a float from an
    // address that may not be aligned for it.
    default: {
        float f;
        std::memcpy(&f, p, 4);
        return FloatTo24(f);
    }
    }
}

// api_ may stay null here; Prepare then tries again and reports the reason.
TFLACOut::TFLACOut(SinkFactory sinks) : api_(Flac().Get()), Fout(std::move(sinks)) {}

TFLACOut::~TFLACOut() {
    Close();
}

bool TFLACOut::Prepare(const std::string& FileName, uint32_t SamplesPerSec, int BitsPerSample,
                       const uint8_t* StereoBuffer, const std::string& TagArtist,
                       const std::string& TagAlbum, const std::string& TagTrack,
                       const std::string& TagCopyright, const std::string& TagGenre,
                       const std::string&) {
    std::string why;
    if (!api_) api_ = Flac().Get(&why);
    if (!api_) {
        FailCreate(FileName, "no FLAC encoder is available (" + why + ")");
        return false;
    }
    // The output must exist before the encoder starts, because init_stream already writes to it.
    if (!Fout.Create(FileName)) {
        FailCreate(FileName, Fout.Error());
        return false;
    }
    // Only the pointer is kept: the caller's buffer must stay in place until the last DoOutput,
    // which reads it from its start on each call.
    Buffer = StereoBuffer;
    FBitsPerSample = BitsPerSample;
    BlockInserted = false;
    const FlacApi& a = *api_;
    FLAC_encoder = a.encoder_new();
    if (FLAC_encoder == nullptr) {
        FailCreate(FileName, "the FLAC encoder cannot be started");
        Close();
        return false;
    }
    // Float samples are encoded as 24-bit integers, matching what FlacSample returns for them.
    const uint32_t bits = BitsPerSample == 32 ? 24 : uint32_t(BitsPerSample);
    // libFLAC accepts settings only before init_stream, so all of them are made here.
    a.set_verify(FLAC_encoder, FVerify);
    a.set_channels(FLAC_encoder, 2);
    a.set_bits_per_sample(FLAC_encoder, bits);
    a.set_sample_rate(FLAC_encoder, SamplesPerSec);
    a.set_do_mid_side_stereo(FLAC_encoder, FEnableMidSideStereo);
    a.set_loose_mid_side_stereo(FLAC_encoder, FEnableLooseMidSideStereo);
    // 0 leaves the choice of the block size to the library.
    a.set_blocksize(FLAC_encoder, 0);
    if (FCompressionLevel < 0) {
        uint32_t precision = FQLPCoeffPrecision;
        // Keeps precision plus sample bits at 31 or less: 12 with 24 bits makes 36, so it drops to
        // 7, while 15 with 16 bits stays. A precision of 0 passes through and lets the library
        // choose.
        if (precision + bits >= 32) precision = 31 - bits;
        a.set_max_lpc_order(FLAC_encoder, FMaxLPCOrder);
        a.set_qlp_coeff_precision(FLAC_encoder, precision);
        a.set_do_qlp_coeff_prec_search(FLAC_encoder, FQLPCoeffPrecisionSearch);
        a.set_min_residual_partition_order(FLAC_encoder, FMinResidualPartitionOrder);
        a.set_max_residual_partition_order(FLAC_encoder, FMaxResidualPartitionOrder);
        a.set_do_exhaustive_model_search(FLAC_encoder, FBestModelSearch);
    } else {
        // A level is a preset of libFLAC that sets the mid/side options as well, so it replaces
        // the two given above.
        a.set_compression_level(FLAC_encoder, uint32_t(FCompressionLevel));
    }

    // Every file has its own comments: none is carried over from an earlier file.
    comments_ = {};
    comments_.Vendor = "comment=Made with Tonvale2";
    comments_.Date = "date=" + std::to_string(CurrentYear());
    comments_.Title = "title=" + FileTitle(FileName);
    // Pairs each comment with its key and the argument it comes from. An empty argument leaves the
    // comment empty, and BuildCommentsBlock then skips it.
    const std::pair<std::string*, std::pair<const char*, const std::string*>> given[] = {
        {&comments_.Artist, {"artist=", &TagArtist}},
        {&comments_.Album, {"album=", &TagAlbum}},
        {&comments_.Track, {"track=", &TagTrack}},
        {&comments_.Genre, {"genre=", &TagGenre}},
        {&comments_.Reference, {"reference=", &TagCopyright}}};
    for (const auto& [entry, tag] : given)
        if (!tag.second->empty()) *entry = tag.first + *tag.second;

    // The library writes the stream mark and its metadata blocks during this call, so Fout,
    // comments_ and BlockInserted must be ready by now.
    if (a.init_stream(FLAC_encoder, EncWriteCBFunc, EncSeekCBFunc, EncTellCBFunc, EncMetadataCBFunc,
                      this) != 0) {
        // A failed write inside the callback has already recorded its own reason, which the
        // general message must not replace.
        if (!Failed())
            FailCreate(FileName, "the FLAC encoder refuses " + std::to_string(bits) + " bits at " +
                                     std::to_string(SamplesPerSec) + " Hz");
        Close();
        return false;
    }
    return !Failed();
}

int TFLACOut::EncWriteCBFunc(const void*, const uint8_t* buffer, size_t bytes, uint32_t, uint32_t,
                             void* client) {
    auto& self = *static_cast<TFLACOut*>(client);
    // libFLAC passes each metadata block in a write of its own, so the first byte is the block
    // header. The stream mark starts with 'f' and the stream information has type 0, so neither
    // matches. BlockInserted ends the test after the first hit, since later audio data could hold
    // the same byte.
    if (!self.BlockInserted && bytes > 0 && (buffer[0] & 0x7F) == kVorbisCommentBlock) {
        // Our comments stand in for the library's own block, which keeps its last-block flag.
        self.BlockInserted = true;
        const std::vector<uint8_t> block = BuildCommentsBlock(self.comments_, buffer[0] & 0x80);
        buffer = block.data();
        bytes = block.size();
        // The replacement block lives only in this branch, so it has to be written before the
        // branch ends.
        if (self.Fout.Write(buffer, bytes)) return kWriteOk;
    } else if (self.Fout.Write(buffer, bytes)) {
        return kWriteOk;
    }
    // The reason is recorded before the fatal status makes the library stop.
    self.FailWrite(self.Fout.Name(), self.Fout.Error());
    return kWriteFatal;
}

int TFLACOut::EncSeekCBFunc(const void*, uint64_t offset, void* client) {
    auto& self = *static_cast<TFLACOut*>(client);
    // Once the output has failed, the library is told so instead of being sent back to rewrite the
    // header.
    if (self.Fout.Failed()) return kSeekError;
    self.Fout.Seek(offset);
    return kSeekOk;
}

// Reports the real position in the output, so the offsets the library notes stay right although
// our comment block differs in size from its own.
int TFLACOut::EncTellCBFunc(const void*, uint64_t* offset, void* client) {
    *offset = static_cast<TFLACOut*>(client)->Fout.Tell();
    return kSeekOk;
}

void TFLACOut::DoOutput(uint32_t Len) {
    if (Len == 0 || FLAC_encoder == nullptr || Failed()) return;
    const int bytesPer = FBitsPerSample / 8;
    // n counts single samples of both channels: 4096 bytes at 16 bits are 2048 samples, or 1024
    // stereo frames.
    const uint32_t n = Len / uint32_t(bytesPer);
    // The buffer only grows, so blocks of equal size reuse it; n, not its size, tells how much is
    // valid.
    if (samples_.size() < n) samples_.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        samples_[i] = FlacSample(Buffer + size_t(i) * bytesPer, FBitsPerSample);
    // The library counts samples per channel, hence n / 2.
    if (!api_->process_interleaved(FLAC_encoder, samples_.data(), n / 2) && !Failed())
        FailWrite(Fout.Name(), "the FLAC encoder failed");
}

// Returns false without an encoder, which is also the case on a second call, as Close clears it.
bool TFLACOut::Done() {
    if (FLAC_encoder == nullptr) return false;
    // The library seeks back through the callbacks to complete the stream information.
    if (!api_->finish(FLAC_encoder) && !Failed()) FailWrite(Fout.Name(), "the FLAC encoder failed");
    // Commit has to wait for finish, which still writes the last samples and the header, and has
    // to precede Close, which abandons the output.
    if (!Failed() && !Fout.Commit()) FailWrite(Fout.Name(), Fout.Error());
    Close();
    return !Failed();
}

// Serves the destructor, Done and the failures in Prepare, and may run repeatedly. The encoder
// goes before the output because its callbacks use Fout.
void TFLACOut::Close() {
    if (FLAC_encoder != nullptr) api_->encoder_delete(FLAC_encoder);
    FLAC_encoder = nullptr;
    Fout.Abandon();
    samples_ = {};
}

} // namespace tv::engine
