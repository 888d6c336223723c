// One entry of a file dialog's file-type combo: what it shows and the list filter it sets.
#pragma once

namespace tv::browser {

struct FileType {
    const char* Item;   // the file-type combo's text
    const char* Filter; // the list filter it sets
};

} // namespace tv::browser
