/*
 * Writes stereo samples to a Monkey's Audio file through a library bound at run time. The library
 * writes the file itself, under a part name that Prepare reserves. DoOutput passes the samples to
 * Feed, which copies them into the library's own buffer, and Done finishes, renames and then tags
 * the file. A non-null FHandle marks a file in progress; Close drops such a file.
 */
#include "engine/output/mac_out.h"

#include "engine/output/encoder_library.h"
#include "engine/output/sample_convert.h"
#include "platform/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tv::engine {

// The C interface of the Monkey's Audio library the writer calls; the compressor is opaque.
struct MacApi {
    TDynamicLibrary lib;
    int (*FillWaveFormatEx)(TWaveFormatEx*, int, int, int);
    int (*TagFileSimple)(const char*, const char*, const char*, const char*, const char*,
                         const char*, const char*, const char*, int, int);
    void* (*Create)(int*);
    void (*Destroy)(void*);
    int (*Finish)(void*, unsigned char*, int, int);
    unsigned char* (*LockBuffer)(void*, int*);
    int (*Start)(void*, const char*, const TWaveFormatEx*, int, int, const void*, int);
    int (*UnlockBuffer)(void*, int, int);

    static std::shared_ptr<const MacApi> Load(std::string& error) {
        auto api = std::make_shared<MacApi>();
        // On failure error holds the reason and no table is returned, so a MacApi in use has all
        // its entry points.
        if (!OpenEncoderLibrary(EncoderLib::Mac, api->lib, error)) return nullptr;
        EntryPoints e(api->lib);
        e.Bind(api->FillWaveFormatEx, "FillWaveFormatEx");
        e.Bind(api->TagFileSimple, "TagFileSimple");
        e.Bind(api->Create, "c_APECompress_Create");
        e.Bind(api->Destroy, "c_APECompress_Destroy");
        e.Bind(api->Finish, "c_APECompress_Finish");
        e.Bind(api->LockBuffer, "c_APECompress_LockBuffer");
        e.Bind(api->Start, "c_APECompress_Start");
        e.Bind(api->UnlockBuffer, "c_APECompress_UnlockBuffer");
        if (!e.Complete()) {
            error = e.Missing();
            return nullptr;
        }
        return api;
    }
};

