#include "core/dde_output_name.h"

namespace tv {
namespace {

std::string WithExt(const std::string& path, const std::string& ext) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? path.substr(0, dot) : path) + ext;
}

} // namespace

std::string GetFileName(const std::string& request, const std::string& midiPath) {
    if (request.size() > 6 && request[6] == ':') {
        const std::string name = request.substr(7);
        if (!name.empty() && name[0] == '*') return WithExt(midiPath, name.substr(1));
        return name;
    }
    return WithExt(midiPath, ".wav");
}

} // namespace tv
