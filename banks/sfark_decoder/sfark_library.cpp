/*
 * Opens the callback shim before the decoder library, looks up both entry points and installs the
 * host, then decodes through a link placed in the private folder. A Load that fails part way
 * closes both again, so Loaded() stays false after a failure.
 */
#include "banks/sfark_decoder/sfark_library.h"

#include <unistd.h>

#include <filesystem>

namespace tv {

bool TSfArkLibrary::Load(const std::string& shimName, const std::string& libraryName,
                         const TvSfArkHost& host) {
    if (Loaded()) return true;
    if (!shim_.Open(shimName, true) || !library_.Open(libraryName)) {
        error_ = shim_.IsOpen() ? library_.Error() : shim_.Error();
        Unload();
        return false;
    }
    auto setHost = shim_.Function<TvSfArkSetHost>("tv_sfark_set_host");
    decode_ = library_.Function<Decode>("_Z11sfkl_DecodePKcS0_");
    if (setHost == nullptr || decode_ == nullptr) {
        error_ = libraryName + ": the decoder or the shim's entry is missing";
        Unload();
        return false;
    }
    setHost(&host);
    return true;
}

void TSfArkLibrary::Unload() {
    decode_ = nullptr;
    library_.Close();
    shim_.Close();
}

int TSfArkLibrary::DecodeInFolder(const std::string& archive, const std::string& folder) {
    if (!Loaded()) return -1;
    std::error_code ec;
    // A link with a relative target resolves from the link's own folder, not the working folder,
    // so the path is made absolute first.
    const std::string source = std::filesystem::absolute(archive, ec).string();
    const std::string link = folder + "/archive.sfArk";
    if (ec || ::symlink(source.c_str(), link.c_str()) != 0) return -1;
    return decode_(link.c_str(), kSfArkOutputName);
}

} // namespace tv
