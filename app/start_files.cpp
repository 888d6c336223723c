/*
 * Gathers the folders and files the program needs at start and stores them in the program state
 * and in Common(). The searching itself is left to the start-folder helpers; this code supplies
 * their inputs and fixes the order.
 */
#include "app/start_files.h"

#include "app/startup/program_state.h"
#include "app/startup/start_folders.h"
#include "app/startup/startup_state.h"
#include "app/startup_hooks.h"
#include "banks/sfark.h"
#include "core/common.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/mount_roots.h"

#include <QStandardPaths>

namespace tv {
namespace {

std::string DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

} // namespace

bool ChooseSettingsFile(ProgramState& program) {
    return ChooseSettingsFileForWindow(program);
}

void ReadStartFolders(const MemIniFile& ini, ProgramState& app, StartupState& s) {
    CommonGlobals& common = Common();
    // Drives already in s are kept; the mount table is read only for an empty list.
    if (s.MountedDrives.empty()) s.MountedDrives = GetMountedDrives(ReadMountRoots());
    // Comes first, as the sysex, chord and arrangement lookups below build on DocFolder.
    app.DocFolder = FindDocFolder(DocumentsFolder());
    // The name is appended directly, so DocFolder has to end in a separator.
    app.SysexFileName = app.DocFolder + "Sysex.txt";
    app.ChordFileName = FindChordFileName(app.DocFolder, common.AppFolder);
    ods("DocPath=%s", app.DocFolder.c_str());
    // When no folder is found, ArrFolder keeps the value it had.
    if (std::string arr = FindArrFolder(ini, app.DocFolder, s.MountedDrives); !arr.empty())
        common.ArrFolder = arr;
    ods("ArrPath=%s", common.ArrFolder.c_str());
    common.TempFolder = FindTempFolder(ini, s.MountedDrives);
    // Decoding folders of runs that were killed or crashed mid-decode.
    RemoveStaleSfArkFolders();
    ods("DataPath=%s", common.DataFolder.c_str());
}

std::string FindGmSoundFont(const std::string& appFolder, const std::string& systemFolder) {
    // The explicit vector selects the overload that takes a list of folders; passing the string
    // itself would make this function call itself without end.
    return FindGmSoundFont(appFolder, std::vector<std::string>{systemFolder});
}

} // namespace tv
