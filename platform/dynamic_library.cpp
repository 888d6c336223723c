/*
 * Wraps dlopen, dlsym and dlclose around one handle, which the object owns.
 */
#include "platform/dynamic_library.h"

#include "platform/file_util.h"
#include "platform/folders.h"

#include <dlfcn.h>

namespace tv {

bool TDynamicLibrary::Open(const std::string& name, bool global) {
    Close();
    std::string path = name;
    if (name.find('/') == std::string::npos) {
        const std::string local = ExecutableFolder() + name;
        if (FileExists(local)) path = local;
    }
    // RTLD_NOW resolves every function at load time, so a missing one fails here and not at its
    // first call.
    const int flags = RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL);
    handle_ = ::dlopen(path.c_str(), flags);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        error_ = why ? why : "cannot load " + path;
        return false;
    }
    path_ = path;
    error_.clear();
    return true;
}

// Addresses obtained from Symbol must not be used after this, as the library may be unmapped. The
// last error text is kept.
void TDynamicLibrary::Close() {
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = nullptr;
    path_.clear();
}

void* TDynamicLibrary::Symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
    return ::dlsym(handle_, name);
}

} // namespace tv
