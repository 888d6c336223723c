/*
 * Lists, reads and writes script files, and looks up the unit source and form file that a script
 * needs. FindUnitSource goes through ListScriptFiles and ReadScriptText, so each lookup reads from
 * disk again.
 */
#include "options/script/script_folder.h"

#include "options/script/script_text_rules.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"

namespace tv::script {
namespace {

// Cuts at the first CR or LF, so a CRLF file leaves no '\r' after the semicolon that DeclaresUnit
// strips.
std::string_view FirstLine(std::string_view text) {
    const size_t end = text.find_first_of("\r\n");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

} // namespace

std::vector<std::string> ListScriptFiles(const std::string& folder) {
    if (folder.empty() || !DirectoryExists(folder)) return {};
    return ListFiles(folder, "*.pas", false);
}

std::optional<std::string> ReadScriptText(const std::string& path) {
    std::string bytes;
    if (!FileExists(path) || !ReadWholeFile(path, bytes)) return std::nullopt;
    return DecodeTextFile(bytes);
}

bool WriteScriptText(const std::string& path, const std::string& text) {
    return WriteFileAtomic(path, text);
}

std::optional<std::string> FindUnitSource(const std::string& folder, const std::string& currentFile,
                                          const std::string& unit) {
    for (const std::string& file : ListScriptFiles(folder)) {
        // Compared as an exact string: currentFile is skipped only when spelled as ListScriptFiles
        // returns it.
        if (file == currentFile) continue;
        auto text = ReadScriptText(file);
        // An unreadable file is passed over like one declaring another unit.
        if (text && DeclaresUnit(FirstLine(*text), unit)) return text;
    }
    return std::nullopt;
}

std::optional<std::string> FindFormFile(const std::string& currentFile, const std::string& unit) {
    const std::string file = ExtractFilePath(currentFile) + unit + ".dfm";
    if (currentFile.empty() || !FileExists(file)) return std::nullopt;
    return file;
}

} // namespace tv::script
