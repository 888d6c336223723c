/*
 * Maps a render's job to the output class of its format, prepares it and returns it through the
 * common base pointer, or null with the error text. An encoded format goes to the job's own opener
 * when it has one, otherwise to the encoders of this process. The other functions answer, per
 * format, how a block's length is counted and whether its encoder can be used, and release
 * libraries after a render.
 */
#include "engine/output/encoder_outputs.h"

#include "engine/output/flac_out.h"
#include "engine/output/mac_out.h"
#include "engine/output/mp3_out.h"
#include "engine/output/mp4_out.h"
#include "engine/output/render_files.h"
#include "engine/output/vorbis_out.h"
#include "engine/output/wav_out.h"
#include "engine/output/wma_out.h"

namespace tv::engine {

namespace {

// The text is copied before returning because the failed output, which owns it, is destroyed on
// the way out. On success ownership moves to the caller as the base type.
template <class T>
std::unique_ptr<TEncoderOut> Opened(std::unique_ptr<T> out, bool ok, std::string& error) {
    if (ok) return out;
    error = out->Error();
    return nullptr;
}

// The bits of a depth's samples as FLAC and APE take them (32: the float depth).
int BitsOfDepth(int depth) {
    // A depth that is neither float nor 24-bit counts as 16.
    return depth == wdFloat ? 32 : depth == wdPcm24 ? 24 : 16;
}

} // namespace

std::unique_ptr<TEncoderOut> OpenOutputFile(const OutputFileJob& job, std::string& error) {
    // WAV is written here even when an opener is set. An opener that wants the local encoders must
    // call OpenOutputHere, as calling OpenOutputFile with the same job would lead straight back to
    // it.
    if (job.Format != ofWav && job.Encoders) return job.Encoders(job, error);
    return OpenOutputHere(job, error);
}

std::unique_ptr<TEncoderOut> OpenOutputHere(const OutputFileJob& job, std::string& error) {
    const TXXXTags& t = job.Tags;
    switch (job.Format) {
    case ofMp3: {
        auto out = std::make_unique<TMP3Out>(job.Sinks);
        TXXXTags tags = t;
        // The job is const, so the ISRC is blanked in a copy; AddIsrc has no effect on MP3, as the
        // WMA case alone reads it.
        tags.TagISRC.clear();
        // BitDepth is not passed on: for MP3, Ogg, WMA and M4A the block is taken as 16-bit
        // samples, so the buffer must hold those.
        const bool ok = out->Prepare(job.FileName, job.BitRate, job.Quality, job.SamplesPerSec,
                                     reinterpret_cast<const int16_t*>(job.Buffer), &tags);
        return Opened(std::move(out), ok, error);
    }
    case ofOgg: {
        auto out = std::make_unique<TVorbisOut>(job.Sinks);
        const bool ok =
            out->Prepare(job.FileName, job.BitRate, job.SamplesPerSec,
                         reinterpret_cast<const int16_t*>(job.Buffer), job.Quality, t.TagArtist,
                         t.TagAlbum, t.TagTrack, t.TagCopyright, t.TagGenre);
        return Opened(std::move(out), ok, error);
    }
    case ofFlac: {
        auto out = std::make_unique<TFLACOut>(job.Sinks);
        const bool ok = out->Prepare(job.FileName, job.SamplesPerSec, BitsOfDepth(job.BitDepth),
                                     job.Buffer, t.TagArtist, t.TagAlbum, t.TagTrack,
                                     t.TagCopyright, t.TagGenre, t.TagProducer);
        return Opened(std::move(out), ok, error);
    }
    case ofApe: {
        // No sink factory is passed here or for WMA, so a caller's job.Sinks has no effect on
        // these two formats.
        auto out = std::make_unique<TMACOut>();
        const bool ok = out->Prepare(job.FileName, job.SamplesPerSec, BitsOfDepth(job.BitDepth),
                                     job.Buffer, t.TagArtist, t.TagAlbum, t.TagTrack);
        return Opened(std::move(out), ok, error);
    }
    case ofWma: {
        auto out = std::make_unique<TWMAOut>();
        const bool ok = out->Prepare(job.FileName, job.BitRate, job.SamplesPerSec,
                                     reinterpret_cast<const int16_t*>(job.Buffer), job.Quality,
                                     t.TagArtist, t.TagAlbum, t.TagTrack, t.TagCopyright,
                                     t.TagGenre, t.TagProducer, t.TagISRC, job.AddIsrc);
        return Opened(std::move(out), ok, error);
    }
    case ofM4a: {
        auto out = std::make_unique<TMP4Out>(job.Sinks);
        const bool ok = out->Prepare(job.FileName, job.BitRate, job.SamplesPerSec,
                                     reinterpret_cast<const int16_t*>(job.Buffer), job.Quality,
                                     t.TagCopyright, t.TagGenre, t.TagAlbum, t.TagArtist);
        return Opened(std::move(out), ok, error);
    }
    case ofWav: {
        auto out = std::make_unique<TWavOut>(job.Sinks);
        const bool ok = out->Prepare(job.FileName, job.BitDepth, job.SamplesPerSec, job.Buffer);
        return Opened(std::move(out), ok, error);
    }
    default:
        error = "Could not create audio file " + job.FileName + ": no encoder for this format";
        return nullptr;
    }
}

uint32_t OutputLength(int format, uint32_t bytes) {
    // A stereo frame of 16-bit samples is 4 bytes, so 4096 bytes make 1024 frames.
    return format == ofM4a ? bytes / 4 : bytes;
}

bool EncoderAvailable(int format) {
    switch (format) {
    case ofWav:
        return true;
    case ofMp3:
        return LoadLAME();
    case ofOgg:
        return LoadOggLibs();
    case ofFlac:
        return LoadFLACLib();
    case ofApe:
        return LoadMACLib();
    case ofWma:
        return TWMAOut().GetCodecsCount() > 0;
    case ofM4a: {
        const auto ffmpeg = FFmpegLibs();
        // Loading the libraries is not enough, since an FFmpeg build can come without the AAC
        // encoder.
        return ffmpeg && ffmpeg->avcodec_find_encoder_by_name("aac") != nullptr;
    }
    default:
        return false;
    }
}

void UnloadEncoderLibraries() {
    UnloadLAME();
    UnloadOggLibs();
    UnloadFLACLib();
    UnloadMACLib();
}

} // namespace tv::engine
