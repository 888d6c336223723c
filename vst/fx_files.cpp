/*
 * Saves a plug-in's current program or whole bank to a stream or file and loads them back, as a
 * parameter form or a chunk form. When saving, hasProgChunks picks the form; when loading, the
 * second character of the form magic does. The helpers work on raw header buffers by byte offset,
 * so no struct is laid over the file. Loading checks the header, the plug-in id and the chunk size
 * before the first call that changes the plug-in; after that, a parameter form that ends early
 * still counts as loaded. Program files of proxy effects go through the bridge instead.
 */
#include "vst/fx_files.h"

#include "platform/file_util.h"
#include "platform/ui_host.h"
#include "vst/byte_stream.h"
#include "vst/proxy_effect.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace tv {
namespace {

constexpr const char* kPresetLoadError = "Preset file does not exist";
constexpr const char* kBankNotForPlugin = "Bank file not is for this plugin!";

std::uint32_t BigEndian(std::uint32_t value) {
    // The swap is its own inverse, so this one function serves both writing and reading; a
    // big-endian host passes the value through.
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::uint32_t>(ReverseInt(static_cast<std::int32_t>(value)));
    return value;
}

// Takes 64 bits so that callers can pass sizes they computed wide; the low 32 bits are stored.
// memcpy works at offsets of any alignment.
void PutInt(std::uint8_t* at, std::int64_t value) {
    std::uint32_t bits = BigEndian(static_cast<std::uint32_t>(value));
    std::memcpy(at, &bits, 4);
}

std::int32_t GetInt(const std::uint8_t* at) {
    std::uint32_t bits;
    std::memcpy(&bits, at, 4);
    return static_cast<std::int32_t>(BigEndian(bits));
}

// The bytes are swapped as an integer and reinterpreted afterwards, so no float holds swapped
// bits.
float GetFloat(const std::uint8_t* at) {
    return std::bit_cast<float>(GetInt(at));
}

void StoreName(char (&field)[28], const std::string& name) {
    // Clearing the field first leaves at least two zero bytes after the longest stored name, 26 of
    // 28.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(name.size(), kFxNameLength));
}

std::string NameAt(const std::uint8_t* field) {
    const char* text = reinterpret_cast<const char*>(field);
    // A file may fill all 28 bytes without a closing zero, so the scan is bounded by the field.
    return std::string(text, strnlen(text, 28));
}

// The 28 bytes every form starts with; count is numParams or numPrograms.
void PutHeaderStart(std::uint8_t* header, std::int64_t byteSize, std::int32_t fxMagic,
                    std::int32_t fxID, std::int32_t fxVersion, std::int32_t count) {
    PutInt(header, kFxChunkMagic);
    // The size counts the bytes after this field, so callers pass the total less 8: a program of
    // 56 + 4 * n bytes stores 48 + 4 * n.
    PutInt(header + 4, byteSize);
    PutInt(header + 8, fxMagic);
    PutInt(header + 12, 1);
    PutInt(header + 16, fxID);
    PutInt(header + 20, fxVersion);
    PutInt(header + 24, count);
}

void WritePreset(TByteStream& stream, const TFXPreset& preset) {
    std::uint8_t header[kFxProgramHeaderSize] = {};
    PutHeaderStart(header, preset.ByteSize, preset.fxMagic, preset.fxID, preset.fxVersion,
                   preset.numParams);
    std::memcpy(header + 28, preset.prgName, sizeof preset.prgName);
    std::vector<std::uint8_t> bytes(header, header + sizeof header);
    // Three parameters make a record of 56 + 12 = 68 bytes, with the first value at offset 56.
    bytes.resize(sizeof header + 4 * preset.params.size());
    for (std::size_t i = 0; i < preset.params.size(); ++i)
        PutInt(bytes.data() + sizeof header + 4 * i, std::bit_cast<std::int32_t>(preset.params[i]));
    stream.Write(bytes.data(), bytes.size());
}

// The plug-in's chunk as it hands it over: nothing for a negative size or a missing buffer.
std::size_t ChunkSize(std::int32_t size, const void* data) {
    return size > 0 && data ? static_cast<std::size_t>(size) : 0;
}

bool StartsAsFxFile(const std::uint8_t* header) {
    return GetInt(header) == kFxChunkMagic;
}

// A chunk form's data: every byte from the header to the end, at most kFxMaxChunkSize.
bool ReadChunkToEnd(TByteStream& stream, std::size_t headerSize, std::vector<std::uint8_t>& chunk) {
    // The inner min makes a stream shorter than the header give 0 instead of wrapping to a huge
    // unsigned size. The size field stored in the header plays no part here.
    std::uint64_t size = stream.Size() - std::min<std::uint64_t>(stream.Size(), headerSize);
    if (size > kFxMaxChunkSize) return false;
    stream.Seek(headerSize);
    chunk.assign(std::max<std::size_t>(size, 1), 0); // never a null buffer for the plug-in
    // Shrinks the buffer to what was really read. If that is nothing, the callers pass their
    // header as the pointer together with size 0.
    chunk.resize(stream.Read(chunk.data(), static_cast<std::size_t>(size)));
    return true;
}

// Reads up to count values of a parameter form into parameters 0 .. count-1 and skips the
// values of indices past wanted; stops at the end of the stream.
bool ReadValues(TByteStream& stream, TVSTPlugin& plugin, std::int64_t count, std::int64_t wanted) {
    // With count 10 and wanted 8, eight values are set and the seek below skips 2 * 4 = 8 bytes,
    // which leaves a bank stream at its next program header. A negative count sets and skips
    // nothing.
    std::int64_t taken = std::clamp<std::int64_t>(count, 0, std::max(wanted, std::int64_t{0}));
    for (std::int32_t i = 0; i < taken; ++i) {
        std::uint8_t value[4];
        if (stream.Read(value, 4) != 4) return false;
        plugin.SetParameter(i, GetFloat(value));
    }
    if (count > taken)
        stream.Seek(stream.Position() + 4 * static_cast<std::uint64_t>(count - taken));
    return true;
}

} // namespace

