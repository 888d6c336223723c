// TSf2Pool: the banks the song's tracks play, each file opened once, with use counts, reloads
// of changed files and the per-render resets. The pool owns every bank it opened: the listed
// ones, the default SoundFont, banks opened unlisted for a caller, and banks taken out of use
// (a vanished file, a replaced default), which are freed once no track refers to them and no
// render runs. The metronome's bank is owned by its setter.
#pragma once
#include "banks/pool_host.h"
#include "banks/sf2_riff.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tv {

class TSf2Pool {
public:
    TSf2Pool() = default;
    ~TSf2Pool();
    TSf2Pool(const TSf2Pool&) = delete;
    TSf2Pool& operator=(const TSf2Pool&) = delete;

    // Installs the host (not owned); nullptr goes back to the headless default.
    void SetHost(PoolHost* host);
    PoolHost& Host() const;

    // The bank of a file: the default SoundFont for its path, a listed bank of the same
    // normalised absolute path, or a newly opened one (UseCount 1; listed with addToList, else
    // kept aside until Release or SetDefSf2). Null when the file cannot be read.
    TSf2Riff* GetSF(const std::string& filename, bool romwarn, bool addToList);
    // Frees a listed bank that no track program uses and the editor does not hold; bank
    // becomes null when it was freed.
    void DeleteSF(TSf2Riff*& bank);
    // True for the default SoundFont and for listed banks.
    bool Exists(const TSf2Riff* bank) const;
    // Frees every listed bank (and banks taken out of use that nothing refers to), and
    // forgets which files could not be read, so the next song reports them again.
    void Clear();
    // Brings the list in line with the track table (see sf2_pool.cpp).
    void Update(bool removeUnused);
    // Reloads banks whose files changed on disk, after asking unless silent. True when any
    // was reloaded.
    bool CheckChanged(bool silent);
    // Takes the bank out of the list and hands it to the caller (null when not listed).
    std::unique_ptr<TSf2Riff> RemoveFromList(const TSf2Riff* bank);
    // A bank opened unlisted that the caller no longer needs.
    void Release(const TSf2Riff* bank);
    // Lists bank in the place of the listed old one, which is taken out of use (freed once no
    // track refers to it; point the tracks at bank first). False, with bank left to the
    // caller, when old is not listed.
    bool ListInPlace(const TSf2Riff* old, std::unique_ptr<TSf2Riff>& bank);
    // Lists a bank the pool opened unlisted for a caller, or a bank handed over, with use
    // count 0. False when the bank is neither.
    bool ListAside(const TSf2Riff* bank);
    TSf2Riff* List(std::unique_ptr<TSf2Riff> bank);
    // End of a render: round-robin counters of GigaSampler and SFZ banks, GigaSampler
    // dimension values.
    void ResetSequenceCounters();
    void ResetGIGAdefaults();
    // A file that could not be read is read (and its error shown) once per song until it
    // changes; path as PoolPath gives it.
    bool KnownUnreadable(const std::string& path) const;
    void NoteUnreadable(const std::string& path);
    // UseCount = the number of track program entries playing the bank.
    void CheckSoundfont(TSf2Riff* bank) const;

    const std::vector<std::unique_ptr<TSf2Riff>>& List() const { return list_; }

    // The default SoundFont: its path, and the open bank (opened on first request by GetSF
    // or by Update). SetDefSf2 takes a bank of the pool (listed or opened unlisted) as the
    // new default; the previous one is freed once nothing refers to it.
    TSf2Riff* DefSf2() const { return def_.get(); }
    const std::string& DefSf2FileName() const { return defFileName_; }
    void SetDefSf2FileName(const std::string& path);
    void SetDefSf2(TSf2Riff* bank);
    // The metronome's bank (not owned), kept outside the list.
    TSf2Riff* MetronomeSf2() const { return metronome_; }
    void SetMetronomeSf2(TSf2Riff* bank) { metronome_ = bank; }

    // Banks taken out of use and not freed yet (tests and diagnostics).
    size_t DroppedCount() const { return dropped_.size(); }

private:
    void Pack();
    void Drop(std::unique_ptr<TSf2Riff> bank);
    void FreeDropped();
    bool CheckFileAge(TSf2Riff& bank, bool silent, bool& renderStopped);
    std::unique_ptr<TSf2Riff> TakeOwned(const TSf2Riff* bank);

    PoolHost* host_ = nullptr;
    std::vector<std::unique_ptr<TSf2Riff>> list_;
    std::unique_ptr<TSf2Riff> def_;
    std::string defFileName_;
    TSf2Riff* metronome_ = nullptr;
    std::vector<std::unique_ptr<TSf2Riff>> outside_;
    std::vector<std::unique_ptr<TSf2Riff>> dropped_;
    std::map<std::string, double> unreadable_; // path -> file age when the read failed
    bool busy_ = false;
    bool yesToAll_ = false;
};

// The program's pool.
TSf2Pool& Sf2Pool();

// The normalised absolute path the pool compares (".sf2" added to a name without extension,
// as opening does).
std::string PoolPath(const std::string& fileName);

} // namespace tv
