/*
 * Splits a file name into folder and name for a dialog, with a default folder to fall back on.
 */
#include "browser/select_file.h"

#include "browser/file_name_rules.h"
#include "platform/file_util.h"

namespace tv::browser {

SelectFilePlan PlanSelectFile(const std::string& fn, const std::string& defPath) {
    SelectFilePlan plan;
    if (IsNetworkPath(fn)) {
        plan.Ignored = true;
        return plan;
    }
    std::string folder = FolderPart(fn);
    if (folder.empty()) folder = defPath;
    plan.Filename = fn;
    // Only the folder falls back; Filename and Name still come from fn.
    if (fn.empty() || !DirectoryExists(folder)) folder = defPath;
    plan.Folder = WithTrailingSeparator(folder);
    plan.Name = NamePart(fn);
    return plan;
}

} // namespace tv::browser