// Works on unsigned bits so that the right shifts bring in zeros. 0x01020304 splits into 0x01,
// 0x0200, 0x030000 and 0x04000000, which combine to 0x04030201.
std::int32_t ReverseInt(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>((bits >> 24) | ((bits >> 8) & 0xFF00) |
                                     ((bits << 8) & 0xFF0000) | (bits << 24));
}

// Selects the program first, because the name and the parameters are then read without a program
// index. A negative parameter count is treated as 0.
void TVSTPlugin::GetPreset(std::int32_t index, TFXPreset& preset) {
    SetProgram(index);
    std::int32_t count = std::max(FnumParams, 0);
    preset = TFXPreset{};
    preset.ByteSize = static_cast<std::int32_t>(48 + 4 * std::int64_t{count});
    preset.fxID = PVSTEffect ? PVSTEffect->uniqueID : 0;
    preset.fxVersion = Fversion;
    preset.numParams = count;
    StoreName(preset.prgName, GetProgramName());
    preset.params.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        preset.params[static_cast<std::size_t>(i)] = GetParameter(i);
}

void TVSTPlugin::SavePreset(TByteStream& Stream) {
    if (!PVSTEffect) return;
    Stream.Seek(0);
    if (!hasProgChunks) {
        TFXPreset preset;
        GetPreset(GetProgram(), preset);
        WritePreset(Stream, preset);
        return;
    }
    char name[28];
    StoreName(name, GetProgramName());
    void* data = nullptr;
    // The call stands on its own line because it fills data: nested in the arguments of ChunkSize,
    // data could be read before it was set.
    std::int32_t answer = GetChunk(data, true);
    std::size_t size = ChunkSize(answer, data);
    std::uint8_t header[kFxChunkProgHeaderSize] = {};
    // 52 is the 60-byte header less its first 8 bytes. The count field carries the number of
    // parameters although no single value follows.
    PutHeaderStart(header, 52 + std::int64_t(size), kFxChunkProgMagic, PVSTEffect->uniqueID,
                   Fversion, std::max(FnumParams, 0));
    std::memcpy(header + 28, name, sizeof name);
    PutInt(header + 56, static_cast<std::int64_t>(size));
    Stream.Write(header, sizeof header);
    Stream.Write(data, size);
}

