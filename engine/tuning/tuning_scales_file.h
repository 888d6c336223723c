// "Tuning scales.txt": named tunings as the deviations (cents) of a key note and the eleven
// notes above it. Section "Scales" holds whole numbers, "Scales2" the exact values; a name in
// "Scales2" wins. The copy in the data folder is read when it exists, else the program
// folder's; saving always writes the data folder's (the program folder may not be writable).
#pragma once
#include "platform/ini_file.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tv::engine {

constexpr const char* kEqualTemperament = "Equal Temperament";

class TuningScalesFile {
public:
    // Reads the file of the data folder, else of the program folder (both with trailing "/").
    TuningScalesFile(const std::string& dataFolder, const std::string& appFolder);

    bool Exists() const { return exists_; }
    const std::string& SavePath() const { return savePath_; }

    // The names of "Scales" and those found only in "Scales2", sorted ignoring case.
    std::vector<std::string> Names() const;
    // The stored values of a name, key note first ("Scales2" preferred); none when absent.
    std::optional<std::vector<double>> Values(const std::string& name) const;
    // Writes the twelve values under the name in both sections and saves; false on failure.
    bool Write(const std::string& name, const std::array<double, 12>& values);
    // Deletes the name from both sections and saves; false on failure.
    bool Delete(const std::string& name);

private:
    MemIniFile ini_;
    std::string savePath_;
    bool exists_ = false;
};

} // namespace tv::engine
