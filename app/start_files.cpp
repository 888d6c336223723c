#include "app/start_files.h"

#include "app/app_globals.h"
#include "core/common.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/log.h"

#include <QStandardPaths>

namespace tv {
namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

} // namespace

bool CanUseFile(const std::string& fileName) {
    if (DirectIniFile(fileName).WriteBool("Options", "Running", true)) return true;
    ods("no good " + fileName);
    return false;
}

bool ChooseSettingsFile() {
    AppGlobals& app = App();
    app.UseProgramFolderIni = false;
    const std::string data = UserDataFolder();
    if (!DirectoryExists(data)) {
        ForceDirectories(data);
        app.FirstRun = true;
    }
    ods("AppPath=%s", data.c_str());
    Common().DataFolder = data;
    app.AppDataIniPath = data + "Tonvale.ini";
    Common().IniFileName = app.AppDataIniPath;
    return CanUseFile(app.AppDataIniPath);
}

void ReadStartFolders(const MemIniFile& ini) {
    AppGlobals& app = App();
    CommonGlobals& common = Common();
    const std::string docs = DocumentsFolder();
    app.DocFolder.clear();
    if (!docs.empty() && DirectoryExists(docs)) {
        app.DocFolder = WithSlash(docs) + "Tonvale/";
        if (!ForceDirectories(app.DocFolder)) app.DocFolder.clear();
    }
    app.SysexFileName = app.DocFolder + "Sysex.txt";
    app.ChordFileName = FileExists(app.DocFolder + "Chords.txt") ? app.DocFolder + "Chords.txt"
                                                                 : common.AppFolder + "Chords.txt";
    ods("DocPath=%s", app.DocFolder.c_str());

    std::string arr = ini.ReadString("Files", "TvArr folder", app.DocFolder);
    if (!arr.empty()) {
        if (!DirectoryExists(arr)) ForceDirectories(arr);
        arr = DirectoryExists(arr) ? WithSlash(arr) : std::string();
    }
    if (!arr.empty()) common.ArrFolder = arr;
    ods("ArrPath=%s", common.ArrFolder.c_str());

    std::string temp = ini.ReadString("Files", "Temp folder", "");
    if (!temp.empty() && !DirectoryExists(temp)) temp.clear();
    common.TempFolder = temp.empty() ? SystemTempFolder() : WithSlash(temp);
    ods("DataPath=%s", common.DataFolder.c_str());

    app.AudioFilesPath = ini.ReadString("Files", "AudioFilesPath", "");
    app.AudioFilesPath =
        DirectoryExists(app.AudioFilesPath) ? WithSlash(app.AudioFilesPath) : std::string();
}

std::string FindGmSoundFont(const std::string& appFolder, const std::string& systemFolder) {
    for (const std::string& path : {appFolder + "GMGSx.SF2", appFolder + "DERIROZI.SF2",
                                    systemFolder + "TimGM6mb.sf2", systemFolder + "FluidR3_GM.sf2"})
        if (FileExists(path)) return path;
    return {};
}

} // namespace tv
