// Shared libraries loaded at run time: looked up in the program's own folder first, then on the
// system's library path, with symbols found by name.
#pragma once
#include <string>

namespace tv {

class TDynamicLibrary {
public:
    TDynamicLibrary() = default;
    ~TDynamicLibrary() { Close(); }
    TDynamicLibrary(const TDynamicLibrary&) = delete;
    TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

    // Opens the library: a name with a "/" as that path; a bare name from the program folder
    // when it lies there, else through the system's search. global: its symbols serve the
    // libraries loaded after it. Closes a library opened before. False when it cannot be loaded
    // (Error() tells why).
    bool Open(const std::string& name, bool global = false);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    // Address of an exported symbol, or null.
    void* Symbol(const char* name) const;
    template <class F> F Function(const char* name) const {
        return reinterpret_cast<F>(Symbol(name));
    }

    // The path or name the library was loaded from; the last loader error.
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
};

} // namespace tv
