/*
 * Gives scripts file lists and a folder dialog while keeping out paths their code page would
 * damage. Both entry points test a UTF-8 path with UsableInScripts, log it if it fails, and
 * convert it to Windows-1252 only when handing it over.
 */
#include "options/script/api_folders.h"

#include "platform/file_util.h"
#include "platform/text_codec.h"

#include <filesystem>

namespace tv {

namespace {

void LogUnusable(ScriptApiContext& context, const std::string& path) {
    context.Hooks.Log("Not usable in scripts: " + path);
}

bool IsFolder(const std::string& path) {
    // With an error code, an unreadable path counts as no folder instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

} // namespace

bool UsableInScripts(const std::string& utf8) {
    return Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8;
}

script::Value FilesInFolder(ScriptApiContext& context, const std::string& folder,
                            const std::string& mask) {
    script::Array files;
    for (const std::string& path : ListFiles(folder, mask, false)) {
        if (UsableInScripts(path))
            files.push_back(script::Value(Utf8ToCp1252(path)));
        else
            LogUnusable(context, path);
    }
    // Also reached when files were found but all their names were unusable.
    if (files.empty()) return script::Value(0);
    return script::Value::array(std::move(files));
}

script::Value BrowseScriptFolder(ScriptApiContext& context, const std::string& start) {
    script::ScriptRunState& run = context.Run;
    std::string from = start;
    // The dialog starts at the first existing folder of the script's own, the last one chosen in
    // this run, and the host's MIDI path, which is passed on unchecked.
    if (!IsFolder(from)) from = run.ScriptBrowseFolder;
    if (!IsFolder(from)) from = context.Host.MidiPath();
    std::optional<std::string> chosen = context.Host.BrowseForFolder(from);
    if (!chosen) return {};
    if (!UsableInScripts(*chosen)) {
        LogUnusable(context, *chosen);
        return {};
    }
    // Remembered only after a usable choice, so Cancel or a refused name keeps the earlier folder.
    run.ScriptBrowseFolder = *chosen;
    return script::Value(Utf8ToCp1252(*chosen));
}

} // namespace tv
