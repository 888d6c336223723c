// Small text files of a test: written with their folders, read back whole.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tv::test {

// Writes text to path, making its folders.
inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The file's bytes as a string ("" when missing).
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace tv::test
