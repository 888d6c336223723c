/*
 * Turns the raw float render into the final output file. WriteNormalizedFile derives a gain for
 * each side from the job's peaks, then reads the raw file block by block, converts each block into
 * one shared buffer and passes it to the writer from OpenOutputFile. The raw file is deleted only
 * after Done has succeeded, so a failed pass leaves the render on disk.
 */
#include "engine/output/normalize.h"

#include "engine/output/render_files.h"
#include "engine/output/sample_convert.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace tv::engine {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Offset of the frames in the raw float file.
constexpr long kRawHeader = 46;

} // namespace

std::string NormalizeCaption(int format) {
    static constexpr const char* kKinds[] = {"WAV", "mp3", "OGG", "FLAC", "APE", "WMA", "MP4"};
    // The table is indexed by the format number, so its order must follow the format constants; a
    // number outside their range reads as WAV.
    return std::string("Writing normalized file to ") +
           kKinds[format >= ofWav && format <= ofM4a ? format : ofWav];
}

bool WriteNormalizedFile(const NormalizeJob& job, std::string& error) {
    const std::string& raw = job.rawName;
    const int depth = job.output.BitDepth;
    std::string name = job.output.FileName;
    if (name.empty())
        name = raw.size() > 4 && raw.compare(raw.size() - 4, 4, ".raw") == 0
                   ? raw.substr(0, raw.size() - 4)
                   : raw;
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(raw.c_str(), "rb"));
    if (!in || std::fseek(in.get(), 0, SEEK_END) != 0) {
        error = "Could not read audio file " + raw + ": " + std::strerror(errno);
        return false;
    }
    const long length = std::ftell(in.get());
    if (length < kRawHeader || std::fseek(in.get(), kRawHeader, SEEK_SET) != 0) {
        error = "Could not read audio file " + raw + ": not a raw render";
        return false;
    }

    // Gains to 0.95 of each side's peak; the 16-bit and 24-bit conversions take 16-bit scale.
    double gl = job.peakL > 0 ? 0.95 / job.peakL : 1.0;
    double gr = job.peakR > 0 ? 0.95 / job.peakR : 1.0;
    // A silent side keeps a gain of 1 before this step, which avoids a division by zero. With a
    // peak of 20000, a float sample at the peak becomes 0.95, and an integer depth scales it to
    // 0.95 * 32767, about 31129.
    if (depth != wdFloat) {
        gl *= 32767.0;
        gr *= 32767.0;
    }

    const uint32_t frames = job.blockFrames;
    std::vector<uint8_t> block(BlockBytes(depth, frames));
    OutputFileJob output = job.output;
    output.FileName = name;
    // The writer keeps this pointer for the whole pass, so block must not be resized from here on.
    output.Buffer = block.data();
    std::unique_ptr<TEncoderOut> out = OpenOutputFile(output, error);
    if (!out) return false;
    const uint64_t rawBlock = uint64_t(frames) * 8;
    // Rounds up so that a partial last block counts: with 2048 frames a block has 16384 bytes, and
    // 20000 bytes of samples make 2 blocks. A file with nothing after the header makes 0.
    const uint64_t blocks = (uint64_t(length - kRawHeader) + rawBlock - 1) / rawBlock;
    std::vector<float> in2(size_t(frames) * 2), left(frames), right(frames);

    if (job.wait.show) job.wait.show(name, NormalizeCaption(output.Format));
    bool ok = true;
    for (uint64_t b = 0; b < blocks && ok; ++b) {
        // A short last read leaves the rest of the block silent: whole blocks only.
        std::fill(in2.begin(), in2.end(), 0.0f);
        size_t got = std::fread(in2.data(), 8, frames, in.get());
        if (got < frames && std::ferror(in.get())) {
            out.reset(); // no partial file
            error = "Could not read audio file " + raw + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        for (uint32_t i = 0; i < frames; ++i) {
            left[i] = in2[2 * i];
            right[i] = in2[2 * i + 1];
        }
        switch (depth) {
        case wdPcm24:
            ConvertBlock24(left.data(), right.data(), frames, float(gl), float(gr), block.data());
            break;
        case wdFloat:
            ConvertBlockFloat(left.data(), right.data(), frames, float(gl), float(gr), true,
                              reinterpret_cast<float*>(block.data()));
            break;
        default:
            ConvertBlock16(left.data(), right.data(), frames, float(gl), float(gr),
                           reinterpret_cast<int16_t*>(block.data()));
        }
        // The unit of the length depends on the writer: TMP3Out counts bytes, TMP4Out stereo
        // frames.
        out->DoOutput(OutputLength(output.Format, uint32_t(block.size())));
        if (out->Failed()) break; // a WAV file that reached its size limit is still kept
        if (job.wait.progress) job.wait.progress(int((b + 1) * 100 / blocks));
    }
    if (job.wait.close) job.wait.close();
    if (ok) {
        ok = out->Done();
        error = out->Error();
    }
    // Closed before the removal, because Windows does not delete a file that is still open this
    // way.
    in.reset();
    if (ok) std::remove(raw.c_str());
    return ok;
}

} // namespace tv::engine
