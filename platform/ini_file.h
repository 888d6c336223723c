// INI files as the program's settings, arrangement and play-list files use them: sections and
// keys with letter case ignored, order kept, everything a change does not touch written back
// as it was (comments and lines that are no entry included). The file is UTF-8; a file that
// is not valid UTF-8 is read as Windows-1252. Saving writes the whole file through a
// temporary file and a rename, so a failed save leaves the old file in place.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tv {

class MemIniFile {
public:
    MemIniFile() = default;
    // Loads the file; a missing file gives an empty object.
    explicit MemIniFile(std::string fileName);

    // False when the file exists but could not be read.
    bool Loaded() const { return loaded_; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

    // Replaces the content with the parsed text (UTF-8 or Windows-1252 bytes).
    void SetText(std::string_view bytes);
    // The file's text as UpdateFile writes it.
    std::string GetText() const;
    // Writes the whole file; false when it could not be written (the old file is untouched).
    bool UpdateFile() const;
    void Clear();

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSections() const;
    // The keys of a section, in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>>
    ReadSectionValues(std::string_view section) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def = {}) const;
    // Decimal, or hexadecimal after "$" or "0x"; the default for anything else.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    // An integer value, true when not 0.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Either "." or "," as separator (GetFloatVal); the default when no number is there.
    double ReadFloat(std::string_view section, std::string_view key, double def) const;
    // Two hex digits per byte, either case; reading stops at the first pair that is not hex.
    std::vector<uint8_t> ReadBytes(std::string_view section, std::string_view key) const;

    // A line break in a key or value is written as a blank, "=" in a key as "»".
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int64_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);    // 1 or 0
    void WriteFloat(std::string_view section, std::string_view key, double value); // with "."
    // Two upper-case hex digits per byte.
    void WriteBytes(std::string_view section, std::string_view key, const void* data, size_t size);

private:
    struct Line {
        std::string text; // as read, for lines no write has touched
        std::string key, value;
        bool entry = false;
        bool dirty = false;
    };
    struct Section {
        std::string name;
        std::string header;
        std::vector<Line> lines;
        std::unordered_map<std::string, size_t> index; // folded key -> first line
        void Reindex();
    };

    const Section* Find(std::string_view section) const;
    Section* Find(std::string_view section);
    Section& Obtain(std::string_view section);
    const Line* FindLine(std::string_view section, std::string_view key) const;
    void ReindexSections();

    std::string fileName_;
    bool loaded_ = true;
    bool crlf_ = false;
    bool bom_ = false;
    std::vector<std::string> preamble_; // lines before the first section
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> sectionIndex_; // folded name -> first section
};

// Reads and writes single keys straight to the file: every write loads, changes and saves
// the file at once and reports whether the save worked.
class DirectIniFile {
public:
    explicit DirectIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
    const std::string& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def = {}) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    double ReadFloat(std::string_view section, std::string_view key, double def) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSection(std::string_view section) const;

    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int64_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool WriteFloat(std::string_view section, std::string_view key, double value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);

private:
    template <typename Change> bool Modify(Change change);
    std::string fileName_;
};

} // namespace tv
