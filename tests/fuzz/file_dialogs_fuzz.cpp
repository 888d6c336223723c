// Any bytes as the settings file the file dialogs read: the favourite folders of a section and
// the recent files; then the bytes as a typed name, a path for the path bar and SelectFile.
#include "browser/accept_typed_name.h"
#include "browser/favourite_folders.h"
#include "browser/midi_arr_choices.h"
#include "browser/path_bar.h"
#include "browser/select_file.h"
#include "platform/file_util.h"
#include "tests/fuzz/input_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string& ini = tv::fuzz::InputFile("file_dialogs", ".ini");
    if (!tv::WriteFileAtomic(ini, bytes)) return 0;
    tv::browser::FavouriteFolders favourites(ini, "FolderHistory MIDI");
    favourites.NextRow();
    tv::browser::MostRecentFiles(ini);

    const std::string text = bytes.substr(0, 256);
    tv::browser::AcceptRequest request{text,    "/tmp/", "/tmp/x.mid", ".mid",
                                       "*.mid", false,   false,        false};
    tv::browser::AcceptTypedName(request);
    request.XPMode = true;
    tv::browser::AcceptTypedName(request);
    tv::browser::UpdatePathButtons(text);
    tv::browser::PlanSelectFile(text, "/tmp/");
    return 0;
}
