// File-name routines with "/" as the path delimiter, and the existence tests. Script strings
// are in the code page; the file system's names are UTF-8.
#include "options/script/rtl.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/text_codec.h"

namespace tv::script {

namespace {

using Args = std::span<const Value>;

// Position of the extension's "." in the name part, npos without one.
size_t extensionDot(const std::string& path) {
    // A dot before the last slash belongs to a directory: "/a.b/c" has no extension. A leading dot
    // does count, so the whole of ".profile" is an extension.
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

// Only the routines that touch the file system convert; those that merely cut or join names work
// on the script's own bytes and return them in the same code page.
std::string systemPath(const Value& v) {
    return Cp1252ToUtf8(v.toString());
}

} // namespace

void registerFileRoutines(Engine& e) {
    e.registerConstant("PathDelim", Value("/"));
    e.registerRoutine("ExtractFileName", 1, 1,
                      [](Args a) -> HostResult { return Value(ExtractFileName(a[0].toString())); });
    e.registerRoutine("ExtractFilePath", 1, 1,
                      [](Args a) -> HostResult { return Value(ExtractFilePath(a[0].toString())); });
    e.registerRoutine("ExtractFileExt", 1, 1, [](Args a) -> HostResult {
        std::string path = a[0].toString();
        size_t dot = extensionDot(path);
        // The extension includes its dot, "a.txt" giving ".txt"; without one the result is empty.
        return Value(dot == std::string::npos ? std::string() : path.substr(dot));
    });
    e.registerRoutine("ChangeFileExt", 2, 2, [](Args a) -> HostResult {
        std::string path = a[0].toString();
        size_t dot = extensionDot(path);
        if (dot != std::string::npos) path.resize(dot);
        // The new extension is appended as given, so it must bring its own dot: "a.txt" with
        // ".bak" becomes "a.bak", with "bak" it becomes "abak". A name without an extension just
        // gains one.
        return Value(path + a[1].toString());
    });
    e.registerRoutine("IncludeTrailingPathDelimiter", 1, 1, [](Args a) -> HostResult {
        std::string path = a[0].toString();
        // An empty path becomes "/"; the empty test must come first because back() is undefined on
        // an empty string.
        if (path.empty() || path.back() != '/') path += '/';
        return Value(path);
    });
    e.registerRoutine("FileExists", 1, 1,
                      [](Args a) -> HostResult { return Value(FileExists(systemPath(a[0]))); });
    e.registerRoutine("DirectoryExists", 1, 1, [](Args a) -> HostResult {
        return Value(DirectoryExists(systemPath(a[0])));
    });
    e.registerRoutine("ForceDirectories", 1, 1, [](Args a) -> HostResult {
        return Value(ForceDirectories(systemPath(a[0])));
    });
}

} // namespace tv::script
