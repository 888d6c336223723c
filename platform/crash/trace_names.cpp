/*
 * Turns raw code addresses into frames with module, function and offsets, asking the dynamic
 * linker about each address and demangling the symbol it reports.
 */
#include "platform/crash/throw_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace tv {

std::string Demangle(const char* mangled) {
    if (!mangled) return {};
    int status = 0;
    // The demangler allocates its result with malloc, so free has to release it.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

std::vector<TraceFrame> ResolveTrace(const std::vector<uintptr_t>& addresses) {
    std::vector<TraceFrame> frames;
    for (uintptr_t address : addresses) {
        TraceFrame f;
        f.Address = address;
        Dl_info info{};
        // An address in no loaded module still gets its frame, with just Address set, so frames
        // match addresses one to one.
        if (dladdr(reinterpret_cast<void*>(address), &info) != 0) {
            if (info.dli_fname) f.Module = info.dli_fname;
            f.ModuleOffset = address - reinterpret_cast<uintptr_t>(info.dli_fbase);
            if (info.dli_sname) {
                f.Function = Demangle(info.dli_sname);
                f.FunctionOffset = address - reinterpret_cast<uintptr_t>(info.dli_saddr);
            }
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

} // namespace tv
