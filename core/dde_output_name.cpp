/*
 * Picks the output path by testing for a colon as the request's seventh character.
 */
#include "core/dde_output_name.h"

#include "core/file_types.h"

namespace tv {

std::string GetFileName(const std::string& request, const std::string& midiPath) {
    if (request.size() > 6 && request[6] == ':') {
        const std::string name = request.substr(7);
        // With "/a/b.mid", the request "ToFile:*.mp3" gives "/a/b.mp3".
        if (!name.empty() && name[0] == '*') return ChangeFileExt(midiPath, name.substr(1));
        return name;
    }
    return ChangeFileExt(midiPath, ".wav");
}

} // namespace tv
