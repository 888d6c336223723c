/*
 * Decides what a file dialog should do with a typed name, and returns the decision without
 * carrying it out. AcceptTypedName first checks the characters and the extension. A text without
 * extension is then either looked up as a folder or completed with DefExt, and anything with an
 * extension goes to FileTyped. The disk is only queried, so the caller does the opening, asking
 * and moving.
 */
#include "browser/accept_typed_name.h"

#include "browser/file_name_rules.h"
#include "platform/file_util.h"

namespace tv::browser {
namespace {

AcceptOutcome Invalid() {
    return {AcceptAction::Invalid, {}, {}, {}, {}};
}

AcceptOutcome OpenFolder(const std::string& folder) {
    return {AcceptAction::OpenFolder, WithTrailingSeparator(folder), {}, {}, {}};
}

// A name typed without extension names a folder (the classic variant first tries DefExt).
AcceptOutcome FolderTyped(const AcceptRequest& r, const std::string& text) {
    const std::string candidate = GetCanon(r.CurrentFolder, text);
    return DirectoryExists(candidate) ? OpenFolder(candidate) : Invalid();
}

AcceptOutcome FileTyped(const AcceptRequest& r, const std::string& text) {
    AcceptOutcome outcome;
    // Joined to the name without a separator below, so CurrentFolder must already end with one.
    std::string folder = r.CurrentFolder;
    std::string name = text;
    if (!FolderPart(text).empty()) {
        const std::string full = GetCanon(r.CurrentFolder, text);
        // Tried before the text is split, so a folder with a dot in its name, such as
        // "takes/day.one", opens as a folder.
        if (DirectoryExists(full)) return OpenFolder(full);
        name = NamePart(text);
        if (name.empty()) name = NamePart(r.Filename);
        folder = GetCanon(r.CurrentFolder, FolderPart(text));
        if (!DirectoryExists(folder)) return Invalid();
        folder = WithTrailingSeparator(folder);
        outcome.MovedTo = folder;
        outcome.ComboText = name;
    }
    const std::string ext = ExtOf(name);
    // Equal lengths mean that the name is nothing but its extension, as in ".wav".
    if (name.size() == ext.size() || !ValidNameChars(name)) {
        AcceptOutcome invalid = Invalid();
        // The typed folder was found to exist, so the dialog can still move there although the
        // name is refused.
        invalid.MovedTo = outcome.MovedTo;
        invalid.ComboText = outcome.ComboText;
        return invalid;
    }
    const std::string full = folder + name;
    if (FileExists(full)) {
        outcome.File = full;
        // An existing file is what an open dialog wants, while a save dialog must ask before
        // overwriting. The audio save dialog just takes the name over.
        if (!r.SaveDlg)
            outcome.Action = AcceptAction::Accept;
        else if (r.SaveAudioDlg)
            outcome.Action = AcceptAction::SetFilename;
        else
            outcome.Action = AcceptAction::AskOverwrite;
        return outcome;
    }
    if (DirectoryExists(full)) {
        outcome.Action = AcceptAction::OpenFolder;
        outcome.Folder = WithTrailingSeparator(full);
        return outcome;
    }
    outcome.File = full;
    // A missing file is normal when saving but an error when opening, and then no path is
    // returned.
    outcome.Action = r.SaveDlg ? AcceptAction::Accept : AcceptAction::FileDoesNotExist;
    if (outcome.Action == AcceptAction::FileDoesNotExist) outcome.File.clear();
    return outcome;
}

} // namespace

AcceptOutcome AcceptTypedName(const AcceptRequest& r) {
    std::string text = r.Text;
    // Empty text gives the default outcome, not Invalid.
    if (text.empty()) return {};
    const std::string ext = ExtOf(text);
    if (!ValidPathChars(text) || (!ext.empty() && !IsGoodExt(ext, r.Filter))) return Invalid();
    if (ext.empty()) {
        // XPMode or a slash makes this a folder name. Otherwise DefExt is added: "take" with
        // ".wav" becomes "take.wav".
        if (r.XPMode || text.find('/') != std::string::npos) return FolderTyped(r, text);
        text += r.DefExt;
    }
    return FileTyped(r, text);
}

} // namespace tv::browser
