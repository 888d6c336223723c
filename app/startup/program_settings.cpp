#include "app/startup/program_settings.h"

#include "app/startup/settings_file_choice.h"
#include "app/startup/start_folders.h"
#include "app/startup/system_probes.h"
#include "core/common.h"
#include "core/vst_folder.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/mount_roots.h"

#include <exception>

namespace tv {

MainWindowSettings ReadMainWindowSettings(const MemIniFile& ini, StartupState& s) {
    MainWindowSettings w;
    w.MixerPanelWidth = ini.ReadInteger("Options", "Mixer Panel Width", 145);
    if (w.MixerPanelWidth < 2) w.MixerPanelWidth = 145;
    w.HideMixerPanel = ini.ReadBool("Options", "Hide Mixer Panel", false);

    s.AudioFilesPath = ini.ReadString("Files", "AudioFilesPath");
    if (!s.AudioFilesPath.empty()) {
        if (!DirectoryExists(s.AudioFilesPath))
            s.AudioFilesPath.clear();
        else if (s.AudioFilesPath.back() != '/')
            s.AudioFilesPath += '/';
    }
    w.WindowState = ini.ReadInteger("Options", "Window state", 2);
    w.ShowHints = ini.ReadBool("Options", "Show hints", true);
    const int32_t count = ini.ReadInteger("Most recent files", "Count", 0);
    for (int32_t i = 0; i < count; ++i) {
        const std::string path = ini.ReadString("Most recent files", std::to_string(i));
        if (!path.empty() && FileExists(path)) w.RecentFiles.push_back(path);
    }
    w.ReadMidiFromArr = ini.ReadBool("Options", "Read MIDI from arrangement", true);
    w.ShowMiniPianoroll = ini.ReadBool("Options", "Show mini pianoroll", true);
    w.MoveToolbar = ini.ReadBool("Options", "Move Toolbar", true);
    w.VerticalScrollbar = ini.ReadBool("Options", "Vertical Scrollbar", false);

    s.SkipConverted = ini.ValueExists("Audio Output", "Skip converted")
                          ? ini.ReadBool("Audio Output", "Skip converted", false)
                          : ini.ReadBool("Files", "Skip converted", false);
    s.DestFolderType = ini.ReadInteger("Audio Output", "Dest folder type", 0);
    if (s.DestFolderType == 2)
        s.DestFolderName = ini.ReadString("Audio Output", "Dest folder name", s.DestFolderName);
    s.VbrType = ini.ReadInteger("Audio Output", "VBR type", 0);
    return w;
}

void CheckSettingsVersion(MemIniFile& ini, StartupState& s, const std::string& versionString) {
    if (IsOlderVersion(ini.ReadString("Files", "Tonvale2 Version", "2.0.0.0"))) {
        s.FirstRun = true;
        ini.WriteString("Files", "Tonvale2 Version", versionString);
    }
}

void ReadDefaultSoundFontAndMidiPath(const MemIniFile& ini, StartupState& s,
                                     const std::string& arrFolder) {
    if (!s.GmSoundFontFile.empty() && FileExists(s.GmSoundFontFile))
        s.DefSf2FileName = s.GmSoundFontFile;
    s.DefSf2FileName = ini.ReadString("Files", "Default SoundFont", s.DefSf2FileName);
    s.MidiPath = ini.ReadString("Files", "MidiPath", arrFolder);
}

const std::vector<std::string>& VoiceLimitItems() {
    static const std::vector<std::string> items = {
        "No limit", "100",   "150",   "200",    "250",    "300",     "400",
        "500",      "1 000", "5 000", "10 000", "50 000", "100 000", "No limit"};
    return items;
}

std::vector<int32_t> VoiceLimitValues(const std::vector<std::string>& items, int32_t& tag) {
    std::vector<int32_t> values(items.size(), -1);
    for (size_t i = 1; i + 1 < items.size(); ++i) {
        std::string digits;
        for (char c : items[i])
            if (c != ' ' && c != ',') digits += c;
        values[i] = ToInt(digits);
    }
    tag = items.size() >= 2 ? values[items.size() - 2] : -1;
    return values;
}

bool DecideXPMode(const std::string& firstArgument) {
    return firstArgument == "OSisXP";
}

StartupOutcome RunStartupSettings(const StartupInputs& in) {
    StartupOutcome out;
    StartupState& s = Startup();
    CommonGlobals& g = Common();
    try {
        InitCommon();
        if (!in.AppFolder.empty()) g.AppFolder = in.AppFolder;
        ods("Starting " + g.AppFolder);
        GetVersionInfo();
        s.VersionString = g.ProgramVersion;

        ProbeEncoderLibraries(s);

        s.MountedDrives = GetMountedDrives(in.HaveMountRoots ? in.MountRoots : ReadMountRoots());
        g.DataFolder = g.AppFolder;
        s.AppDrive.clear();
        for (const std::string& root : s.MountedDrives)
            if (!root.empty() && g.AppFolder.rfind(root, 0) == 0 && root.size() > s.AppDrive.size())
                s.AppDrive = root;

        const SettingsFileChoice choice = ChooseSettingsFile(
            g.AppFolder, in.AppDataBase.empty() ? AppDataBaseFolder() : in.AppDataBase,
            in.Today > 0 ? in.Today : TodayDayCount());
        g.DataFolder = choice.DataFolder;
        g.IniFileName = choice.IniFileName;
        s.ProgramFolderIniPath = choice.ProgramFolderIniPath;
        s.AppDataIniPath = choice.AppDataIniPath;
        s.UseProgramFolderIni = choice.UseProgramFolderIni;
        s.ProgramFolderIniUsable = choice.ProgramFolderIniUsable;
        s.FirstRun = s.FirstRun || choice.FirstRun;
        ods("IniFile = " + g.IniFileName);
        ods("AppDataIni = " + s.AppDataIniPath);
        if (!choice.Usable()) {
            IniNotFound();
            out.Terminate = true;
            return out;
        }

        GetVSTFolder(s.VstFolder);
        if (s.FirstRun)
            s.StartMidiFileName =
                FileExists(g.AppFolder + "33H_R&P.MID") ? g.AppFolder + "33H_R&P.MID" : "";

        MemIniFile ini(g.IniFileName);
        if (!ini.Loaded()) {
            IniNotFound();
            out.Terminate = true;
            return out;
        }
        out.Window = ReadMainWindowSettings(ini, s);
        CheckSettingsVersion(ini, s, s.VersionString);

        s.DocFolder =
            FindDocFolder(in.DocumentsFolder.empty() ? UserDocumentsFolder() : in.DocumentsFolder);
        s.SysexFileName = s.DocFolder + "Sysex.txt";
        s.ChordFileName = FindChordFileName(s.DocFolder, g.AppFolder);
        ods("DocPath=" + s.DocFolder);
        if (std::string arr = FindArrFolder(ini, s.DocFolder, s.MountedDrives); !arr.empty())
            g.ArrFolder = arr;
        ods("ArrPath=" + g.ArrFolder);
        g.TempFolder = FindTempFolder(ini, s.MountedDrives);
        ods("DataPath=" + g.DataFolder);

        s.GmSoundFontFile =
            FindGmSoundFont(g.AppFolder, in.HaveSoundFontFolders ? in.SystemSoundFontFolders
                                                                 : SystemSoundFontFolders());
        ReadDefaultSoundFontAndMidiPath(ini, s, g.ArrFolder);
        s.ComPorts = GetComPorts(in.SerialPorts ? in.SerialPorts() : SerialPortNames(), ini);
        if (!ini.UpdateFile()) ods("FormCreate: settings file not written");
        out.SettingsRead = true;
    } catch (const std::exception& e) {
        ods(std::string("FormCreate Exception ") + e.what());
    }
    s.XPMode = DecideXPMode(in.FirstArgument);
    ods("<< TMainForm.FormCreate");
    return out;
}

} // namespace tv
