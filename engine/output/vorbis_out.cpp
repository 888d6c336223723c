/*
 * Encodes 16-bit stereo blocks to an Ogg Vorbis file through libraries loaded at run time. Prepare
 * opens the file, sets up the encoder and writes the header pages; DoOutput then encodes what the
 * caller has put into the shared sample buffer, and Done ends the stream and commits the file.
 * Samples become packets, packets are gathered into pages, and WritePages moves the pages to the
 * file. The library state exists from Prepare until Clear, and its absence makes DoOutput and Done
 * return at once.
 */
#include "engine/output/vorbis_out.h"

#include "engine/output/encoder_library.h"

#include <cstring>

namespace tv::engine {

namespace {

// A page as libogg hands it out: header and body to be written one after the other.
struct OggPage {
    // libogg fills this record through a pointer, so the order and types of the fields must match
    // its ogg_page. The pointers lead into the stream's own buffers, so a page has to be written
    // before the stream is used again.
    unsigned char* header;
    long header_len;
    unsigned char* body;
    long body_len;
};

// Room for the libraries' own state records, which the encoder only passes back to them.
using Opaque1K = unsigned char[1024];
using Opaque256 = unsigned char[256];

} // namespace

// The encoder's library state, kept in one place that outlives every call into the libraries.
struct VorbisStreamState {
    // Each array must be at least as large as the library's record on the platform built for. The
    // libraries keep pointers from one record to another, so the whole struct must stay at one
    // address once it is initialised.
    alignas(16) Opaque1K os;  // ogg_stream_state
    alignas(16) Opaque256 vi; // vorbis_info
    alignas(16) Opaque256 vc; // vorbis_comment
    alignas(16) Opaque1K vd;  // vorbis_dsp_state
    alignas(16) Opaque1K vb;  // vorbis_block
    alignas(16) Opaque256 op; // ogg_packet
    alignas(16) Opaque256 header[3];
    OggPage og{};
    // Each flag is set once its init call has been made, so Clear undoes just the steps that
    // Prepare reached.
    bool info = false, comment = false, dsp = false, block = false, stream = false;
};

// The entry points of libogg, libvorbis and libvorbisenc the writer calls.
struct OggApi {
    // The pointers below lead into these libraries and can be called only while this object keeps
    // them open. Writers therefore share ownership of it.
    TDynamicLibrary ogg, vorbis, vorbisenc;
    // These signatures are written out by hand and bound by name, so a parameter that differs from
    // the library's would not be noticed when compiling or loading.
    int (*ogg_stream_init)(void*, int);
    int (*ogg_stream_clear)(void*);
    int (*ogg_page_eos)(const OggPage*);
    int (*ogg_stream_packetin)(void*, void*);
    int (*ogg_stream_pageout)(void*, OggPage*);
    int (*ogg_stream_flush)(void*, OggPage*);
    void (*vorbis_info_init)(void*);
    void (*vorbis_info_clear)(void*);
    void (*vorbis_comment_init)(void*);
    void (*vorbis_comment_add_tag)(void*, const char*, const char*);
    void (*vorbis_comment_clear)(void*);
    int (*vorbis_block_init)(void*, void*);
    int (*vorbis_block_clear)(void*);
    void (*vorbis_dsp_clear)(void*);
    int (*vorbis_analysis_init)(void*, void*);
    int (*vorbis_analysis_headerout)(void*, void*, void*, void*, void*);
    float** (*vorbis_analysis_buffer)(void*, int);
    int (*vorbis_analysis_wrote)(void*, int);
    int (*vorbis_analysis_blockout)(void*, void*);
    int (*vorbis_analysis)(void*, void*);
    int (*vorbis_bitrate_addblock)(void*);
    int (*vorbis_bitrate_flushpacket)(void*, void*);
    int (*vorbis_encode_init)(void*, long, long, long, long, long);
    int (*vorbis_encode_setup_vbr)(void*, long, long, float);
    int (*vorbis_encode_setup_init)(void*);

