/*
 * Turns an sfArk archive into an ".sf2" file and reads that as a bank. An existing target is
 * reused; otherwise the header is checked, a locked private folder is made, and an installed
 * decoder or a child process decodes into it. The result is then moved to its target and the
 * folder removed. One shared state holds the library, the decoder settings, the child processes
 * and the list of files extracted in this run. That list must be dealt with before the library is
 * unloaded, because unloading empties it.
 */
#include "banks/sfark.h"

#include "banks/sf2_reader.h"
#include "banks/sfark_decoder/sfark_child.h"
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

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tv {

namespace {

struct SfArkState {
    TSfArkLibrary library;
    std::string shimName = "libtonvale_sfark_shim.so";
    std::string libName = "libsfark.so.0";
    TSfArkDecoder decoder;     // empty: a child process of ours
    std::string decodeProgram; // empty: the one in the program folder
    // Taken from the job's own default, so the two cannot drift apart.
    int idleDeadlineMs = SfArkChildJob{}.idleDeadlineMs;
    // Only files this run has put in place; a reused file from an earlier run is not added.
    std::vector<std::string> extracted;
    bool keepSpare = false;  // the program keeps a decoding child started ahead
    TSfArkChildren children; // the program's decoding children
};

// Built on first use. The fields are reached without a lock, so calls that use them must not
// overlap.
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
    // Only Yes accepts; closing the dialog in another way counts as a refusal.
    return MessageDlg(text, DlgType::Confirmation, mbYes | mbNo) == mrYes;
}
void OnNotes(const char* text, const char* fileName) {
    ods(std::string("sfArk notes of ") + fileName + ": " + text);
}

std::string TempFolder() {
    std::string folder = Common().TempFolder;
    if (folder.empty()) folder = SystemTempFolder();
    // Callers append names directly, so the slash is required. The fallback comes first because
    // back() needs a non-empty string.
    if (folder.back() != '/') folder += '/';
    return folder;
}

// Starting a child uses only the program, shim and library. A spare can therefore be started from
// a job with an empty archive and folder, which are sent later when it is handed real work.
SfArkChildJob ChildJob(const std::string& archive, const std::string& folder) {
    const SfArkState& s = State();
    SfArkChildJob job;
    job.program =
        s.decodeProgram.empty() ? ExecutableFolder() + kSfArkDecodeProgram : s.decodeProgram;
    job.archive = archive;
    job.folder = folder;
    job.shim = s.shimName;
    job.library = s.libName;
    job.idleDeadlineMs = s.idleDeadlineMs;
    return job;
}

// The library in a child process: a fault on a damaged archive ends only the child.
std::optional<int> DecodeInChild(const std::string& archive, const std::string& folder,
                                 const std::function<void(int)>& progress) {
    SfArkState& s = State();
    const SfArkChildJob job = ChildJob(archive, folder);
    // Captures the archive name by reference, which is fine because the decode finishes before
    // this function returns.
    const auto licence = [&archive](const std::string& text) {
        return OnLicense(text.c_str(), archive.c_str()) != 0;
    };
    return s.keepSpare ? s.children.Decode(job, progress, licence)
                       : DecodeInChildProcess(job, progress, licence);
}

constexpr const char* kFolderPrefix = "tvsfark-";
// The file in each decoding folder that its process keeps locked while it lives.
constexpr const char* kOwnerFile = ".owner";
// A folder without the owner's lock is stale once it is older than this.
constexpr auto kUnownedAge = std::chrono::minutes(1);

// A folder of our own (mode 0700) for one extraction, with its owner file locked (the
// descriptor in owner, closed by the caller); empty on failure.
std::string MakePrivateFolder(int& owner) {
    // mkdtemp replaces the six X characters in place, so pattern then holds the real name.
    // RemoveStaleSfArkFolders relies on this prefix and on exactly six characters after it.
    std::string pattern = TempFolder() + kFolderPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    // The lock lasts while any copy of this descriptor is open. O_CLOEXEC keeps programs we start
    // from inheriting one and holding the folder after we have ended.
    owner = ::open((pattern + "/" + kOwnerFile).c_str(),
                   O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (owner >= 0 && ::flock(owner, LOCK_EX | LOCK_NB) == 0) return pattern;
    if (owner >= 0) ::close(owner);
    // Reset so that the caller is not left with the number of a closed descriptor.
    owner = -1;
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return {};
}

// True when the decoding folder's process has gone: nobody holds its owner file's lock (or it
// has none and is not new).
bool FolderIsStale(const std::string& folder, const struct stat& st) {
    const int fd = ::open((folder + "/" + kOwnerFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // A folder has no owner file for a moment after mkdtemp. Its age covers that gap: one made
        // 30 seconds ago is kept, one of two minutes is stale.
        const auto made = std::chrono::system_clock::from_time_t(st.st_mtime);
        return std::chrono::system_clock::now() - made > kUnownedAge;
    }
    // This is a separate open of the file, so the lock conflicts even when the holder is this same
    // process; our own active folder is not taken for stale.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Moves the decoded file to target (never over an existing file): renamed within one file
// system, else copied to a temporary file in target's folder and renamed.
bool MoveIntoPlace(const std::string& decoded, const std::string& target) {
    // rename would replace an existing file, so the target is tested first.
    if (FileExists(target)) return false;
    if (std::rename(decoded.c_str(), target.c_str()) == 0) return true;
    // Only a move across file systems is worth a copy; other errors would not be cured by one.
    if (errno != EXDEV) return false;
    // Made in the target's folder so that the last step is a rename within one file system, and
    // the target name does not appear while the copy is still being written.
    const std::string part = MakeTempFile(ExtractFilePath(target), ".tvsfark");
    if (part.empty()) return false;
    // The target is tested again because copying a large file takes time in which it may have
    // appeared.
    if (CopyFile(decoded, part) && !FileExists(target) && RenameFile(part, target)) return true;
    std::error_code ec;
    std::filesystem::remove(part, ec);
    return false;
}

// Creates a real file instead of reading permission bits, which would not reveal a read-only
// mount, for example.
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
        // A name containing a slash is taken as a path; a bare one is looked for beside the
        // program. This loop only writes to the log, and Load below receives the names unchanged.
        const std::string local =
            name.find('/') == std::string::npos ? ExecutableFolder() + name : name;
        ods(FileExists(local) ? local + " exists. SafeLoadLibrary now..."
                              : local + " does not exist");
    }
    // Static, so the callbacks stay valid after this function returns.
    static const TvSfArkHost host{OnMessage, OnProgress, OnLicense, OnNotes};
    if (!s.library.Load(s.shimName, s.libName, host)) {
        ods("sfArk: " + s.library.Error());
        return false;
    }
    ods("LoadLibrary " + s.libName + " OK");
    return true;
}

// Call RemoveExtractedFiles first if the files should be deleted, since their names are lost here.
void UnloadSfArkLib() {
    SfArkState& s = State();
    s.library.Unload();
    s.extracted.clear();
}

void SetSfArkLibNames(const std::string& shim, const std::string& library) {
    SfArkState& s = State();
    s.library.Unload();
    // A waiting child was started with the old names, so it is ended.
    s.children.Clear();
    s.shimName = shim;
    s.libName = library;
}

void SetSfArkDecoder(TSfArkDecoder decoder) {
    SfArkState& s = State();
    s.decoder = std::move(decoder);
    // An installed decoder makes waiting children useless. Removing it starts a spare again, but
    // only if the program had asked for one.
    if (s.decoder)
        s.children.Clear();
    else if (s.keepSpare)
        s.children.StartSpare(ChildJob({}, {}));
}

void SetSfArkDecodeProgram(const std::string& program, int idleDeadlineMs) {
    SfArkState& s = State();
    s.decodeProgram = program;
    s.idleDeadlineMs = idleDeadlineMs;
    s.children.Clear();
}

void KeepSfArkChildReady(bool keep) {
    SfArkState& s = State();
    // Remembered even while a decoder is installed, so that SetSfArkDecoder can start the spare
    // once that decoder is removed.
    s.keepSpare = keep;
    if (keep && !s.decoder)
        s.children.StartSpare(ChildJob({}, {}));
    else
        s.children.Clear();
}

void RemoveStaleSfArkFolders() {
    const std::string temp = TempFolder();
    std::error_code ec;
    // If the folder cannot be opened, the error code form gives an end iterator and the loop does
    // nothing.
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        // The prefix has 8 characters, so only names of exactly 14 can come from mkdtemp.
        if (name.size() != std::string(kFolderPrefix).size() + 6 ||
            !name.starts_with(kFolderPrefix))
            continue;
        const std::string folder = temp + name;
        struct stat st {};
        // lstat does not follow links, so a symbolic link with a matching name is passed over, as
        // are plain files and other users' folders.
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (!FolderIsStale(folder, st)) continue;
        ods("sfArk: removing the decoding folder of an ended run " + folder);
        std::error_code removeError;
        std::filesystem::remove_all(folder, removeError);
    }
}

std::string SfArkTargetName(const std::string& ArchiveName) {
    std::string name = ExtractFileName(ArchiveName);
    // Only the last extension goes: "Piano.v2.sfArk" becomes "Piano.v2.sf2".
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
    // An existing target is accepted by name alone, without a look at its contents or a new entry
    // in the list.
    if (FileExists(target)) {
        Sf2Name = target;
        return true;
    }
    TSfArkHeader header;
    if (ReadSfArkHeader(ArchiveName, header) != SfArkHeaderStatus::Ok) {
        MessageDlg("Damaged or unsafe sfArk file: " + ArchiveName, DlgType::Error, mbOK);
        return false;
    }
    // Loaded here although the decoding runs in a child, so that a missing library is reported
    // before a folder or wait window is made.
    if (!s.decoder && !LoadSfArkLib()) {
        MessageDlg(s.libName + " not found. Cannot decompress sfArk files.", DlgType::Error, mbOK);
        return false;
    }
    int owner = -1;
    const std::string folder = MakePrivateFolder(owner);
    if (folder.empty()) {
        StatusText(Format("sfArk failed with error code: %d", -1));
        return false;
    }

    Ui().SetBusy(true);
    ProcessMessages(11);
    // Both ways out below must enable the main window again, so a new return after this point has
    // to do the same.
    Hooks().Wait.EnableMainWindow(false);
    Hooks().Wait.WaitWindowProgress(0);
    Hooks().Wait.ShowWaitWindow(
        "Decompressing file",
        Format("%s into folder %s", ArchiveName.c_str(), ExtractFilePath(target).c_str()));
    const auto progress = [](int percent) { OnProgress(percent); };
    const std::optional<int> answer = s.decoder ? s.decoder(ArchiveName, folder, progress)
                                                : DecodeInChild(ArchiveName, folder, progress);
    Hooks().Wait.CloseWaitWindow();
    const std::string decoded = folder + "/" + kSfArkOutputName;
    // A positive answer alone is not enough: the output must exist and reach its target. This has
    // to come before the folder is removed, since the output lies in it.
    const bool placed =
        answer && *answer > 0 && FileExists(decoded) && MoveIntoPlace(decoded, target);
    // Whatever the decoder left (a partial file, notes, licence) goes with the folder.
    std::error_code ec;
    // Removed while the owner file is still locked, so that another run's clean-up leaves the
    // folder alone until it has gone.
    std::filesystem::remove_all(folder, ec);
    ::close(owner);
    Ui().SetBusy(false);
    if (!placed) {
        // No answer means the decoder ended without replying, and 0 that no library was available.
        // Otherwise a code is shown: -5 appears as -5, while an answer of 1 without a placed file
        // appears as -1.
        if (!answer)
            MessageDlg("Damaged or unsafe sfArk file: " + ArchiveName, DlgType::Error, mbOK);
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
    // With the option set the files stay, but the list is emptied either way, so a later call
    // cannot delete them.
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
    // Set before reading, so the bank already names the extracted file when ReadSf2 starts.
    bank.FileName = sf2;
    return ReadSf2(bank, sf2, raw) ? 0 : -1;
}

} // namespace tv
