// Opening a render's output file by its format: the WAV writer or the encoder of the format,
// prepared with the arguments that format takes. Also which encoders can be used, and the
// unloading of their libraries at the end of a render.
#pragma once
#include "engine/output/encoder_out.h"
#include "engine/output/encoder_tags.h"
#include "engine/output/output_sink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tv::engine {

struct OutputFileJob;
// Opens an encoded output somewhere else than in this process (the 64-bit program: in the
// bridge); on failure null with the text to show in error.
using EncoderOpener =
    std::function<std::unique_ptr<TEncoderOut>(const OutputFileJob& job, std::string& error)>;

struct OutputFileJob {
    int Format = 0;       // OutputFormat
    std::string FileName; // with the format's extension
    int BitDepth = 0;     // OutputBitDepth of Buffer
    uint32_t SamplesPerSec = 44100;
    uint8_t* Buffer = nullptr; // the output's block buffer
    int BitRate = 128;         // kbit/s
    int Quality = 0;           // VBR preset, compression or quality index
    TXXXTags Tags;
    bool AddIsrc = false;
    SinkFactory Sinks = OpenFileSink;
    EncoderOpener Encoders; // encoded formats; empty: this process's encoders
};

// The prepared output; on failure null with the text to show in error.
std::unique_ptr<TEncoderOut> OpenOutputFile(const OutputFileJob& job, std::string& error);
// The same with this process's encoders, whatever job.Encoders says.
std::unique_ptr<TEncoderOut> OpenOutputHere(const OutputFileJob& job, std::string& error);

// What DoOutput takes for a block of bytes: the bytes, or the stereo frames for AAC/M4A.
uint32_t OutputLength(int format, uint32_t bytes);

// Whether the encoder of a format loads with every entry point it calls (WAV: always).
bool EncoderAvailable(int format);
// The end of a render: the MP3, Ogg Vorbis, FLAC and Monkey's Audio libraries are let go
// (outputs still open keep theirs); FFmpeg's libraries (AAC, WMA) stay for the run.
void UnloadEncoderLibraries();

} // namespace tv::engine
