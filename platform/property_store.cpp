/*
 * Keeps each named number as decimal text in a file of its own under the channel folder. Setting,
 * reading and removing all build the path through PropertyPath, and its empty result makes them
 * give up before touching a file. Readers need no lock because a new value replaces the old file
 * in one rename.
 */
#include "platform/property_store.h"

#include "platform/unix_channel.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace tv {

namespace {

std::string PropertyPath(const std::string& name) {
    std::string folder = ChannelFolder();
    // A slash in the name would lead to another folder, so such a name is refused.
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) return {};
    return folder + "/property." + name;
}

} // namespace

bool SetDesktopProperty(const std::string& name, uint32_t value) {
    std::string path = PropertyPath(name);
    if (path.empty()) return false;
    // Written beside and renamed, so a reader never sees half a number.
    std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << value;
        if (!out.flush()) return false;
    }
    // The stream is closed by now; the rename then swaps the complete file in, over an earlier
    // value if there is one.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

uint32_t GetDesktopProperty(const std::string& name) {
    std::string path = PropertyPath(name);
    if (path.empty()) return 0;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number in range: "12" gives 12, while "12x", an empty or missing
    // file and "4294967296" give 0. A published 0 therefore looks the same as none.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void RemoveDesktopProperty(const std::string& name) {
    std::string path = PropertyPath(name);
    if (!path.empty()) unlink(path.c_str());
}

} // namespace tv
