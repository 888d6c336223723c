/*
 * Checks arrangements against the disk and repairs MIDI paths by file name. SearchForLostMidiFiles
 * lists the MIDI files once, then gives each arrangement a status and rewrites the path where a
 * match turns up. Its result carries display rows and the full paths of the lost ones;
 * LostOnlyRows and HideLostArrangements work from those paths, not from the rows.
 */
#include "core/missing_midi_search.h"

#include "core/common.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

namespace tv {
namespace {

// The replacement is the two UTF-8 bytes of "»". A name changed this way no longer opens the file,
// so it is for display only.
std::string ShownName(const std::string& path) {
    std::string name = ExtractFileName(path);
    std::string out;
    for (char c : name) {
        if (c == '=')
            out += "\xC2\xBB"; // "»"
        else
            out += c;
    }
    return out;
}

} // namespace

std::string LostMidiStartFolder(const std::string& currentMidiFile) {
    std::string folder = DirectIniFile(Common().IniFileName).ReadString("Files", "MidiPath");
    if (folder.empty()) folder = ExtractFilePath(currentMidiFile);
    if (folder.empty()) folder = Common().ArrFolder;
    return folder;
}

std::optional<LostMidiResult> SearchForLostMidiFiles(const std::string& searchFolder) {
    if (searchFolder.empty() || !DirectoryExists(searchFolder)) {
        MessageDlg("Invalid search path - select a new in the folder list", DlgType::Error, mbOK);
        return std::nullopt;
    }
    DirectIniFile settings(Common().IniFileName);
    // Written only when the folder differs from the stored one, and not at all without an INI file
    // name.
    if (!Common().IniFileName.empty() && settings.ReadString("Files", "MidiPath") != searchFolder)
        settings.WriteString("Files", "MidiPath", searchFolder);

    const std::vector<std::string> midis =
        ListFiles(searchFolder, "*.mid;*.midi;*.kar;*.rmi", true);
    const std::vector<std::string> arrs =
        Common().ArrFolder.empty() ? std::vector<std::string>{}
                                   : ListFiles(Common().ArrFolder, "*.tvarr;*.t2arr", true);
    LostMidiResult result;
    // An empty result, unlike nullopt, means the search folder was valid but there was nothing to
    // check.
    if (arrs.empty()) return result;
    BusyCursor busy;
    for (const std::string& path : arrs) {
        MemIniFile arr(path);
        std::string status;
        if (arr.ReadBool("File", "Has midi data", false)) {
            status = "@ARR";
        } else {
            const std::string midi = arr.ReadString("Arrangement", "Midi file");
            // An arrangement that names no MIDI file counts as OK, since there is nothing to look
            // for.
            if (midi.empty() || FileExists(midi)) {
                status = " - OK -";
            } else {
                const std::string name = AnyFileName(midi);
                status = "LOST";
                // The first file of that name wins, in the order of the list; namesakes in other
                // folders are not considered.
                for (const std::string& candidate : midis) {
                    if (!SameFileName(ExtractFileName(candidate), name)) continue;
                    status = "FOUND";
                    arr.WriteString("Arrangement", "Midi file", candidate);
                    arr.UpdateFile();
                    break;
                }
                if (status == "LOST") {
                    ++result.Lost;
                    result.BadArrs.push_back(path);
                }
            }
        }
        result.Rows.push_back({ShownName(path), status});
    }
    return result;
}

std::vector<LostMidiRow> LostOnlyRows(const LostMidiResult& result) {
    std::vector<LostMidiRow> rows;
    for (const std::string& path : result.BadArrs)
        rows.push_back({ShownName(path), "LOST"});
    return rows;
}

bool HideLostArrangements(const std::vector<std::string>& badArrs) {
    if (MessageDlg("This function will rename lost Arrangement files to <filename>.t?arr.bad",
                   DlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return false;
    // The added ".bad" takes the files out of the "*.tvarr;*.t2arr" pattern, so a later search
    // passes over them.
    for (const std::string& path : badArrs)
        RenameFile(path, path + ".bad");
    return true;
}

} // namespace tv
