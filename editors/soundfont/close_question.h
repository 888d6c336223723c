// The question before a changed bank is dropped ("Save SoundFont?").
#pragma once
#include <functional>
#include <string>

namespace tv {

class TSf2Riff;
struct TSoundFontData;

// The bank saved under its own name; SaveSoundFont's result (0 written, < 0 cancelled, > 0 an
// error already shown).
using BankSaver = std::function<int(TSf2Riff& bank)>;
int SaveUnderOwnName(TSf2Riff& bank);

// The box's text for the slot's bank.
std::string CloseQuestionText(const TSoundFontData& slot);
// True at once for an empty slot or an unchanged bank; else asks Yes/No/Cancel: No answers
// true, Cancel false, Yes true only when the save wrote the file (a failed or cancelled save
// keeps the bank).
bool CanCloseFile(const TSoundFontData& slot, const BankSaver& save = SaveUnderOwnName);

} // namespace tv
