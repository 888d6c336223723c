// A small folder tree in the test's temporary folder for the file-dialog rules.
#pragma once
#include "tests/support/temp_files.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace tv::test {

class FileTree {
public:
    explicit FileTree(const std::string& name = "tree") : root_(TempPath(name) + "/") {
        std::filesystem::create_directories(root_);
    }
    // The root with trailing "/".
    const std::string& Root() const { return root_; }
    std::string File(const std::string& rel, const std::string& text = "x") const {
        const std::filesystem::path path = root_ + rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path.string();
    }
    std::string Folder(const std::string& rel) const {
        std::filesystem::create_directories(root_ + rel);
        return root_ + rel + "/";
    }

private:
    std::string root_;
};

} // namespace tv::test
