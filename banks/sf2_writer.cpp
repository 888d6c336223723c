/*
 * Carries a save from its questions to the finished file. SaveSoundFont first settles the target
 * name, the backup choice and the pending preset volumes, so a cancelled question leaves the disk
 * untouched. It then fills a temporary file, and only when that is complete and closed does
 * ReplaceTarget move it over the target or, failing that, to a numbered name beside it. The result
 * code is also kept for LastSaveError.
 */
#include "banks/sf2_writer.h"

#include "banks/sf2_file_write.h"
#include "banks/snapshot_writer.h"
#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {

int lastSaveError = 0;
bool backupNoToAll = false; // "No to all" answered to the backup question in this run

// Only the length of the lower-cased extension is used, so the rest keeps its own case: "Bank.SF2"
// gives "Bank".
std::string WithoutExt(const std::string& name) {
    const std::string ext = LowCaseFileExt(name);
    return name.substr(0, name.size() - ext.size());
}

// Permission bits for the new file: the old file's, else what a new file would get.
mode_t NewFileMode(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives a
    // new file 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

int RecountedInstGens(TSf2Riff& bank) {
    int total = 0;
    for (auto& inst : bank.AllInsts)
        for (RInstGenList& split : inst->SplitIGENs) {
            split.numGens = CountSetGens(split.Gens);
            total += split.numGens;
        }
    return total;
}

// Moves the written file to a free name "target (n).sf2" after the target could not be
// replaced; code 0 and a message on success.
int MoveToFreeName(const std::string& temp, std::string& target) {
    const std::string base = WithoutExt(target);
    for (int n = 1; n < 10000; ++n) {
        const std::string name = base + " (" + std::to_string(n) + ").sf2";
        if (FileExists(name) || DirectoryExists(name)) continue;
        // The name was free, so a failed rename is not about this number: the search ends instead
        // of trying the next one. For "Piano.sf2" the first name tried is "Piano (1).sf2".
        if (!RenameFile(temp, name)) break;
        MessageDlg("File " + base + ".sf2 is locked and could not be overwritten.\nCreated file " +
                       name + " instead!",
                   DlgType::Error, mbOK);
        target = name;
        return save::Written;
    }
    return save::NotMoved;
}

// Puts the written temporary file in place of the target. The target is replaced in one
// rename, never deleted first; a backup is a copy of the old file made before that.
int ReplaceTarget(TSf2Riff& bank, const std::string& temp, std::string& target, bool backup) {
    const bool exists = FileExists(target);
    // A backup is made only when the bank's own file is overwritten. Failures here are logged and
    // do not stop the save.
    if (exists && backup && target == bank.FileName) {
        const std::string bak = WithoutExt(target) + ".bak.sf2";
        if (FileExists(bak) && std::remove(bak.c_str()) != 0)
            ods("Could not delete file %s", bak.c_str());
        if (!CopyFile(target, bak)) ods("Could not create backup %s", bak.c_str());
    }
    // A read-only file is not replaced: the rename would succeed here, unlike on Windows.
    int code = save::NotReplaced;
    if (!(exists && IsReadOnlyFile(target)) && RenameFile(temp, target)) code = save::Written;
    if (code != save::Written) code = MoveToFreeName(temp, target);
    return code;
}

int Finish(int code) {
    lastSaveError = code;
    return code;
}

} // namespace

int LastSaveError() {
    return lastSaveError;
}

