/*
 * Strips trailing line feeds from the server's version text and leaves the comparison to
 * IsNewerVersion.
 */
#include "options/support/update_version.h"

#include "core/common.h"

namespace tv {

std::string TrimVersionText(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

bool IsUpdateNewer(const std::string& versionText) {
    return IsNewerVersion(TrimVersionText(versionText));
}

} // namespace tv
