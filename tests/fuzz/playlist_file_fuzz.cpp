// Any bytes as a favourites-list file: its entries, and each entry taken apart as a folder.
#include "browser/playlist_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& entry : tv::ParsePlayList(bytes))
        if (const auto folder = tv::ParseFolderEntry(entry))
            (void)tv::FolderEntryText(folder->Folder, folder->Recursive);
    (void)tv::FormatPlayList(tv::ParsePlayList(bytes));
    return 0;
}
