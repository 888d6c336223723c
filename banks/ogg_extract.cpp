/*
 * Decodes Ogg Vorbis files to 16-bit WAV files through the system's vorbisfile library, which is
 * loaded at run time and closed again after use. DecodeOggFile does the conversion itself.
 * ExtractOgg calls it in this process, whereas ExtractOggSample hands the work to an installed
 * extractor or to a child process. ExtractOgg and the child route both write to a temporary file
 * through DecodeBeside, so a half-written file does not appear under the WAV name.
 */
#include "banks/ogg_extract.h"

#include "banks/bank_file.h"
#include "banks/ogg_child.h"
#include "platform/dynamic_library.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tv {

namespace {

// The parts of the vorbisfile interface this conversion calls.
struct OvCallbacks {
    // The library receives this struct by value, so the order and types of the members must match
    // its own ov_callbacks.
    size_t (*read)(void* ptr, size_t size, size_t count, void* source);
    int (*seek)(void* source, int64_t offset, int whence);
    int (*close)(void* source);
    long (*tell)(void* source);
};
// Only the leading members of the library's struct. It may be read through the pointer that
// ov_info returns, but not created or copied for the library.
struct VorbisInfo {
    int version;
    int channels;
    long rate;
};
// Room for the library's decoder state, which it fills in and we never look into.
struct alignas(16) OvFileState {
    // Must be no smaller than the library's OggVorbis_File, which is built in this space.
    unsigned char bytes[8192];
};
using OvOpenCallbacks = int (*)(void*, OvFileState*, const char*, long, OvCallbacks);
using OvInfo = VorbisInfo* (*)(OvFileState*, int);
using OvRead = long (*)(OvFileState*, char*, int, int, int, int, int*);
using OvClear = int (*)(OvFileState*);

// The pointers are usable only while lib is open. Closing does not clear them, so call
// LoadVorbisFileLib before using them.
struct VorbisLib {
    TDynamicLibrary lib;
    OvOpenCallbacks open = nullptr;
    OvInfo info = nullptr;
    OvRead read = nullptr;
    OvClear clear = nullptr;
};

VorbisLib& Lib() {
    static VorbisLib lib;
    return lib;
}
std::string& LibName() {
    static std::string name = "libvorbisfile.so.3";
    return name;
}
// Set only when the library is missing, not by a damaged file, and kept until
// ResetOggDecodingFailed.
bool g_failed = false;

// Follows fread: the answer counts whole items, not bytes, and a size of 0 would divide by zero.
size_t ReadCb(void* ptr, size_t size, size_t count, void* source) {
    if (size == 0) return 0;
    return static_cast<TBankFile*>(source)->Read(ptr, size * count) / size;
}
int SeekCb(void* source, int64_t offset, int whence) {
    auto* f = static_cast<TBankFile*>(source);
    // As in fseek, 1 counts from the current position, 2 from the end and other values from the
    // start.
    const int64_t pos = whence == 1   ? f->Position() + offset
                        : whence == 2 ? f->Size() + offset
                                      : offset;
    if (pos < 0) return -1;
    f->Seek(pos);
    return 0;
}
// Called by ov_clear. The TBankFile belongs to DecodeOggFile, which closes it itself, so nothing
// is done here.
int CloseCb(void*) {
    return 0;
}
long TellCb(void* source) {
    return static_cast<long>(static_cast<TBankFile*>(source)->Position());
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The 46-byte header of a 16-bit PCM WAV file with an 18-byte format record.
std::vector<uint8_t> WavHeader(int channels, uint32_t rate, uint32_t dataBytes) {
    std::vector<uint8_t> h;
    auto id = [&h](const char* s) { h.insert(h.end(), s, s + 4); };
    id("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 46 - 8 = 38, so 1,000 data bytes give 1,038.
    PutU32(h, dataBytes + 38);
    id("WAVE");
    id("fmt ");
    PutU32(h, 18);
    PutU16(h, 1);
    PutU16(h, channels);
    PutU32(h, rate);
    PutU32(h, rate * channels * 2);
    PutU16(h, channels * 2);
    PutU16(h, 16);
    // The size of the format extension, here none; these two bytes make the record 18 bytes long
    // instead of 16.
    PutU16(h, 0);
    id("data");
    PutU32(h, dataBytes);
    return h;
}

// NotOgg is kept apart from WriteFailed because ExtractOgg answers false for it but not for a
// failed write.
enum class DecodeResult { NotOgg, WriteFailed, Done };

// Decodes the opened stream into out, header first.
DecodeResult Decode(TBankFile& ogg, std::FILE* out, const std::string& wavName) {
    VorbisLib& v = Lib();
    auto state = std::make_unique<OvFileState>();
    const OvCallbacks cb{ReadCb, SeekCb, CloseCb, TellCb};
    // After a failed open the library has already released its state, so no clear is needed on
    // this path.
    if (v.open(&ogg, state.get(), nullptr, 0, cb) < 0) {
        ods("ExtractOgg: File does not appear to be an Ogg bitstream.");
        return DecodeResult::NotOgg;
    }
    const VorbisInfo* info = v.info(state.get(), -1);
    const int channels = info ? info->channels : 1;
    const uint32_t rate = info ? static_cast<uint32_t>(info->rate) : 44100;
    ods("ExtractOgg: -> " + wavName);
    // The length is unknown until the stream has been decoded, so a header with size 0 holds the
    // place and is overwritten at the end.
    std::vector<uint8_t> header = WavHeader(channels, rate, 0);
    bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    uint32_t dataBytes = 0;
    char buffer[4096];
    int section = 0;
    for (;;) {
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, as the WAV header
        // declares.
        const long n = v.read(state.get(), buffer, sizeof buffer, 0, 2, 1, &section);
        if (n == 0) break;
        // A negative answer reports a gap or damage. Reading goes on behind it, and the result can
        // still be Done.
        if (n < 0) {
            ods("ExtractOgg: error in the stream.");
            continue;
        }
        // Once a write has failed ok stays false and nothing more is written, though the stream is
        // still read to its end.
        ok = ok && std::fwrite(buffer, 1, n, out) == static_cast<size_t>(n);
        dataBytes += static_cast<uint32_t>(n);
    }
    // Has the same 46 bytes as the first header, so it replaces that one exactly and leaves the
    // samples alone.
    header = WavHeader(channels, rate, dataBytes);
    ok = ok && std::fseek(out, 0, SEEK_SET) == 0 &&
         std::fwrite(header.data(), 1, header.size(), out) == header.size();
    v.clear(state.get());
    return ok ? DecodeResult::Done : DecodeResult::WriteFailed;
}

} // namespace

// Calls are not counted: a second load does nothing, and a single unload closes the library for
// everyone.
bool LoadVorbisFileLib() {
    VorbisLib& v = Lib();
    if (v.lib.IsOpen()) return true;
    if (!v.lib.Open(LibName())) {
        ods("LoadVorbisFileLib: " + v.lib.Error());
        return false;
    }
    v.open = v.lib.Function<OvOpenCallbacks>("ov_open_callbacks");
    v.info = v.lib.Function<OvInfo>("ov_info");
    v.read = v.lib.Function<OvRead>("ov_read");
    v.clear = v.lib.Function<OvClear>("ov_clear");
    // A library without the entry points the conversion calls is of no use.
    if (!v.open || !v.info || !v.read || !v.clear) {
        v.lib.Close();
        return false;
    }
    return true;
}

void UnloadVorbisFileLib() {
    Lib().lib.Close();
}

bool OggDecodingFailed() {
    return g_failed;
}

void SetVorbisFileLibName(const std::string& name) {
    // An open library would make LoadVorbisFileLib return early and never look at the new name.
    UnloadVorbisFileLib();
    LibName() = name;
}

void ResetOggDecodingFailed() {
    g_failed = false;
}

OggDecodeStatus DecodeOggFile(const std::string& OggFile, const std::string& OutFile) {
    if (!LoadVorbisFileLib()) return OggDecodeStatus::NoLibrary;
    TBankFile ogg;
    if (!ogg.Open(OggFile)) {
        ods("ExtractOgg: Could not open Ogg file. " + OggFile);
        UnloadVorbisFileLib();
        return OggDecodeStatus::Failed;
    }
    // Stays so when the output cannot be created or an exception ends the decoding, which gives
    // Failed below.
    DecodeResult r = DecodeResult::WriteFailed;
    bool closed = false;
    try {
        if (std::FILE* out = std::fopen(OutFile.c_str(), "wb")) {
            r = Decode(ogg, out, OutFile);
            // Closing writes out buffered data, so a full disk may show only here; Done therefore
            // needs a successful close too.
            closed = std::fclose(out) == 0;
        }
    } catch (...) {
        ods("ExtractOgg: Unhandled exception");
    }
    ogg.Close();
    UnloadVorbisFileLib();
    if (r == DecodeResult::NotOgg) return OggDecodeStatus::NotOgg;
    return r == DecodeResult::Done && closed ? OggDecodeStatus::Done : OggDecodeStatus::Failed;
}

namespace {

void ReportMissingLibrary() {
    MessageDlg("Library file required for converting OGG to WAV may be missing\nor could "
               "not be loaded: \"" +
                   LibName() + "\"",
               DlgType::Error, mbOK);
    g_failed = true;
}

// Decodes into a temporary file in WavFile's folder with decode, which answers how it went;
// only a complete file takes the WAV name, and never over an existing one.
OggDecodeStatus DecodeBeside(const std::string& WavFile,
                             const std::function<OggDecodeStatus(const std::string&)>& decode) {
    // In the same folder the final rename stays within one file system and need not copy data.
    const std::string temp = MakeTempFile(ExtractFilePath(WavFile), ".tvogg");
    if (temp.empty()) {
        ods("ExtractOgg: cannot write into the folder of " + WavFile);
        return OggDecodeStatus::Failed;
    }
    const OggDecodeStatus status = decode(temp);
    // The temporary file is removed unless it became the WAV. The status tells only how the
    // decoding went, so an existing WAV file still gives Done.
    if (status != OggDecodeStatus::Done || FileExists(WavFile) || !RenameFile(temp, WavFile)) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
    }
    return status;
}

} // namespace

// False means a missing library or a file that is no Ogg stream. Other failures give true, so true
// does not prove that the WAV file exists.
bool ExtractOgg(const std::string& OggFile, const std::string& WavFile) {
    if (!LoadVorbisFileLib()) {
        ReportMissingLibrary();
        return false;
    }
    const OggDecodeStatus status = DecodeBeside(
        WavFile, [&OggFile](const std::string& temp) { return DecodeOggFile(OggFile, temp); });
    UnloadVorbisFileLib();
    return status != OggDecodeStatus::NotOgg;
}

namespace {

TOggExtractor& Extractor() {
    static TOggExtractor extractor;
    return extractor;
}

std::string& DecodeProgram() {
    static std::string program; // empty: the one in the program folder
    return program;
}

} // namespace

void SetOggExtractor(TOggExtractor extractor) {
    Extractor() = std::move(extractor);
}

void SetOggDecodeProgram(const std::string& program) {
    DecodeProgram() = program;
}

void ExtractOggSample(const std::string& OggFile, const std::string& WavFile) {
    // An installed extractor takes over completely: it gets only the Ogg name, and neither the
    // library nor the child is used.
    if (Extractor()) {
        Extractor()(OggFile);
        return;
    }
    // The library is only loaded here to tell the user once when it is missing; the decoding
    // runs in a child process, where a damaged stream that faults the library ends only that.
    if (!LoadVorbisFileLib()) {
        ReportMissingLibrary();
        return;
    }
    UnloadVorbisFileLib();
    const std::string program =
        DecodeProgram().empty() ? ExecutableFolder() + kOggDecodeProgram : DecodeProgram();
    // The status is dropped; the caller can tell success only by the WAV file being there.
    DecodeBeside(WavFile,
                 [&](const std::string& temp) { return DecodeOggInChild(program, OggFile, temp); });
}

} // namespace tv
