/*
 * Deletes an arrangement and the plug-in program files named in its effect chains.
 * ArrangementProgramFiles gathers the names from the text alone; DeleteArrangementFiles then
 * resolves the roots and has SafeFolderOf judge each name against the disk before it removes
 * anything. The arrangement goes last, since its sections are the source of the names.
 */
#include "core/arrangement_deletion.h"

#include "core/arrangement_keys.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Accepts 1 to 9 digits; entries under other keys in a program section are passed over.
bool IsWholeNumber(const std::string& key) {
    return !key.empty() && key.size() < 10 &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "name>,<path>": the text between the first ">,<" and the last character.
std::string ProgramPathOf(const std::string& value) {
    const size_t at = value.find(">,<");
    // The length test keeps the subtraction below from wrapping when nothing follows ">,<".
    // "Lead>,<a.fxp>" has the mark at 4 and 13 characters, so 5 characters from position 7 are
    // taken: "a.fxp".
    if (at == std::string::npos || value.size() < at + 4) return {};
    return value.substr(at + 3, value.size() - at - 4);
}

void AddChainPrograms(const MemIniFile& arr, const std::string& chain,
                      const EffectUidLookup& effectUid, std::vector<std::string>& files) {
    for (const auto& [key, value] : arr.ReadSectionValues(chain)) {
        if (!key.empty() && key[0] == '?') continue;
        std::string plugin;
        bool active = false, replace = false;
        int32_t program = 0, left = 0, top = 0;
        // Only the plug-in file name is used; the other values are read because the function
        // returns them all.
        GetEffectsDetails(value, plugin, active, program, replace, left, top);
        const std::string uid = effectUid ? effectUid(plugin) : std::string();
        if (uid.empty()) continue;
        // The instance number in the chain's key is not consulted, so the sections of instances 1
        // to 16 are all read. A plug-in used in several chains therefore yields the same paths
        // more than once.
        for (int n = 1; n <= 16; ++n) {
            const std::string section = "VST-" + uid + "-" + std::to_string(n);
            for (const auto& [number, entry] : arr.ReadSectionValues(section)) {
                if (!IsWholeNumber(number)) continue;
                std::string path = ProgramPathOf(entry);
                if (!path.empty()) files.push_back(std::move(path));
            }
        }
    }
}

// Changes ASCII letters only, which is enough to compare the two extensions.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// path is root or below it (both resolved).
bool Within(const fs::path& path, const fs::path& root) {
    // Compares whole path components, so "/data/arr2" is not taken to lie in "/data/arr", as a
    // comparison of text prefixes would have it.
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue; // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// The resolved folder of a program file that may go: a regular file, not a link, with a
// program extension, in a folder inside one of the roots.
std::optional<fs::path> SafeFolderOf(const fs::path& file, const std::vector<fs::path>& roots) {
    const std::string ext = Lower(file.extension().string());
    if (ext != ".fxp" && ext != ".fxb") return std::nullopt;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link fails the test even when its target is a
    // regular file. A path listed a second time fails here too, as its file is already gone.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
    // Resolves ".." and linked folders first, so the file is judged by where its folder really is
    // and not by how the path is spelt.
    const fs::path folder = fs::canonical(file.parent_path(), ec);
    if (ec) return std::nullopt;
    for (const fs::path& root : roots)
        if (Within(folder, root)) return folder;
    return std::nullopt;
}

bool IsRoot(const fs::path& folder, const std::vector<fs::path>& roots) {
    return std::any_of(roots.begin(), roots.end(), [&folder](const fs::path& root) {
        // Each lies within the other only when they are the same folder; this also ignores a
        // trailing separator.
        return Within(folder, root) && Within(root, folder);
    });
}

} // namespace

std::vector<std::string> ArrangementProgramFiles(const MemIniFile& arr,
                                                 const EffectUidLookup& effectUid) {
    std::vector<std::string> files;
    AddChainPrograms(arr, "VST Main Bus Effects", effectUid, files);
    for (int bus = 1; bus <= 16; ++bus)
        AddChainPrograms(arr, "VST Bus" + std::to_string(bus) + " Effects", effectUid, files);
    return files;
}

ArrDeletion DeleteArrangementFiles(const std::string& arrPath,
                                   const std::vector<std::string>& roots,
                                   const EffectUidLookup& effectUid) {
    ArrDeletion done;
    std::vector<fs::path> resolved;
    for (const std::string& root : roots) {
        std::error_code ec;
        if (root.empty()) continue;
        fs::path r = fs::canonical(root, ec);
        // A root that cannot be resolved is dropped, so program files below it stay. With no roots
        // left, only the arrangement itself is deleted.
        if (!ec) resolved.push_back(std::move(r));
    }
    const MemIniFile arr(arrPath);
    for (const std::string& file : ArrangementProgramFiles(arr, effectUid)) {
        const std::optional<fs::path> folder = SafeFolderOf(file, resolved);
        std::error_code ec;
        if (!folder || !fs::remove(file, ec)) continue;
        done.ProgramFiles.push_back(file);
        // The folder goes with the last file in it; a root, a folder still in use or one that
        // cannot be examined stays. Parent folders are not looked at.
        if (IsRoot(*folder, resolved) || !fs::is_empty(*folder, ec) || ec) continue;
        if (fs::remove(*folder, ec)) done.Folders.push_back(folder->string());
    }
    std::error_code ec;
    // Deleted is false when the arrangement was not there or could not be removed, even if program
    // files have already gone.
    done.Deleted = fs::remove(arrPath, ec);
    return done;
}

} // namespace tv
