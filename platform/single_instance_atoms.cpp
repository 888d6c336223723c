/*
 * Keeps a counted table of strings under numbers, shared by the process. One mutex covers each
 * lookup and change, and the text returned is a copy, so callers hold no reference into the table.
 */
#include "platform/single_instance_atoms.h"

#include <map>
#include <mutex>

namespace tv {
namespace {

constexpr uint32_t kFirstAtom = 0xC000;
constexpr uint32_t kLastAtom = 0xFFFF;
constexpr size_t kMaxAtomText = 64 * 1024;

struct AtomEntry {
    std::string text;
    int uses = 0;
};

struct AtomTable {
    std::mutex lock;
    std::map<uint16_t, AtomEntry> atoms;
};

AtomTable& Table() {
    static AtomTable table;
    return table;
}

} // namespace

uint16_t GlobalAddAtom(const std::string& text) {
    if (text.empty() || text.size() > kMaxAtomText) return 0;
    AtomTable& table = Table();
    std::lock_guard guard(table.lock);
    // Equal text shares one atom: adding it twice returns the same number with uses at 2, and two
    // deletes are needed.
    for (auto& [atom, entry] : table.atoms) {
        if (entry.text == text) {
            ++entry.uses;
            return atom;
        }
    }
    // Counts in 32 bits, as a 16-bit counter would wrap from 0xFFFF to 0 and never end. The lowest
    // free number wins, so numbers of deleted atoms are reused.
    for (uint32_t atom = kFirstAtom; atom <= kLastAtom; ++atom) {
        auto key = static_cast<uint16_t>(atom);
        if (table.atoms.count(key)) continue;
        table.atoms[key] = {text, 1};
        return key;
    }
    return 0;
}

std::string GlobalGetAtomName(uint16_t atom, size_t maxChars) {
    AtomTable& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.atoms.find(atom);
    if (it == table.atoms.end()) return {};
    return it->second.text.substr(0, maxChars);
}

void GlobalDeleteAtom(uint16_t atom) {
    AtomTable& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.atoms.find(atom);
    if (it != table.atoms.end() && --it->second.uses <= 0) table.atoms.erase(it);
}

} // namespace tv
