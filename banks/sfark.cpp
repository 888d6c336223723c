#include "banks/sfark.h"

#include "banks/sf2_reader.h"
#include "banks/sfark_shim/sfark_shim.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "platform/dynamic_library.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <filesystem>

namespace tv {

namespace {

// int sfkl_Decode(const char* archive, const char* target), looked up by its C++ name.
using SfklDecode = int (*)(const char*, const char*);
constexpr const char* kDecodeName = "_Z11sfkl_DecodePKcS0_";

struct SfArkLib {
    TDynamicLibrary shim;
    TDynamicLibrary lib;
    SfklDecode decode = nullptr;
    std::string shimName = "libtonvale_sfark_shim.so";
    std::string libName = "libsfark.so.0";
    std::vector<std::string> extracted;
};

SfArkLib& State() {
    static SfArkLib s;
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

// Runs the library into a private file in folder and renames it to target when complete.
// Returns the library's code, negative on failure.
int ExtractInto(const std::string& archive, const std::string& target, bool& written) {
    written = false;
    const std::string reserved = MakeTempFile(ExtractFilePath(target), ".tvsfark");
    if (reserved.empty()) return -1;
    const std::string work = reserved + ".sf2";
    int code = State().decode(archive.c_str(), work.c_str());
    std::error_code ec;
    if (code >= 0 && FileExists(work) && !FileExists(target) && RenameFile(work, target))
        written = true;
    else if (code >= 0)
        code = -1; // reported as success, but no complete file came of it
    std::filesystem::remove(work, ec);
    std::filesystem::remove(reserved, ec);
    return code;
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
    SfArkLib& s = State();
    if (s.decode != nullptr) return true;
    for (const std::string& name : {s.shimName, s.libName}) {
        const std::string local =
            name.find('/') == std::string::npos ? ExecutableFolder() + name : name;
        ods(FileExists(local) ? local + " exists. SafeLoadLibrary now..."
                              : local + " does not exist");
    }
    if (!s.shim.Open(s.shimName, true) || !s.lib.Open(s.libName)) {
        ods("sfArk: " + (s.shim.IsOpen() ? s.lib.Error() : s.shim.Error()));
        s.lib.Close();
        s.shim.Close();
        return false;
    }
    auto setHost = s.shim.Function<TvSfArkSetHost>("tv_sfark_set_host");
    s.decode = s.lib.Function<SfklDecode>(kDecodeName);
    if (setHost == nullptr || s.decode == nullptr) {
        s.decode = nullptr;
        s.lib.Close();
        s.shim.Close();
        return false;
    }
    static const TvSfArkHost host{OnMessage, OnProgress, OnLicense, OnNotes};
    setHost(&host);
    ods("LoadLibrary " + s.libName + " OK");
    return true;
}

void UnloadSfArkLib() {
    SfArkLib& s = State();
    s.decode = nullptr;
    s.lib.Close();
    s.shim.Close();
    s.extracted.clear();
}

void SetSfArkLibNames(const std::string& shim, const std::string& library) {
    SfArkLib& s = State();
    s.decode = nullptr;
    s.lib.Close();
    s.shim.Close();
    s.shimName = shim;
    s.libName = library;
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
    if (!LoadSfArkLib()) {
        MessageDlg(State().libName + " not found. Cannot decompress sfArk files.", DlgType::Error,
                   mbOK);
        return false;
    }
    const std::string target = SfArkTargetName(ArchiveName);
    if (FileExists(target)) {
        Sf2Name = target;
        return true;
    }

    Ui().SetBusy(true);
    ProcessMessages(11);
    Hooks().Wait.EnableMainWindow(false);
    Hooks().Wait.WaitWindowProgress(0);
    Hooks().Wait.ShowWaitWindow(
        "Decompressing file",
        Format("%s into folder %s", ArchiveName.c_str(), ExtractFilePath(target).c_str()));
    bool written = false;
    const int code = ExtractInto(ArchiveName, target, written);
    Hooks().Wait.CloseWaitWindow();
    if (code < 0 || !written) {
        StatusText(Format("sfArk failed with error code: %d", code));
        Ui().SetBusy(false);
        ProcessMessages(11);
        Hooks().Wait.EnableMainWindow(true);
        return false;
    }
    StatusText("sfArk done");
    Hooks().Wait.EnableMainWindow(true);
    Ui().SetBusy(false);
    State().extracted.push_back(target);
    Sf2Name = target;
    return true;
}

void RemoveExtractedFiles() {
    SfArkLib& s = State();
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
