// Global atoms: a process-wide table of strings reached by a small number, so a window
// message can carry a file name in its wParam (the single-instance hand-over).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tv {

// Adds the string (or counts one more use of an equal one); 0 when the table is full or the
// string is empty or longer than 64 KiB. Atoms are numbered from 0xC000 up.
uint16_t GlobalAddAtom(const std::string& text);
// The string of an atom, cut to maxChars bytes; empty for an unknown atom.
std::string GlobalGetAtomName(uint16_t atom, size_t maxChars);
// Drops one use; the atom disappears with its last use.
void GlobalDeleteAtom(uint16_t atom);

} // namespace tv
