// The path bar of the XP-style dialogs: nine buttons for the last nine parts of the folder;
// each button goes to the folder up to and including its part.
#pragma once
#include <string>
#include <vector>

namespace tv::browser {

struct PathButton {
    std::string Caption; // the part, every "&" doubled; "/" for the root
    std::string Folder;  // the cumulative path, ending in "/"
};

constexpr int kPathButtons = 9;

// At most kPathButtons buttons, for the deepest parts of folder.
std::vector<PathButton> UpdatePathButtons(const std::string& folder);

} // namespace tv::browser