bool TVSTPlugin::SavePreset(const std::string& FileName) {
    // A bridged plug-in's program is written by the bridge itself.
    if (IsProxyEffect(PVSTEffect)) return fVSTHost().BridgedPresetFile(*this, FileName, true);
    TMemoryStream stream;
    SavePreset(stream);
    // Without an effect the stream is still empty, and returning here keeps it from replacing an
    // existing file.
    if (!PVSTEffect) return false;
    const auto& bytes = stream.Bytes();
    return WriteFileAtomic(
        FileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool TVSTPlugin::LoadPreset(TByteStream& Stream) {
    if (!PVSTEffect) return false;
    Stream.Seek(0);
    std::uint8_t header[kFxChunkProgHeaderSize] = {};
    std::size_t got = Stream.Read(header, sizeof header);
    if (got < kFxProgramHeaderSize || !StartsAsFxFile(header)) return false;
    // Byte 9 is the second character of the form magic: 'x' in "FxCk", 'P' in "FPCh".
    bool parameterForm = header[9] == 'x';
    // A parameter program without values is just 56 bytes long, so the full 60 are required of the
    // chunk form alone.
    if (!parameterForm && got < kFxChunkProgHeaderSize) return false;
    if (GetInt(header + 16) != PVSTEffect->uniqueID) return false;

    if (!parameterForm) {
        std::vector<std::uint8_t> chunk;
        // Comes before the name is set, so that a chunk above the limit is refused with the
        // plug-in unchanged.
        if (!ReadChunkToEnd(Stream, kFxChunkProgHeaderSize, chunk)) return false;
        SetProgramName(NameAt(header + 28));
        SetChunk(chunk.empty() ? header : chunk.data(), static_cast<std::int32_t>(chunk.size()),
                 true);
        return true;
    }
    vst2::TVstPatchChunkInfo info{1, PVSTEffect->uniqueID, Fversion, FnumParams, {}};
    BeginLoadProgram(info);
    SetProgramName(NameAt(header + 28));
    // The first read took up to 60 bytes and so may have passed the first value at 56..59; go back
    // to it.
    Stream.Seek(kFxProgramHeaderSize);
    // A file that ends early leaves the values read so far set, and the load counts as done.
    ReadValues(Stream, *this, GetInt(header + 24), FnumParams);
    return true;
}

// Every failure ends in the same dialog, whether the file did not open, its contents were refused
// or the bridge reported no success. The stream overload shows nothing itself.
bool TVSTPlugin::LoadPreset(const std::string& FileName) {
    TFileStream file;
    if (IsProxyEffect(PVSTEffect)) {
        if (fVSTHost().BridgedPresetFile(*this, FileName, false)) return true;
    } else if (file.Open(FileName) && LoadPreset(file)) {
        return true;
    }
    MessageDlg(kPresetLoadError, DlgType::Error, mbOK);
    return false;
}

void TVSTPlugin::SaveBank(TByteStream& Stream) {
    if (!PVSTEffect) return;
    Stream.Seek(0);
    std::int32_t programs = std::max(FnumPrograms, 0);
    if (hasProgChunks) {
        void* data = nullptr;
        std::int32_t answer = GetChunk(data, false);
        std::size_t size = ChunkSize(answer, data);
        std::uint8_t header[kFxChunkBankHeaderSize] = {};
        PutHeaderStart(header, 152 + std::int64_t(size), kFxChunkBankMagic, PVSTEffect->uniqueID,
                       Fversion, programs);
        // The chunk size fills the last 4 bytes of the 160-byte header; bytes 28 to 155 stay zero
        // from the initializer.
        PutInt(header + 156, static_cast<std::int64_t>(size));
        Stream.Write(header, sizeof header);
        Stream.Write(data, size);
        return;
    }
    std::int64_t programSize = kFxProgramHeaderSize + 4 * std::int64_t{std::max(FnumParams, 0)};
    std::uint8_t header[kFxBankHeaderSize] = {};
    // Two programs of three parameters take 2 * (56 + 12) = 136 bytes, so the field holds 148 +
    // 136 = 284 and the whole bank is 292 bytes long.
    PutHeaderStart(header, 148 + programs * programSize, kFxBankMagic, PVSTEffect->uniqueID,
                   Fversion, programs);
    Stream.Write(header, sizeof header);
    for (std::int32_t i = 0; i < programs; ++i) {
        TFXPreset preset;
        GetPreset(i, preset);
        WritePreset(Stream, preset);
    }
}

bool TVSTPlugin::LoadBank(TByteStream& Stream) {
    if (!PVSTEffect) return false;
    Stream.Seek(0);
    std::uint8_t header[kFxChunkBankHeaderSize] = {};
    std::size_t got = Stream.Read(header, sizeof header);
    bool parameterForm = got > 9 && header[9] == 'x';
    std::size_t headerSize = parameterForm ? kFxBankHeaderSize : kFxChunkBankHeaderSize;
    std::vector<std::uint8_t> chunk;
    // The order of the tests matters: FuID's length is checked before memcmp touches four of its
    // bytes, and the chunk is read once magic and id have matched. The id is compared in file
    // order, without a swap.
    bool usable = got >= headerSize && StartsAsFxFile(header) && FuID.size() == 4 &&
                  std::memcmp(header + 16, FuID.data(), 4) == 0 &&
                  (parameterForm || ReadChunkToEnd(Stream, headerSize, chunk));
    if (!usable) {
        MessageDlg(kBankNotForPlugin, DlgType::Information, mbOK);
        return false;
    }
    if (!parameterForm) {
        SetChunk(chunk.empty() ? header : chunk.data(), static_cast<std::int32_t>(chunk.size()),
                 false);
        return true;
    }
    vst2::TVstPatchChunkInfo info{1, PVSTEffect->uniqueID, Fversion, FnumPrograms, {}};
    BeginLoadBank(info);
    // A file with 128 programs loads 64 into a plug-in that has 64; a negative count loads none.
    std::int32_t programs = std::clamp(GetInt(header + 24), 0, std::max(FnumPrograms, 0));
    Stream.Seek(kFxBankHeaderSize);
    for (std::int32_t k = 0; k < programs; ++k) {
        std::uint8_t program[kFxProgramHeaderSize];
        // Every program in the bank has its own 56-byte header. A cut-off record ends the loop,
        // and what was set before it stays.
        if (Stream.Read(program, sizeof program) != sizeof program) break;
        // Must come before the name and the values, which are set without a program index.
        SetProgram(k);
        SetProgramName(NameAt(program + 28));
        if (!ReadValues(Stream, *this, GetInt(program + 24), FnumParams)) break;
    }
    return true;
}

// A file that does not open gives false without a dialog; the message for refused contents comes
// from the stream overload.
bool TVSTPlugin::LoadBank(const std::string& FileName) {
    TFileStream file;
    return file.Open(FileName) && LoadBank(file);
}

} // namespace tv
