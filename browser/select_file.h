// Where SelectFile sends a file dialog: the folder to show, the name to select and show in the
// name combo, and the new Filename. Network paths leave the dialog as it was.
#pragma once
#include <string>

namespace tv::browser {

struct SelectFilePlan {
    bool Ignored = false; // a network path: nothing changes, not even Filename
    std::string Folder;   // the folder to show, with trailing "/"
    std::string Name;     // the item to select and the combo's text ("*" selects nothing)
    std::string Filename; // the dialog's new Filename: the argument itself
};

// fn: a full path, or a folder followed by "*". defPath: the dialog's default folder.
SelectFilePlan PlanSelectFile(const std::string& fn, const std::string& defPath);

} // namespace tv::browser