int SaveSoundFont(TSf2Riff& bank, std::string& FileName, bool SaveAs, bool KeepCursor,
                  bool ShowProgress, bool AskBackup, bool& SavedAsSnapshot, TDlgPos DlgPos) {
    lastSaveError = 0;
    SavedAsSnapshot = false;
    if (bank.AllSamples.empty()) {
        MessageDlg("Nothing to save! Add some samples, at least.", DlgType::Error, mbOK);
        return save::Written;
    }
    // Stands until a later exit stores its own code, also when an exception leaves the function
    // midway.
    lastSaveError = save::NotStarted;
    if (FileName.empty()) FileName = bank.FileName;
    if (LowCaseFileExt(FileName).empty()) FileName += ".sf2";
    if (bank.newFile) SaveAs = true;
    if (bank.FileType != ftype::Sf2) {
        if (!SaveAs) {
            ods("Save: bad file type: %s, %d", FileName.c_str(), bank.FileType);
            MessageDlg(Format("Saving of this file type (%d) not yet supported", bank.FileType),
                       DlgType::Information, mbOK);
            return Finish(save::NotStarted);
        }
        // The dialog below then offers a SoundFont name for a bank of another type: "song.gig"
        // becomes "song.sf2".
        FileName = WithoutExt(FileName) + ".sf2";
    }
    // Counted before any dialog opens, so a bank that is too big is refused without asking for a
    // name first.
    const int instGens = RecountedInstGens(bank);
    if (instGens >= 65536) {
        MessageDlg(Format("The number of Instrument Generators, %d, is too big (limit is 65535).\n"
                          "The file cannot be saved.",
                          instGens),
                   DlgType::Error, mbOK);
        return Finish(save::TooManyGens);
    }
    if (ExtractFilePath(FileName).empty()) SaveAs = true;

    if (SaveAs) {
        // The dialog works on a copy, so cancelling it does not put a half-chosen name into
        // FileName.
        std::string chosen = FileName;
        if (!BankSaveHooks().SaveSf2Dialog(chosen)) return Finish(save::Cancelled);
        std::string ext = LowCaseFileExt(chosen);
        if (ext.empty()) {
            chosen += ".sf2";
            ext = ".sf2";
        }
        // A snapshot ends here, ahead of the backup question and the preset volumes.
        if (ext == ".snap") {
            FileName = chosen;
            SavedAsSnapshot = SaveSnapshot(bank, chosen);
            return Finish(SavedAsSnapshot ? save::Written : save::SnapshotFailed);
        }
        if (ext != ".sf2") {
            MessageDlg("File extension not supported! File NOT saved", DlgType::Error, mbOK);
            return Finish(save::NotStarted);
        }
        FileName = chosen;
    }
    const std::string target = FileName;

    bool backup = false;
    if (AskBackup && !SaveAs && FileExists(target) && !backupNoToAll) {
        MessageRequest q{"Create backup of original file?", "", DlgType::Confirmation,
                         mbYes | mbNo | mbCancel | mbNoToAll};
        const int answer = BankSaveHooks().MessageAt(q, DlgPos);
        if (answer == mrCancel) return Finish(save::NotStarted);
        backup = answer == mrYes;
        if (answer == mrNoToAll) backupNoToAll = true;
    }
    // Changes the layers that are about to be written, so it has to come before the write. Coming
    // after the other questions, it is not reached when one of those is cancelled.
    if (!ApplyPresetVolumes(bank, true, 0, 0)) return Finish(save::Cancelled);

    // The temporary file goes into the target's own folder because a rename cannot cross file
    // systems.
    std::string folder = ExtractFilePath(target);
    std::string temp =
        MakeTempFile(folder.empty() ? "./" : folder, "." + ExtractFileName(target) + ".");
    // Without O_CREAT the open succeeds only on a file that MakeTempFile has already created.
    const int fd =
        temp.empty() ? -1 : ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_LARGEFILE);
    if (fd < 0) {
        if (!temp.empty()) std::remove(temp.c_str());
        ods("Could not write to file! %s", target.c_str());
        MessageDlg("Could not write to file! Any idea why not?", DlgType::Error, mbOK);
        return Finish(save::NotStarted);
    }
    std::optional<BusyCursor> busy;
    if (!KeepCursor) busy.emplace();
    const bool progress = ShowProgress && bank.AllSamples.size() > 100;
    if (progress) {
        BankSaveHooks().ProgressShow("Writing SoundFont");
        BankSaveHooks().ProgressPosition(0, 100);
    }

    int code = WriteSf2File(bank, fd, target, progress);
    // The mode is taken from the old file while it still exists. The sync puts the data on disk
    // before the rename, so a crash cannot leave the target's name on a partly stored file.
    if (code == save::Written && (::fchmod(fd, NewFileMode(target)) != 0 || ::fsync(fd) != 0))
        code = save::Unexpected;
    // Closing can still report a late write error; a code set earlier is kept.
    if (::close(fd) != 0 && code == save::Written) code = save::Unexpected;
    if (progress) BankSaveHooks().ProgressClose();
    std::string written = target;
    if (code == save::Written) {
        // The stream stays open until the new file is complete and is closed just before the old
        // one is replaced.
        bank.FSS.Close();
        code = ReplaceTarget(bank, temp, written, backup);
    }

    // A successful rename has already taken this name away, so only a failed save leaves something
    // to remove.
    if (FileExists(temp)) std::remove(temp.c_str());
    lastSaveError = code;
    if (code != save::Written) {
        // ReplaceTarget may have failed after the stream was closed; the bank goes on living from
        // its old file and needs it open again.
        if (!bank.FSS.IsOpen()) bank.FSS.Open(bank.FileName);
        if (code == save::TooManyGens || code == save::TooBig)
            MessageDlg("File is too big (>4 GB) and cannot be saved as a SoundFont.",
                       DlgType::Error, mbOK);
        else
            MessageDlg("File was not written. Error code=" + std::to_string(code), DlgType::Error,
                       mbOK);
    } else {
        FileName = written;
        bank.FChanged = false;
        // The 24-bit parts are in the new file now.
        if (bank.ifil.wMajor == 2 && bank.ifil.wMinor == 4)
            for (auto& s : bank.AllSamples)
                std::vector<uint8_t>().swap(s->WaveX);
    }
    bank.newFile = false;
    return code;
}

} // namespace tv
