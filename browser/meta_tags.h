// The meta-tag window's rules without its window: when the ISRC box may be ticked, and what
// OK and Cancel leave in the render-to-file settings and in the settings file's [ISRC].
#pragma once
#include "browser/output_file_choice.h"

#include <string>

namespace tv {

// The window's edits as OK or Cancel finds them.
struct MetaTagsEdits {
    std::string Artist, Album, Track, Genre, Copyright, Producer;
    std::string IsrcBase;
    bool AddIsrcEnabled = false;
    bool AddIsrcChecked = false;
    int IsrcNext = 1;        // the spin edit "First number"
    bool BaseEdited = false; // the base code changed since the last OK
};

// [ISRC] "Base", "Use" and "Next" as the window starts.
struct IsrcSettings {
    std::string Base;
    bool Use = false;
    int Next = 1;
};
IsrcSettings ReadIsrcSettings(const std::string& iniFile);

// "Add ISRC code to file" can be ticked only for a base code of more than four characters.
bool IsrcBaseUsable(const std::string& base);

// OK: [ISRC] "Use", "Next" and, when edited, "Base" are written (errors ignored); the tags,
// AddISRC (the box enabled and ticked, with a base) and the base go to out.
void ConfirmMetaTags(const MetaTagsEdits& edits, AudioOutputChoice& out,
                     const std::string& iniFile);
// Cancel: every tag but the copyright is emptied; AddISRC and the base go to out.
void CancelMetaTags(const MetaTagsEdits& edits, AudioOutputChoice& out);

} // namespace tv
