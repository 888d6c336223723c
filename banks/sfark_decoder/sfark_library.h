// The system's sfArk library, loaded at run time after our callback shim (which supplies the
// functions the library expects of its host), and one archive decoded inside a private folder.
#pragma once
#include "banks/sfark_shim/sfark_shim.h"
#include "platform/dynamic_library.h"

#include <string>

namespace tv {

// The name of the decoded SoundFont inside the decoding folder.
inline constexpr const char* kSfArkOutputName = "decoded.sf2";

class TSfArkLibrary {
public:
    // Loads the shim (global symbols) and the library by name (program folder first, then the
    // system's path) and hands the shim the host's callbacks. True at once while loaded.
    bool Load(const std::string& shimName, const std::string& libraryName, const TvSfArkHost& host);
    void Unload();
    bool Loaded() const { return decode_ != nullptr; }
    // Why the last Load failed.
    const std::string& Error() const { return error_; }

    // Decodes archive into folder/kSfArkOutputName. The library writes every file into the
    // folder of the archive it is given, under the names it is given or finds stored, so it
    // gets a link to the archive inside folder and a name relative to it. The library's
    // result: 0 or more on success, negative on failure.
    int DecodeInFolder(const std::string& archive, const std::string& folder);

private:
    // int sfkl_Decode(const char* archive, const char* target), looked up by its C++ name.
    using Decode = int (*)(const char*, const char*);

    TDynamicLibrary shim_;
    TDynamicLibrary library_;
    Decode decode_ = nullptr;
    std::string error_;
};

} // namespace tv
