// The output-folder dialog's rules without its window: the folder it shows for the play list's
// destination, and what it takes over and stores when it hides (on OK and Cancel alike).
#pragma once
#include "browser/output_file_choice.h"

#include <string>

namespace tv {

// Where the play list's files come from and the folders the dialog may start in.
struct OutputFolderSource {
    int32_t DestFolderType = 0;
    bool FavouritesChosen = false; // "Files in the Favorites List below"
    std::string FirstFavourite;    // the favourites list's first file; empty: empty list
    std::string BrowserFolder;     // the file browser's folder
    std::string ArrPath;           // the arrangements' folder
    std::string IniFileName;       // [Audio Output] "Dest folder name"
};

struct FolderToShow {
    std::string Folder;
    bool NothingToPlay = false; // "Nothin to play in the play list!"; Folder stays as it was
};

// The folder the dialog shows: type 0 the first favourite's or the browser's folder, type 1
// the arrangements' folder, type 2 the stored destination (default the arrangements' folder).
FolderToShow OutputFolderToShow(const OutputFolderSource& source);

// The dialog's controls as it hides.
struct OutputFolderControls {
    std::string Folder; // the tree's selected folder
    int32_t DestFolderType = 0;
    bool SkipConverted = false;
    int VbrIndex = 0;
    int Format = 0;       // the checked format button
    int WaveBitDepth = 0; // the checked sample format: 0 16-bit, 1 24-bit, 2 float
    bool MaxPeak = false;
    int BitRateIndex = 0;
};

// Takes the controls into out and stores them in [Audio Output] of the settings file, the
// section the start-up reads; write errors are ignored.
void StoreOutputFolderChoice(const OutputFolderControls& c, AudioOutputChoice& out,
                             const std::string& iniFile);

} // namespace tv
