// The editor's five bank slots: tabs 0..3 (slot 0 is the bank the main window hands over) and
// slot 4, the folder browser's. A slot's bank is pooled (listed by the pool, shared with the
// tracks), pool-aside (opened by the pool for the editor, unlisted) or the editor's own.
#pragma once
#include "editors/soundfont/changed_mark.h"

#include <array>
#include <memory>
#include <string>

namespace tv {

class TSf2Riff;
class TSf2Pool;
struct RPresetData;
struct RInstData;
struct RSampleData;

inline constexpr int kBankTabs = 4;
inline constexpr int kBrowserSlot = 4;

struct TSoundFontData {
    TSf2Riff* Sf2File = nullptr;
    std::unique_ptr<TSf2Riff> Own; // set when the bank is the editor's own
    bool PoolAside = false;        // opened through the pool without listing
    RSampleData* SelSampleA = nullptr;
    RPresetData* SelPresetDataA = nullptr;
    RInstData* SelInstDataA = nullptr;
    std::string SnapShotFile;
    bool SnapShotSaved = false;
    bool SaveAs = false;
    UnrecordedChanges Unrecorded; // changes made without an undo state
    int CurrTab = 0;
};

class TSoundFontSlots {
public:
    TSoundFontSlots();

    TSoundFontData& operator[](int i) { return slots_[size_t(i)]; }
    const TSoundFontData& operator[](int i) const { return slots_[size_t(i)]; }

    // The bank is shown on a bank tab (the browser slot does not count).
    bool InUse(const TSf2Riff* bank) const;
    // The tab 0..3 showing a file of the same normalised absolute path; -1 when none.
    int TabShowing(const std::string& fileName) const;
    // Hands the slot's bank back by its kind: a listed one to the pool's DeleteSF, a pool-aside
    // one to Release, the editor's own is freed. The slot is empty afterwards.
    void Release(int slot, TSf2Pool& pool);
    // Forgets the slot's bank without freeing it and clears its remembered selection.
    void Clear(int slot);

private:
    std::array<TSoundFontData, 5> slots_;
};

} // namespace tv
