#include "banks/sfark.h"

#include "banks/sf2_reader.h"
#include "banks/sfark_decoder/sfark_header.h"
#include "banks/sfark_decoder/sfark_library.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tv {

namespace {

struct SfArkState {
    TSfArkLibrary library;
    std::string shimName = "libtonvale_sfark_shim.so";
    std::string libName = "libsfark.so.0";
    TSfArkDecoder decoder; // empty: this process's library
    std::vector<std::string> extracted;
};

SfArkState& State() {
    static SfArkState s;
    return s;
}

void ProcessMessages(int rounds) {
    for (int i = 0; i < rounds; ++i)
        Ui().ProcessMessages();
}

void OnMessage(const char* text, int flags) {
    ods("sfArk: %s (%d)", text, flags);
}
void OnProgress(int percent) {
    Hooks().Wait.WaitWindowProgress(percent);
    Ui().ProcessMessages();
}
int OnLicense(const char* text, const char* fileName) {
    ods(std::string("sfArk license of ") + fileName + ": " + text);
    return MessageDlg(text, DlgType::Confirmation, mbYes | mbNo) == mrYes;
}
void OnNotes(const char* text, const char* fileName) {
    ods(std::string("sfArk notes of ") + fileName + ": " + text);
}

std::string TempFolder() {
    std::string folder = Common().TempFolder;
    if (folder.empty()) folder = SystemTempFolder();
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The library in this process (the progress goes to the wait window through the shim).
std::optional<int> DecodeHere(const std::string& archive, const std::string& folder,
                              const std::function<void(int)>&) {
    if (!LoadSfArkLib()) return 0;
    const int code = State().library.DecodeInFolder(archive, folder);
    return code >= 0 ? 1 : code;
}

// A folder of our own (mode 0700) for one extraction; empty on failure.
std::string MakePrivateFolder() {
    std::string pattern = TempFolder() + "tvsfark-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// Moves the decoded file to target (never over an existing file): renamed within one file
// system, else copied to a temporary file in target's folder and renamed.
bool MoveIntoPlace(const std::string& decoded, const std::string& target) {
    if (FileExists(target)) return false;
    if (std::rename(decoded.c_str(), target.c_str()) == 0) return true;
    if (errno != EXDEV) return false;
    const std::string part = MakeTempFile(ExtractFilePath(target), ".tvsfark");
    if (part.empty()) return false;
    if (CopyFile(decoded, part) && !FileExists(target) && RenameFile(part, target)) return true;
    std::error_code ec;
    std::filesystem::remove(part, ec);
    return false;
}

bool FolderWritable(const std::string& folder) {
    const std::string probe = MakeTempFile(folder, ".tvsfark");
    if (probe.empty()) return false;
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return true;
}

} // namespace

bool LoadSfArkLib() {
    SfArkState& s = State();
    if (s.library.Loaded()) return true;
    for (const std::string& name : {s.shimName, s.libName}) {
        const std::string local =
            name.find('/') == std::string::npos ? ExecutableFolder() + name : name;
        ods(FileExists(local) ? local + " exists. SafeLoadLibrary now..."
                              : local + " does not exist");
    }
    static const TvSfArkHost host{OnMessage, OnProgress, OnLicense, OnNotes};
    if (!s.library.Load(s.shimName, s.libName, host)) {
        ods("sfArk: " + s.library.Error());
        return false;
    }
    ods("LoadLibrary " + s.libName + " OK");
    return true;
}

void UnloadSfArkLib() {
    SfArkState& s = State();
    s.library.Unload();
    s.extracted.clear();
}

void SetSfArkLibNames(const std::string& shim, const std::string& library) {
    SfArkState& s = State();
    s.library.Unload();
    s.shimName = shim;
    s.libName = library;
}

void SetSfArkDecoder(TSfArkDecoder decoder) {
    State().decoder = std::move(decoder);
}

std::string SfArkTargetName(const std::string& ArchiveName) {
    std::string name = ExtractFileName(ArchiveName);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    const std::string folder = ExtractFilePath(ArchiveName);
    // The program folder is not for extracted files, nor is a folder that cannot be written
    // (unless an earlier extraction lies there already).
    if (SameFileName(folder, ExecutableFolder())) return TempFolder() + name + ".sf2";
    const std::string beside = folder + name + ".sf2";
    if (FileExists(beside) || FolderWritable(folder)) return beside;
    return TempFolder() + name + ".sf2";
}

bool sfArk_Decompress(const std::string& ArchiveName, std::string& Sf2Name) {
    Sf2Name.clear();
    SfArkState& s = State();
    const std::string target = SfArkTargetName(ArchiveName);
    if (FileExists(target)) {
        Sf2Name = target;
        return true;
    }
    TSfArkHeader header;
    if (ReadSfArkHeader(ArchiveName, header) != SfArkHeaderStatus::Ok) {
        MessageDlg("Damaged or unsafe sfArk file: " + ArchiveName, DlgType::Error, mbOK);
        return false;
    }
    if (!s.decoder && !LoadSfArkLib()) {
        MessageDlg(s.libName + " not found. Cannot decompress sfArk files.", DlgType::Error, mbOK);
        return false;
    }
    const std::string folder = MakePrivateFolder();
    if (folder.empty()) {
        StatusText(Format("sfArk failed with error code: %d", -1));
        return false;
    }

    Ui().SetBusy(true);
    ProcessMessages(11);
    Hooks().Wait.EnableMainWindow(false);
    Hooks().Wait.WaitWindowProgress(0);
    Hooks().Wait.ShowWaitWindow(
        "Decompressing file",
        Format("%s into folder %s", ArchiveName.c_str(), ExtractFilePath(target).c_str()));
    const auto progress = [](int percent) { OnProgress(percent); };
    const std::optional<int> answer = s.decoder ? s.decoder(ArchiveName, folder, progress)
                                                : DecodeHere(ArchiveName, folder, progress);
    Hooks().Wait.CloseWaitWindow();
    const std::string decoded = folder + "/" + kSfArkOutputName;
    const bool placed =
        answer && *answer > 0 && FileExists(decoded) && MoveIntoPlace(decoded, target);
    // Whatever the decoder left (a partial file, notes, licence) goes with the folder.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    Ui().SetBusy(false);
    if (!placed) {
        if (!answer)
            MessageDlg("Could not decompress " + ArchiveName, DlgType::Error, mbOK);
        else if (*answer == 0)
            MessageDlg(s.libName + " not found. Cannot decompress sfArk files.", DlgType::Error,
                       mbOK);
        else // a success without a complete file counts as failure
            StatusText(Format("sfArk failed with error code: %d", *answer > 0 ? -1 : *answer));
        ProcessMessages(11);
        Hooks().Wait.EnableMainWindow(true);
        return false;
    }
    StatusText("sfArk done");
    Hooks().Wait.EnableMainWindow(true);
    s.extracted.push_back(target);
    Sf2Name = target;
    return true;
}

void RemoveExtractedFiles() {
    SfArkState& s = State();
    if (!Options().RetainExtractedFiles) {
        std::error_code ec;
        for (const std::string& f : s.extracted)
            std::filesystem::remove(f, ec);
    }
    s.extracted.clear();
}

const std::vector<std::string>& SfArkExtractedFiles() {
    return State().extracted;
}

int ReadSfArkBank(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw) {
    std::string sf2;
    if (!sfArk_Decompress(fileName, sf2)) return -1;
    bank.FileName = sf2;
    return ReadSf2(bank, sf2, raw) ? 0 : -1;
}

} // namespace tv
