/*
 * Scans an arrangement folder and its direct subfolders for two file extensions and turns the hits
 * into a tree of menu entries with a running file count. BuildArrangementMenu passes the
 * subfolders first and the folder itself last to one MenuBuilder, which gets sorted paths from
 * FilesOf and puts them under a folder submenu, a letter submenu or the top level. Errors while
 * walking a directory end that listing early and are not reported, so the menu then simply has
 * fewer entries.
 */
#include "core/arrangement_menu.h"

#include "platform/file_util.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Folds ASCII letters only; the bytes of other UTF-8 characters pass unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// ext must be lower case and include the dot, since only the file's side is folded.
bool HasExtension(const fs::path& file, const char* ext) {
    return Lower(file.extension().string()) == ext;
}

// Days since 30 December 1899 with six decimals: the texts sort as the times do.
std::string TimeText(const fs::path& file) {
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    // A file whose time cannot be read gets the smallest key, so it ends up last in newest-first
    // order.
    if (ec) return "0.000000";
    const auto sys = std::chrono::file_clock::to_sys(written);
    const double seconds = std::chrono::duration<double>(sys.time_since_epoch()).count();
    char text[64];
    // 25569 is the number of days from 30 December 1899 to the Unix epoch: 129600 seconds give 1.5
    // + 25569 = "25570.500000". Text order equals time order while the whole part keeps five
    // digits.
    std::snprintf(text, sizeof text, "%.6f", seconds / 86400.0 + 25569.0);
    return text;
}

// The files of one extension directly in folder, in menu order.
std::vector<std::string> FilesOf(const fs::path& folder, const char* ext, bool byName) {
    struct Found {
        std::string Key, Path;
    };
    std::vector<Found> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // A failed type query goes to typeEc and skips just this entry.
        if (!it->is_regular_file(typeEc) || !HasExtension(it->path(), ext)) continue;
        const std::string name = it->path().filename().string();
        // The name after the time text settles ties, so files written at the same moment still
        // have a fixed order.
        found.push_back({byName ? Lower(name) : TimeText(it->path()) + name, it->path().string()});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.Key < b.Key; });
    if (!byName) std::reverse(found.begin(), found.end());
    std::vector<std::string> paths;
    for (Found& f : found)
        paths.push_back(std::move(f.Path));
    return paths;
}

std::vector<fs::path> Subfolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc)) folders.push_back(it->path());
    }
    // Plain path order without case folding, unlike the file lists: "Zeta" comes before "alpha".
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The first character of a caption, upper case (a whole UTF-8 sequence when not ASCII).
std::string LetterOf(const std::string& caption) {
    if (caption.empty()) return {};
    const auto lead = static_cast<unsigned char>(caption[0]);
    if (lead < 0x80) {
        char c = caption[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return std::string(1, c);
    }
    size_t n = 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence, so a two-byte first letter is returned
    // whole. It is not upper-cased.
    while (n < caption.size() && (static_cast<unsigned char>(caption[n]) & 0xC0) == 0x80)
        ++n;
    return caption.substr(0, n);
}

class MenuBuilder {
public:
    MenuBuilder(bool byName, bool letters) : byName_(byName), letters_(letters) {}

    void AddFolder(const fs::path& folder, bool own) {
        // An index rather than a reference, because push_back may move the entries. It is set at
        // the first extension that has files, so both extensions share one submenu and a folder
        // without files gets none.
        std::optional<size_t> submenu;
        for (const char* ext : {".t2arr", ".tvarr"}) {
            const std::vector<std::string> files = FilesOf(folder, ext, byName_);
            if (files.empty()) continue;
            if (!own && !submenu) {
                menu_.Entries.push_back({kFolderSubmenu, folder.filename().string(), {}, {}});
                submenu = menu_.Entries.size() - 1;
            }
            for (const std::string& path : files) {
                ArrMenuEntry entry{kArrangementFile, MenuCaption(path), path, {}};
                if (submenu)
                    menu_.Entries[*submenu].Entries.push_back(std::move(entry));
                else if (!letters_)
                    menu_.Entries.push_back(std::move(entry));
                else
                    LetterSubmenu(LetterOf(entry.Caption)).Entries.push_back(std::move(entry));
                ++menu_.Count;
            }
        }
    }

    ArrMenu Take() { return std::move(menu_); }

private:
    // The letter submenu of letter, made before the first one whose letter sorts after it.
    ArrMenuEntry& LetterSubmenu(const std::string& letter) {
        const std::string caption = letter + " ...";
        auto& entries = menu_.Entries;
        auto at = entries.begin();
        for (; at != entries.end(); ++at) {
            // Folder submenus are stepped over, so letter submenus land behind them.
            if (at->Tag != kLetterSubmenu) continue;
            if (at->Caption == caption) return *at;
            // Dropping the four characters " ..." leaves the bare letter. With "A ..." and "C ..."
            // present, "B" stops at "C ..." and is inserted before it.
            if (at->Caption.substr(0, at->Caption.size() - 4) > letter) break;
        }
        // The returned reference holds only until the next insertion into the menu.
        return *entries.insert(at, {kLetterSubmenu, caption, {}, {}});
    }

    bool byName_, letters_;
    ArrMenu menu_;
};

} // namespace

std::string MenuCaption(const std::string& path) {
    std::string caption;
    for (char c : ExtractFileName(path)) {
        caption += c;
        if (c == '&') caption += '&';
    }
    return caption;
}

std::optional<ArrMenu> BuildArrangementMenu(const std::string& arrFolder, bool byName,
                                            bool letters) {
    std::error_code ec;
    // A folder that exists but holds no arrangements still gives a menu, with Count 0.
    if (arrFolder.empty() || !fs::is_directory(arrFolder, ec)) return std::nullopt;
    MenuBuilder builder(byName || letters, letters);
    for (const fs::path& sub : Subfolders(arrFolder))
        builder.AddFolder(sub, false);
    builder.AddFolder(arrFolder, true);
    return builder.Take();
}

} // namespace tv
