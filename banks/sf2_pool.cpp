// The pool of open banks: opening, sharing, use counts, freeing and reloading.
#include "banks/sf2_pool.h"

#include "core/file_types.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unordered_map>
#include <utility>

namespace tv {

namespace {

// Track program entries of tracks 1..NumTracks.
template <class F> void ForEachProg(F f) {
    // Slot 0 of TrackInfo is skipped, and the table's last index caps NumTracks: with NumTracks 20
    // and 17 slots, t stops at 16. An empty table gives n = -1 and no calls.
    SongGlobals& song = Song();
    const int n = std::min<int>(song.NumTracks, static_cast<int>(song.TrackInfo.size()) - 1);
    for (int t = 1; t <= n; ++t)
        for (TProgsRec& prog : song.TrackInfo[t].Progs)
            f(prog);
}

bool Referenced(const TSf2Riff* bank) {
    bool found = false;
    // Every track slot counts, also beyond NumTracks: a bank is freed only when nothing
    // can reach it.
    for (const TrackInfoRec& track : Song().TrackInfo)
        for (const TProgsRec& prog : track.Progs)
            found = found || prog.Sf2 == bank;
    return found;
}

// The preset bank:program of a bank, or null.
RPresetData* FindPreset(TSf2Riff* bank, int b, int p) {
    RPresetData* preset = nullptr;
    // The out parameter counts only when GetRPresetData returns true. A null bank ends the test
    // before the call.
    return bank && bank->GetRPresetData(b, p, false, false, preset) ? preset : nullptr;
}

// A program entry takes the default SoundFont.
void GiveDefault(TProgsRec& prog, TSf2Riff* def, const std::string& path) {
    // def may be null while no default is open. The entry then has no bank or preset but already
    // carries the default's path, and the last pass of Update fills it in once a default exists.
    prog.Sf2 = def;
    prog.Sf2Orig = path;
    prog.PPreset = FindPreset(def, prog.ArrBank, prog.ArrPreset);
}

// A bank flagged newFile passes without a look at the disk; otherwise Update would take it for
// vanished and drop it.
bool BankFileExists(const TSf2Riff* bank) {
    return bank->newFile || FileExists(bank->FileName);
}

} // namespace

void PoolHost::Pause(int ms) {
    // Messages are handled on both sides of the sleep because this thread answers nothing while it
    // sleeps. Handlers can therefore run inside a caller's wait loop.
    Ui().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    Ui().ProcessMessages();
}

std::string PoolPath(const std::string& fileName) {
    if (fileName.empty()) return {};
    std::string name = fileName;
    if (LowCaseFileExt(name).empty()) name += ".sf2";
    std::error_code ec;
    // Normalising is purely textual: "x/../a.sf2" and "a.sf2" give the same string, but links are
    // not followed and letter case is kept. Paths are later compared as plain strings, so both
    // sides need this same treatment.
    std::filesystem::path full = std::filesystem::absolute(name, ec).lexically_normal();
    return ec ? name : full.string();
}

TSf2Pool& Sf2Pool() {
    static TSf2Pool& pool = []() -> TSf2Pool& {
        ods("Sf2FileIO2 initialization");
        static TSf2Pool instance;
        return instance;
    }();
    return pool;
}

TSf2Pool::~TSf2Pool() = default;

void TSf2Pool::SetHost(PoolHost* host) {
    host_ = host;
}

PoolHost& TSf2Pool::Host() const {
    static PoolHost headless;
    return host_ ? *host_ : headless;
}

void TSf2Pool::Pack() {
    // Moving a bank out of its slot leaves a null there, and loops that dereference entries need
    // those gone first. Only the owning pointers shift, so raw pointers to the banks stay valid.
    std::erase(list_, nullptr);
}

void TSf2Pool::Drop(std::unique_ptr<TSf2Riff> bank) {
    // The bank is parked, not freed, because track entries or a running render may still hold raw
    // pointers to it. FreeDropped decides later.
    if (bank) dropped_.push_back(std::move(bank));
}

void TSf2Pool::FreeDropped() {
    // During a render nothing is freed; the banks stay parked until a later call finds the render
    // ended.
    if (Host().RenderRunning()) return;
    std::erase_if(dropped_, [this](const std::unique_ptr<TSf2Riff>& bank) {
        return bank.get() != metronome_ && !Referenced(bank.get());
    });
}

std::unique_ptr<TSf2Riff> TSf2Pool::TakeOwned(const TSf2Riff* bank) {
    // def_ is not searched, so SetDefSf2 has to deal with the current default before calling this.
    // The return comes right after the erase, which invalidates the iterators of both loops.
    for (auto* owner : {&list_, &outside_, &dropped_})
        for (auto& entry : *owner)
            if (entry.get() == bank) {
                std::unique_ptr<TSf2Riff> taken = std::move(entry);
                std::erase(*owner, nullptr);
                return taken;
            }
    return nullptr;
}

void TSf2Pool::SetDefSf2FileName(const std::string& path) {
    defFileName_ = PoolPath(path);
}

void TSf2Pool::SetDefSf2(TSf2Riff* bank) {
    if (bank == def_.get()) return;
    std::unique_ptr<TSf2Riff> taken = TakeOwned(bank);
    if (bank && !taken) return; // not a bank of the pool
    // A null argument also gets here: it closes the default but leaves defFileName_, so GetSF or
    // Update can open that file again. The old default is only parked, as tracks may still play
    // it.
    Drop(std::move(def_));
    def_ = std::move(taken);
    if (def_) defFileName_ = def_->FileName;
}

TSf2Riff* TSf2Pool::GetSF(const std::string& filename, bool romwarn, bool addToList) {
    // The host can only turn the warning off; a caller that passed false never causes the
    // question.
    if (romwarn) romwarn = Host().WarnRomSamples();
    const std::string path = PoolPath(filename);
    if (path.empty()) return nullptr;
    // The default is looked up before the list because it is held in def_ and not in list_. It is
    // opened here on first request, whatever addToList says.
    if (!defFileName_.empty() && path == defFileName_) {
        if (!def_) {
            if (KnownUnreadable(path)) return nullptr;
            std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(path, romwarn, false);
            if (bank->FileType == ftype::Unreadable) {
                NoteUnreadable(path);
                return nullptr;
            }
            def_ = std::move(bank);
        }
        return def_.get();
    }
    Pack();
    for (const auto& bank : list_)
        if (bank->FileName == path) return bank.get();
    // This stops a song with many entries for one bad file from opening it, and showing its error,
    // once per entry.
    if (KnownUnreadable(path)) return nullptr;

    BusyCursor busy;
    std::unique_ptr<TSf2Riff> bank;
    try {
        bank = TSf2Riff::Create(path, romwarn, false);
    } catch (const std::exception& e) {
        // A thrown error is logged but not noted as unreadable, so the next request tries the file
        // again.
        ods("TSf2Pool.GetSF exception 2: " + std::string(e.what()));
        return nullptr;
    }
    if (bank->FileType == ftype::Unreadable) {
        NoteUnreadable(path);
        return nullptr;
    }
    // The 1 is provisional. The next Update replaces it for a listed bank with the real count, and
    // with removeUnused it frees the bank if no track entry points at it by then.
    bank->UseCount = 1;
    TSf2Riff* result = bank.get();
    (addToList ? list_ : outside_).push_back(std::move(bank));
    return result;
}

void TSf2Pool::DeleteSF(TSf2Riff*& bank) {
    if (!bank || bank == def_.get() || bank == metronome_) return;
    // Update may free the bank, so from here on the saved pointer is only compared until it has
    // been found in the list again.
    TSf2Riff* const target = bank;
    auto listed = [&] {
        return std::find_if(list_.begin(), list_.end(),
                            [&](const auto& b) { return b.get() == target; });
    };
    const bool wasListed = listed() != list_.end();
    Update(true);
    auto it = listed();
    if (it == list_.end()) {
        // The caller's pointer is cleared only if the bank was listed before Update. A bank that
        // was never listed is left alone, and so is the pointer to it.
        if (wasListed) bank = nullptr; // Update took it out as unused or vanished
        return;
    }
    if ((*it)->UseCount > 1 || Host().EditorInUse(target)) return;
    if ((*it)->UseCount == 0) {
        list_.erase(it);
        bank = nullptr;
    }
}

bool TSf2Pool::Exists(const TSf2Riff* bank) const {
    if (!bank) return false;
    if (bank == def_.get()) return true;
    // The pointer is compared and not followed, so a caller may ask about a bank that could be
    // gone already.
    return std::any_of(list_.begin(), list_.end(), [&](const auto& b) { return b.get() == bank; });
}

void TSf2Pool::Clear() {
    // This frees the listed banks at once, without the Referenced test that parked ones get. Track
    // entries that pointed at them must be reset before anything follows them, Update included.
    // The default and the banks in outside_ stay open.
    list_.clear();
    unreadable_.clear();
    FreeDropped();
}

bool TSf2Pool::KnownUnreadable(const std::string& path) const {
    const auto it = unreadable_.find(path);
    // The ages are tested for equality, not for newer, so putting back an older copy of the file
    // also allows a new attempt.
    return it != unreadable_.end() && it->second == MyFileAge(path);
}

void TSf2Pool::NoteUnreadable(const std::string& path) {
    unreadable_[path] = MyFileAge(path);
}

void TSf2Pool::CheckSoundfont(TSf2Riff* bank) const {
    if (!bank) return;
    int count = 0;
    ForEachProg([&](const TProgsRec& prog) { count += prog.Sf2 == bank; });
    // The count is capped before narrowing: 70000 entries give 65535, where a bare cast would wrap
    // to 4464.
    bank->UseCount = static_cast<uint16_t>(std::min(count, 0xFFFF));
}

// The order of steps matters: entries are moved off vanished banks, those banks are parked, and
// only then are uses counted. Replacing the default and freeing banks come last, as they must wait
// for a render to end.
void TSf2Pool::Update(bool removeUnused) {
    CheckSoundfont(def_.get());
    CheckSoundfont(metronome_);
    Pack();

    // File existence is asked once per bank: a few banks serve thousands of entries.
    std::unordered_map<const TSf2Riff*, bool> exists;
    auto fileExists = [&](const TSf2Riff* bank) {
        // The disk is asked only when the key is new. Banks dropped during this call are parked at
        // first, so an address used as a key is not reused while the entries are walked.
        auto [it, added] = exists.try_emplace(bank, false);
        if (added) it->second = BankFileExists(bank);
        return it->second;
    };

    // Entries whose bank file vanished take their stored path's bank, or the default.
    ForEachProg([&](TProgsRec& prog) {
        if (prog.Sf2 && !fileExists(prog.Sf2)) {
            TSf2Riff* replacement = nullptr;
            // The entry's stored path can differ from the vanished bank's FileName, so it gets its
            // own check. GetSF may add to list_ here, which does no harm because this pass walks
            // the tracks.
            if (!prog.Sf2Orig.empty() && FileExists(prog.Sf2Orig))
                replacement = GetSF(prog.Sf2Orig, false, true);
            prog.Sf2 = replacement;
            // The old PPreset belonged to the old bank, so it has to be looked up again together
            // with Sf2.
            prog.PPreset = FindPreset(replacement, prog.ArrBank, prog.ArrPreset);
        }
        if (!prog.Sf2) GiveDefault(prog, def_.get(), defFileName_);
    });

    // Track slots beyond NumTracks were not repointed above and may still refer to these banks,
    // which is why they are parked. The moves leave nulls that the counting loop below could not
    // take.
    for (auto& bank : list_)
        if (!fileExists(bank.get())) Drop(std::move(bank));
    Pack();
    std::unordered_map<const TSf2Riff*, int> uses;
    // One walk over the tracks counts for all banks together. Entries without a bank collect under
    // the null key, which no listed bank matches.
    ForEachProg([&](const TProgsRec& prog) { ++uses[prog.Sf2]; });
    for (const auto& bank : list_)
        bank->UseCount = static_cast<uint16_t>(std::min(uses[bank.get()], 0xFFFF));

    if (Host().RenderRunning()) return;

    // While the chooser is open the default is left alone, so an Update that runs meanwhile
    // neither reopens it nor asks a second time.
    if (!Host().DefaultChooserOpen()) {
        // Entries may still point at the old default. Parked, it stays alive until a later Update
        // has moved them.
        if (def_ && !BankFileExists(def_.get())) Drop(std::move(def_));
        if (!def_) {
            if (!defFileName_.empty() && FileExists(defFileName_)) {
                if (!KnownUnreadable(defFileName_)) {
                    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(defFileName_, false, false);
                    if (bank->FileType != ftype::Unreadable)
                        def_ = std::move(bank);
                    else
                        NoteUnreadable(defFileName_);
                }
            } else {
                Host().ChooseDefaultSf2();
            }
        }
    }
    // Entries left without a bank while no default was open take the one just opened.
    if (def_)
        ForEachProg([&](TProgsRec& prog) {
            if (!prog.Sf2) GiveDefault(prog, def_.get(), defFileName_);
        });
    if (removeUnused)
        std::erase_if(list_,
                      [](const std::unique_ptr<TSf2Riff>& bank) { return bank->UseCount == 0; });
    FreeDropped();
}

bool TSf2Pool::CheckFileAge(TSf2Riff& bank, bool silent, bool& renderStopped) {
    // Stored as a double first: an x87 register keeps more precision than FileAge0, which
    // would make an unchanged file look newer in 32-bit builds.
    volatile double age = MyFileAge(bank.FileName);
    // An equal or older age means nothing to do. A refusal below leaves the bank untouched, so the
    // next check asks about it again.
    if (age <= bank.FileAge0) return false;
    int answer = mrYes;
    if (!silent && !yesToAll_)
        answer = MessageDlg(Format("The SoundFont file \"%s\" has changed. Do you want to reload?",
                                   bank.FileName.c_str()),
                            DlgType::Confirmation, mbYes | mbNo | mbYesToAll);
    if (answer == mrNo) return false;
    // Once set, yesToAll_ stays set for the life of the pool, and later changes reload without
    // asking.
    yesToAll_ = yesToAll_ || answer == mrYesToAll;
    // Reload must not replace data that a render is playing, so the render is stopped and waited
    // for in steps of 100 ms. renderStopped is only ever set here, which lets the caller restart
    // the render once after all banks.
    if (Host().RenderRunning()) {
        Host().StopRender();
        while (Host().RenderRunning())
            Host().Pause(100);
        renderStopped = true;
    }
    // Cleared first, so that its value afterwards tells whether this very Reload succeeded.
    bank.Updated = false;
    bank.Reload();
    return bank.Updated;
}

bool TSf2Pool::CheckChanged(bool silent) {
    // Message boxes and Pause can run handlers that call this again; busy_ makes such a nested
    // call return at once.
    if (busy_) return false;
    busy_ = true;
    bool result = false;
    bool renderStopped = false;
    if (def_) result = CheckFileAge(*def_, silent, renderStopped) || result;
    Pack();
    // A running render keeps the listed banks from being checked. If reloading the default has
    // just stopped it, they are checked in the same call.
    if (!list_.empty() && !Host().RenderRunning()) {
        Update(false);
        // Handlers run during a check may change list_, so the loop goes by index and reads the
        // size anew each time. CheckFileAge stands left of the || so that it runs even when result
        // is already true.
        for (size_t i = 0; i < list_.size(); ++i)
            if (list_[i]) result = CheckFileAge(*list_[i], silent, renderStopped) || result;
    }
    if (renderStopped) {
        Host().StartRender();
        Host().Pause(100);
        if (!Host().RenderRunning()) Host().Pause(100);
    }
    busy_ = false;
    return result;
}

std::unique_ptr<TSf2Riff> TSf2Pool::RemoveFromList(const TSf2Riff* bank) {
    if (!bank) return nullptr;
    for (auto& entry : list_)
        if (entry.get() == bank) {
            // Ownership goes to the caller, but track entries are not touched: they must be
            // repointed before the caller destroys the bank.
            std::unique_ptr<TSf2Riff> taken = std::move(entry);
            Pack();
            return taken;
        }
    return nullptr;
}

void TSf2Pool::Release(const TSf2Riff* bank) {
    for (auto& entry : outside_)
        if (entry.get() == bank) {
            Drop(std::move(entry));
            std::erase(outside_, nullptr);
            FreeDropped();
            return;
        }
}

bool TSf2Pool::ListInPlace(const TSf2Riff* old, std::unique_ptr<TSf2Riff>& bank) {
    if (!old || !bank) return false;
    for (auto& entry : list_)
        if (entry.get() == old) {
            // The new bank takes the same index as the old one. bank is moved from only on a
            // match, which is what leaves it with the caller on false.
            Drop(std::exchange(entry, std::move(bank)));
            FreeDropped();
            return true;
        }
    return false;
}

bool TSf2Pool::ListAside(const TSf2Riff* bank) {
    for (auto& entry : outside_)
        if (entry.get() == bank) {
            // The count stays 0 until a recount, so a track has to point at the bank before the
            // next Update that removes unused ones.
            entry->UseCount = 0;
            list_.push_back(std::move(entry));
            std::erase(outside_, nullptr);
            return true;
        }
    return false;
}

TSf2Riff* TSf2Pool::List(std::unique_ptr<TSf2Riff> bank) {
    if (!bank) return nullptr;
    bank->UseCount = 0;
    list_.push_back(std::move(bank));
    return list_.back().get();
}

void TSf2Pool::ResetSequenceCounters() {
    // Update first takes out vanished banks and packs the list, so the loop meets no null entry.
    Update(false);
    for (const auto& bank : list_) {
        if (bank->FileType != ftype::Gig && bank->FileType != ftype::Sfz) continue;
        for (const auto& inst : bank->AllInsts)
            for (RInstGenList& split : inst->SplitIGENs)
                split.SeqCounter = 0;
    }
}

void TSf2Pool::ResetGIGAdefaults() {
    Update(false);
    for (const auto& bank : list_) {
        if (bank->FileType != ftype::Gig) continue;
        for (const auto& preset : bank->AllPresets) {
            // The keyboard dimension starts at the preset's own low bound, while the other
            // dimensions start at 0.
            preset->DimKeyboard_now = preset->DimKeyboard_lo;
            preset->DimModWheel_now = 0;
            preset->DimBreath_now = 0;
            preset->DimChannelaftertouch_now = 0;
        }
    }
}

} // namespace tv
