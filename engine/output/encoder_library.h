// The encoder libraries, loaded at run time: each is looked up by its Linux file names (program
// folder first, then the system's library path), loaded once per process and bound by the exact
// names of the entry points its encoder calls. A library that does not load, or lacks one of
// those entry points, leaves its encoder unusable: Prepare fails and says why.
#pragma once
#include "platform/dynamic_library.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tv::engine {

enum class EncoderLib : int {
    Lame,
    Ogg,
    Vorbis,
    VorbisEnc,
    Flac,
    Mac,
    AvUtil,
    AvCodec,
    AvFormat,
    Count
};

// The file names tried for a library, in order. Tests name a missing file to hide a library
// (and unload the cache so that the next use loads again).
std::vector<std::string>& EncoderLibraryNames(EncoderLib lib);

// Opens the first of the library's names that loads; false with error naming what was tried.
bool OpenEncoderLibrary(EncoderLib lib, TDynamicLibrary& out, std::string& error);

// Binds entry points by name and notes those the library lacks.
class EntryPoints {
public:
    explicit EntryPoints(const TDynamicLibrary& lib) : lib_(lib) {}
    template <class F> void Bind(F& fn, const char* name) {
        fn = lib_.Function<F>(name);
        if (fn == nullptr) missing_.push_back(name);
    }
    bool Complete() const { return missing_.empty(); }
    // "<library>: no entry point a, b" for the error text.
    std::string Missing() const;

private:
    const TDynamicLibrary& lib_;
    std::vector<std::string> missing_;
};

// One encoder's bound libraries, loaded on first use and shared by the encoder objects (each
// keeps its copy, so an unload while one still writes frees nothing under it). The result of
// a load, success or failure, is kept until Unload. Api::Load(error) loads and binds.
template <class Api> class LibraryCache {
public:
    std::shared_ptr<const Api> Get(std::string* error = nullptr) {
        std::lock_guard lock(mutex_);
        if (!tried_) {
            tried_ = true;
            error_.clear();
            api_ = Api::Load(error_);
        }
        if (error) *error = error_;
        return api_;
    }
    void Unload() {
        std::lock_guard lock(mutex_);
        tried_ = false;
        api_.reset();
    }

private:
    std::mutex mutex_;
    bool tried_ = false;
    std::shared_ptr<const Api> api_;
    std::string error_;
};

// The current year as the tags write it.
int CurrentYear();
// A file name without folder and extension (the title tags).
std::string FileTitle(const std::string& fileName);

} // namespace tv::engine