    static std::shared_ptr<const OggApi> Load(std::string& error) {
        auto api = std::make_shared<OggApi>();
        // libvorbis builds on libogg, and libvorbisenc on libvorbis, hence this order. The first
        // failure stops the chain and leaves its message in error.
        if (!OpenEncoderLibrary(EncoderLib::Ogg, api->ogg, error) ||
            !OpenEncoderLibrary(EncoderLib::Vorbis, api->vorbis, error) ||
            !OpenEncoderLibrary(EncoderLib::VorbisEnc, api->vorbisenc, error))
            return nullptr;
        EntryPoints o(api->ogg);
        o.Bind(api->ogg_stream_init, "ogg_stream_init");
        o.Bind(api->ogg_stream_clear, "ogg_stream_clear");
        o.Bind(api->ogg_page_eos, "ogg_page_eos");
        o.Bind(api->ogg_stream_packetin, "ogg_stream_packetin");
        o.Bind(api->ogg_stream_pageout, "ogg_stream_pageout");
        o.Bind(api->ogg_stream_flush, "ogg_stream_flush");
        EntryPoints v(api->vorbis);
        v.Bind(api->vorbis_info_init, "vorbis_info_init");
        v.Bind(api->vorbis_info_clear, "vorbis_info_clear");
        v.Bind(api->vorbis_comment_init, "vorbis_comment_init");
        v.Bind(api->vorbis_comment_add_tag, "vorbis_comment_add_tag");
        v.Bind(api->vorbis_comment_clear, "vorbis_comment_clear");
        v.Bind(api->vorbis_block_init, "vorbis_block_init");
        v.Bind(api->vorbis_block_clear, "vorbis_block_clear");
        v.Bind(api->vorbis_dsp_clear, "vorbis_dsp_clear");
        v.Bind(api->vorbis_analysis_init, "vorbis_analysis_init");
        v.Bind(api->vorbis_analysis_headerout, "vorbis_analysis_headerout");
        v.Bind(api->vorbis_analysis_buffer, "vorbis_analysis_buffer");
        v.Bind(api->vorbis_analysis_wrote, "vorbis_analysis_wrote");
        v.Bind(api->vorbis_analysis_blockout, "vorbis_analysis_blockout");
        v.Bind(api->vorbis_analysis, "vorbis_analysis");
        v.Bind(api->vorbis_bitrate_addblock, "vorbis_bitrate_addblock");
        v.Bind(api->vorbis_bitrate_flushpacket, "vorbis_bitrate_flushpacket");
        EntryPoints e(api->vorbisenc);
        e.Bind(api->vorbis_encode_init, "vorbis_encode_init");
        e.Bind(api->vorbis_encode_setup_vbr, "vorbis_encode_setup_vbr");
        e.Bind(api->vorbis_encode_setup_init, "vorbis_encode_setup_init");
        // Completeness is checked after all the binding, and a table with a gap is dropped, so
        // callers need not test single pointers.
        for (const EntryPoints* p : {&o, &v, &e})
            if (!p->Complete()) {
                error = p->Missing();
                return nullptr;
            }
        return api;
    }
};

namespace {

LibraryCache<OggApi>& OggLibs() {
    static LibraryCache<OggApi> cache;
    return cache;
}

} // namespace

bool LoadOggLibs(std::string* error) {
    return OggLibs().Get(error) != nullptr;
}

// A writer that already holds the table keeps its own reference to it.
void UnloadOggLibs() {
    OggLibs().Unload();
}

VorbisEncoding ChooseVorbisEncoding(int aBitrate, int Compression) {
    VorbisEncoding e;
    // A compression index above 0 overrides the bit rate: (192, 3) gives quality 0.6, while (192,
    // 0) keeps the rate and gives 192000 bit/s.
    if (Compression > 0) aBitrate = -1;
    if (aBitrate == -1) {
        static constexpr float kQuality[] = {0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 0.9f};
        // The range is tested before the table is indexed. Without a bit rate, index 0 gives 0.1,
        // while -1 or 9 gives 0.4, the same as index 2.
        e.Quality = Compression >= 0 && Compression <= 5 ? kQuality[Compression] : 0.4f;
        return e;
    }
    e.QualityMode = false;
    e.NominalBitrate = long(aBitrate) * 1000;
    return e;
}

// A failed load is not reported here: NoLibs() shows it, and Prepare tries again and gives the
// reason.
TVorbisOut::TVorbisOut(SinkFactory sinks) : api_(OggLibs().Get()), Fout(std::move(sinks)) {}

// A writer destroyed before Done gives up its unfinished file here.
TVorbisOut::~TVorbisOut() {
    Clear();
}

bool TVorbisOut::Prepare(const std::string& FileName, int aBitrate, uint32_t SamplesPerSec,
                         const int16_t* StereoBuffer, int Compression, const std::string& TagArtist,
                         const std::string& TagAlbum, const std::string& TagTrack,
                         const std::string& TagCopyright, const std::string& TagGenre) {
    // Only the pointer is kept. The caller must keep the samples alive and refill the same memory
    // before each DoOutput.
    Buffer = StereoBuffer;
    std::string why;
    if (!api_) api_ = OggLibs().Get(&why);
    if (!api_) {
        FailCreate(FileName, "no Ogg Vorbis encoder is available (" + why + ")");
        return false;
    }
    // The file is created before the encoder is set up, so the failures further down go through
    // Clear, which abandons it.
    if (!Fout.Create(FileName)) {
        FailCreate(FileName, Fout.Error());
        return false;
    }
    const OggApi& a = *api_;
    st_ = std::make_unique<VorbisStreamState>();
    VorbisStreamState& s = *st_;
    a.vorbis_info_init(s.vi);
    s.info = true;
    encoding_ = ChooseVorbisEncoding(aBitrate, Compression);
    const int setup =
        encoding_.QualityMode
            ? a.vorbis_encode_setup_vbr(s.vi, 2, long(SamplesPerSec), encoding_.Quality)
            : a.vorbis_encode_init(s.vi, 2, long(SamplesPerSec), FDesiredMaximumBitrate,
                                   encoding_.NominalBitrate, FMinimumBitrate);
    // vorbis_encode_setup_vbr is only the first half of the set-up and needs
    // vorbis_encode_setup_init after it; vorbis_encode_init does both at once. The second call is
    // skipped when the first has failed.
    if (setup != 0 || (encoding_.QualityMode && a.vorbis_encode_setup_init(s.vi) != 0)) {
        FailCreate(
            FileName,
            "the Ogg Vorbis encoder refuses " + std::to_string(SamplesPerSec) + " Hz" +
                (encoding_.QualityMode ? "" : " at " + std::to_string(aBitrate) + " kbit/s"));
        Clear();
        return false;
    }

    a.vorbis_comment_init(s.vc);
    s.comment = true;
    a.vorbis_comment_add_tag(s.vc, "Comment", "Made with Tonvale2");
    a.vorbis_comment_add_tag(s.vc, "Year", std::to_string(CurrentYear()).c_str());
    a.vorbis_comment_add_tag(s.vc, "Title", FileTitle(FileName).c_str());
    const std::pair<const char*, const std::string*> tags[] = {{"Artist", &TagArtist},
                                                               {"Album", &TagAlbum},
                                                               {"Track", &TagTrack},
                                                               {"Copyright", &TagCopyright},
                                                               {"Genre", &TagGenre}};
    // Empty tags are left out, so no blank comments appear in the file.
    for (const auto& [name, value] : tags)
        if (!value->empty()) a.vorbis_comment_add_tag(s.vc, name, value->c_str());

    // The order is fixed: the analysis state is built from the finished info record, and the block
    // belongs to that analysis state.
    a.vorbis_analysis_init(s.vd, s.vi);
    s.dsp = true;
    a.vorbis_block_init(s.vd, s.vb);
    s.block = true;
    a.ogg_stream_init(s.os, 0);
    s.stream = true;
    a.vorbis_analysis_headerout(s.vd, s.vc, s.header[0], s.header[1], s.header[2]);
    // The three packets are the identification, comment and set-up headers, and a decoder expects
    // them in this order.
    for (auto& packet : s.header)
        a.ogg_stream_packetin(s.os, packet);
    // The headers stand on pages of their own before the audio.
    if (!WritePages(true)) {
        Clear();
        return false;
    }
    return true;
}

// With flush, libogg also gives out a page that is not yet full; without it, packets wait until a
// page is worth writing. Flushing after each block would work but add page headers to the file.
// The loop ends when no page is left or the writer has failed.
bool TVorbisOut::WritePages(bool flush) {
    const OggApi& a = *api_;
    VorbisStreamState& s = *st_;
    while (!Failed()) {
        const int got = flush ? a.ogg_stream_flush(s.os, &s.og) : a.ogg_stream_pageout(s.os, &s.og);
        if (got == 0) break;
        if (!Fout.Write(s.og.header, size_t(s.og.header_len)) ||
            !Fout.Write(s.og.body, size_t(s.og.body_len)))
            FailWrite(Fout.Name(), Fout.Error());
        // The page that carries the end mark closes the stream: DoOutput then ignores further
        // blocks, and Done does not end it a second time.
        if (a.ogg_page_eos(&s.og)) eos_ = true;
    }
    return !Failed();
}

void TVorbisOut::DoOutput(uint32_t Len) {
    if (!st_ || eos_ || Failed()) return;
    const OggApi& a = *api_;
    VorbisStreamState& s = *st_;
    // A frame is two 16-bit samples, 4 bytes, so 4096 bytes make 1024 frames.
    const int frames = int(Len / 4);
    if (frames > 0) {
        // The library lends this buffer for one block, with a separate array for each channel, so
        // it is asked for anew each time.
        float** pcm = a.vorbis_analysis_buffer(s.vd, frames);
        for (int i = 0; i < frames; ++i) {
            // Dividing by 32768 keeps the range within -1.0 to just under 1.0: -32768 becomes -1.0
            // and 16384 becomes 0.5.
            pcm[0][i] = float(Buffer[2 * i]) / 32768.0f;
            pcm[1][i] = float(Buffer[2 * i + 1]) / 32768.0f;
        }
    }
    a.vorbis_analysis_wrote(s.vd, frames); // 0 frames end the stream
    // The encoder cuts its own block sizes, so one call here may give no block or several.
    while (a.vorbis_analysis_blockout(s.vd, s.vb) == 1) {
        // No packet is asked for here, because the packets come from the bit-rate manager, which
        // takes the block next.
        a.vorbis_analysis(s.vb, nullptr);
        a.vorbis_bitrate_addblock(s.vb);
        // Every packet the bit-rate manager holds goes out, and every page that is full.
        while (a.vorbis_bitrate_flushpacket(s.vd, s.op) == 1) {
            a.ogg_stream_packetin(s.os, s.op);
            if (!WritePages(false)) return;
        }
    }
}

// Returns false when there is no open stream, as after a failed Prepare or a second call.
bool TVorbisOut::Done() {
    if (!st_) return false;
    // Zero frames tell the encoder that no more samples come, so it gives out what it still holds
    // and marks the last packet.
    if (!eos_) DoOutput(0);
    if (!Failed()) WritePages(true); // whatever the last page did not take
    // The file is committed only when no earlier step has failed; otherwise Clear abandons it.
    if (!Failed() && !Fout.Commit()) FailWrite(Fout.Name(), Fout.Error());
    Clear();
    return !Failed();
}

// Releases the records in the reverse order of their set-up, since the later ones refer to the
// earlier. A second call finds no state and only repeats Abandon.
void TVorbisOut::Clear() {
    if (st_) {
        const OggApi& a = *api_;
        VorbisStreamState& s = *st_;
        if (s.stream) a.ogg_stream_clear(s.os);
        if (s.block) a.vorbis_block_clear(s.vb);
        if (s.dsp) a.vorbis_dsp_clear(s.vd);
        if (s.comment) a.vorbis_comment_clear(s.vc);
        if (s.info) a.vorbis_info_clear(s.vi);
        st_.reset();
    }
    // Done comes here after a successful Commit as well, so Abandon has to leave a committed file
    // in place.
    Fout.Abandon();
}

} // namespace tv::engine