namespace {

LibraryCache<MacApi>& Mac() {
    static LibraryCache<MacApi> cache;
    return cache;
}

// Lets the tag call receive null for a missing text; the pointer is good only while the string is
// unchanged.
const char* TextOrNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

bool LoadMACLib(std::string* error) {
    return Mac().Get(error) != nullptr;
}

void UnloadMACLib() {
    Mac().Unload();
}

TMACOut::TMACOut() : api_(Mac().Get()) {}

TMACOut::~TMACOut() {
    Close();
}

bool TMACOut::Prepare(const std::string& FileName, uint32_t SamplesPerSec, int BitsPerSample,
                      const uint8_t* StereoBuffer, const std::string& artist,
                      const std::string& album, const std::string& track) {
    std::string why;
    if (!api_) api_ = Mac().Get(&why);
    if (!api_) {
        FailCreate(FileName, "no Monkey's Audio encoder is available (" + why + ")");
        return false;
    }
    Buffer = StereoBuffer;
    FBitsPerSample = BitsPerSample;
    FFileName = FileName;
    // The result is an errno value, 0 for success.
    if (const int error = ReservePart(FileName, FPart)) {
        FailCreate(FileName, std::strerror(error));
        return false;
    }
    const MacApi& a = *api_;
    FHandle = a.Create(&ErrorCode);
    if (FHandle == nullptr) {
        // Close does nothing without a handle, so the reserved part file is removed here.
        std::remove(FPart.part.c_str());
        FailCreate(FileName, "the Monkey's Audio encoder cannot be started (error " +
                                 std::to_string(ErrorCode) + ")");
        return false;
    }
    a.FillWaveFormatEx(&WaveFormatEx, int(SamplesPerSec), BitsPerSample == 32 ? 24 : BitsPerSample,
                       2);
    // The library writes the file itself: under the part file's name until it is finished.
    const int started = a.Start(FHandle, FPart.part.c_str(), &WaveFormatEx, FMaxAudioBytes,
                                FCompressionLevel, nullptr, 0);
    if (started != 0) {
        FailCreate(FileName, "the Monkey's Audio encoder refuses to start (error " +
                                 std::to_string(started) + ")");
        Close();
        return false;
    }
    // The tags are kept until Done, since they are added to the finished file.
    TagArtist = artist;
    TagAlbum = album;
    TagTrack = track;
    return true;
}

// The library decides how much it takes at a time, so the data goes in pieces: 10000 bytes with
// room for 4096 go as 4096, 4096 and 1808. A failure ends the loop.
void TMACOut::Feed(const uint8_t* data, uint32_t bytes) {
    const MacApi& a = *api_;
    while (bytes > 0 && !Failed()) {
        int available = 0;
        unsigned char* room = a.LockBuffer(FHandle, &available);
        // No room would leave n at 0 and the loop without progress, so it counts as a failure.
        if (room == nullptr || available <= 0) {
            FailWrite(FFileName, "the Monkey's Audio encoder takes no more data");
            return;
        }
        const uint32_t n = std::min(uint32_t(available), bytes);
        std::memcpy(room, data, n);
        if (a.UnlockBuffer(FHandle, int(n), 1) != 0)
            FailWrite(FFileName, "the Monkey's Audio encoder failed");
        data += n;
        bytes -= n;
    }
}

void TMACOut::DoOutput(uint32_t Len) {
    if (Len == 0 || FHandle == nullptr || Failed()) return;
    if (FBitsPerSample != 32) {
        Feed(Buffer, Len);
        return;
    }
    // Float samples go to the library as 24-bit ones.
    const uint32_t n = Len / 4;
    // Sized exactly, because Feed below gets the vector's whole size: 4096 bytes of floats are
    // 1024 samples and become 3072 bytes.
    converted_.resize(size_t(n) * 3);
    for (uint32_t i = 0; i < n; ++i) {
        float f;
        std::memcpy(&f, Buffer + size_t(i) * 4, 4);
        const int32_t v = FloatTo24(f);
        // Low byte first; dropping the top byte keeps the sign, as -1 becomes FF FF FF.
        converted_[3 * i] = uint8_t(v);
        converted_[3 * i + 1] = uint8_t(v >> 8);
        converted_[3 * i + 2] = uint8_t(v >> 16);
    }
    Feed(converted_.data(), uint32_t(converted_.size()));
}

bool TMACOut::Done() {
    if (FHandle == nullptr) return false;
    const MacApi& a = *api_;
    if (!Failed() && a.Finish(FHandle, nullptr, 0, 0) != 0)
        FailWrite(FFileName, "the Monkey's Audio encoder could not finish the file");
    // The encoder is destroyed after a failure too, and before the rename, so that the library no
    // longer holds the file.
    a.Destroy(FHandle);
    FHandle = nullptr;
    // Only now does the file get its final name; an unfinished one never appears under it.
    if (!Failed() && std::rename(FPart.part.c_str(), FPart.target.c_str()) != 0)
        FailWrite(FFileName, std::strerror(errno));
    if (Failed()) {
        std::remove(FPart.part.c_str());
        return false;
    }
    const std::string year = std::to_string(CurrentYear());
    // Works on the renamed file. A failure here is only logged, and Done still returns true.
    if (a.TagFileSimple(FFileName.c_str(), TextOrNull(TagArtist), TextOrNull(TagAlbum),
                        FileTitle(FFileName).c_str(), "Made with Tonvale2", nullptr, year.c_str(),
                        TextOrNull(TagTrack), 1, 0) != 0)
        ods("No APE tag in %s", FFileName.c_str()); // the audio is complete without it
    return true;
}

// Reached with a handle only when Done has not run, so the part file is incomplete and is deleted.
void TMACOut::Close() {
    if (FHandle == nullptr) return;
    api_->Destroy(FHandle);
    FHandle = nullptr;
    std::remove(FPart.part.c_str());
}

} // namespace tv::engine
