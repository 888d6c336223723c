/*
 * Tracks which bank each slot shows and gives it back in the way its ownership demands. Release
 * depends on Clear to empty the slot and then acts on copies it took beforehand.
 */
#include "editors/soundfont/editor_slots.h"

#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"

namespace tv {

TSoundFontSlots::TSoundFontSlots() {
    for (int i = 0; i < 5; ++i)
        slots_[size_t(i)].CurrTab = i;
}

bool TSoundFontSlots::InUse(const TSf2Riff* bank) const {
    if (!bank) return false;
    for (int i = 0; i < kBankTabs; ++i)
        if (slots_[size_t(i)].Sf2File == bank) return true;
    return false;
}

int TSoundFontSlots::TabShowing(const std::string& fileName) const {
    const std::string wanted = PoolPath(fileName);
    for (int i = 0; i < kBankTabs; ++i)
        if (const TSf2Riff* bank = slots_[size_t(i)].Sf2File;
            bank && PoolPath(bank->FileName) == wanted)
            return i;
    return -1;
}

// Own and CurrTab are left alone, so a bank held by Own must be moved out first, as Release does.
void TSoundFontSlots::Clear(int slot) {
    TSoundFontData& s = slots_[size_t(slot)];
    s.Sf2File = nullptr;
    s.PoolAside = false;
    s.SelSampleA = nullptr;
    s.SelPresetDataA = nullptr;
    s.SelInstDataA = nullptr;
    s.SnapShotFile.clear();
    s.SnapShotSaved = false;
    s.SaveAs = false;
    s.Unrecorded.Reset(0);
}

void TSoundFontSlots::Release(int slot, TSf2Pool& pool) {
    TSoundFontData& s = slots_[size_t(slot)];
    TSf2Riff* bank = s.Sf2File;
    // Ownership and kind are saved before Clear wipes the slot; an own bank is then freed on
    // return, after the slot stopped pointing at it.
    std::unique_ptr<TSf2Riff> own = std::move(s.Own);
    const bool aside = s.PoolAside;
    Clear(slot);
    if (!bank) return;
    if (own) return; // freed when own goes
    if (aside)
        pool.Release(bank);
    else if (pool.Exists(bank))
        pool.DeleteSF(bank);
}

} // namespace tv
