/*
 * Keeps groups of pinned presets in the settings store as numbered string values, and converts
 * between such a value and its path, bank and program. One section lists the group names and each
 * group has a section of its own, so removing a group touches both. Adding takes the first unused
 * number, while removal and reordering rewrite a section with keys from 0 without gaps, which
 * makes keys read earlier stale.
 */
#include "editors/soundfont/preset_cache.h"

#include "editors/soundfont/dalmik_store.h"
#include "platform/text_codec.h"

#include <charconv>
#include <cstdio>

namespace tv {
namespace {

constexpr std::string_view kCacheSectionPrefix = "Dalmik Preset Cache ";

// The text as a whole number; 0 when empty or holding anything else.
int NumberOr0(std::string_view text) {
    int n = 0;
    // The whole text must be consumed: "007" gives 7, but "12a" and " 12" give 0. A minus sign is
    // accepted.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

std::string_view LastChars(std::string_view text, size_t n) {
    return text.substr(text.size() > n ? text.size() - n : 0);
}

std::vector<CacheEntry> ReadEntries(const DalmikStore& store, std::string_view section) {
    std::vector<CacheEntry> entries;
    for (auto& [key, value] : store.ReadSectionValues(section))
        entries.push_back({std::move(key), std::move(value)});
    return entries;
}

// Erases the section and writes the values under keys "0", "1", ... in the given order.
void WriteInOrder(DalmikStore& store, std::string_view section,
                  const std::vector<std::string>& values) {
    // Without the erase, going from three values to two would leave the old key "2" behind.
    // Callers must have read what they keep by now.
    store.EraseSection(section);
    for (size_t i = 0; i < values.size(); ++i)
        store.WriteString(section, std::to_string(i), values[i]);
}

} // namespace

std::string CacheGroupSection(std::string_view group) {
    return std::string(kCacheSectionPrefix) + std::string(group);
}

CachedPreset ParseCacheValue(std::string_view value) {
    CachedPreset p;
    const size_t lt = value.find('<');
    p.Path = std::string(value.substr(0, lt));
    // Must return before the next line: npos + 1 wraps to 0 and would read the bank from the start
    // of the path.
    if (lt == std::string_view::npos) return p;
    // "a.sf2<005:012" gives bank 5 and program 12. A "<" at the very end yields an empty substring
    // and so bank 0.
    p.Bank = NumberOr0(value.substr(lt + 1, 3));
    p.Program = NumberOr0(LastChars(value, 3));
    return p;
}

std::string CacheValue(std::string_view path, int bank, int program) {
    char numbers[24];
    // ParseCacheValue reads by position, so both numbers must lie in 0 to 999: bank 1000 would
    // read back as 100.
    std::snprintf(numbers, sizeof numbers, "<%.3d:%.3d", bank, program);
    return std::string(path) + numbers;
}

std::string CacheEntryText(std::string_view value, std::string_view presetName) {
    // "C:/banks/a.sf2<005:012" with the name "Piano" becomes "a.sf2 - 005:012 = Piano".
    const std::string_view path = value.substr(0, value.find('<'));
    const size_t slash = path.find_last_of("/\\");
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(file) + " - " + std::string(LastChars(value, 7)) + " = " +
           std::string(presetName);
}

std::vector<CacheEntry> ReadCacheGroups(const DalmikStore& store) {
    return ReadEntries(store, kCacheGroupsSection);
}

std::vector<CacheEntry> ReadCacheEntries(const DalmikStore& store, std::string_view group) {
    return ReadEntries(store, CacheGroupSection(group));
}

std::string NextFreeKey(const DalmikStore& store, std::string_view section) {
    // Gaps are filled first: with "0" and "2" taken the result is "1", so a new entry need not
    // have the highest key.
    for (int i = 0;; ++i) {
        std::string key = std::to_string(i);
        if (!store.ValueExists(section, key)) return key;
    }
}

bool AddCacheGroup(DalmikStore& store, std::string_view group, std::string* key) {
    if (group.empty()) return false;
    for (const CacheEntry& g : ReadCacheGroups(store))
        if (SameText(g.Value, group)) return false;
    std::string k = NextFreeKey(store, kCacheGroupsSection);
    store.WriteString(kCacheGroupsSection, k, group);
    if (key) *key = std::move(k);
    return true;
}

std::string PinCachedPreset(DalmikStore& store, std::string_view group, std::string_view path,
                            int bank, int program) {
    // Existing entries are not compared, so pinning the same preset twice stores it twice.
    const std::string section = CacheGroupSection(group);
    std::string key = NextFreeKey(store, section);
    store.WriteString(section, key, CacheValue(path, bank, program));
    return key;
}

std::vector<std::string> RewriteCacheEntries(DalmikStore& store, std::string_view group,
                                             const std::vector<std::string>& keptKeys) {
    const std::string section = CacheGroupSection(group);
    std::vector<std::string> values, keys;
    // All values are read before the section is erased. Kept keys "3", "0" move old entry 3 to "0"
    // and old entry 0 to "1"; entries not named are dropped.
    for (const std::string& key : keptKeys) {
        values.push_back(store.ReadString(section, key));
        keys.push_back(std::to_string(keys.size()));
    }
    WriteInOrder(store, section, values);
    return keys;
}

void RemoveCacheGroup(DalmikStore& store, std::string_view group) {
    store.EraseSection(CacheGroupSection(group));
    std::vector<std::string> kept;
    for (const CacheEntry& g : ReadCacheGroups(store))
        if (g.Value != group) kept.push_back(g.Value);
    WriteInOrder(store, kCacheGroupsSection, kept);
}

void RemoveHistoryFolder(DalmikStore& store, std::string_view folder) {
    std::vector<std::string> kept;
    // The match is exact: "C:/a/" does not remove "C:/a".
    for (const CacheEntry& f : ReadEntries(store, kFolderHistorySection))
        if (f.Value != folder) kept.push_back(f.Value);
    WriteInOrder(store, kFolderHistorySection, kept);
}

} // namespace tv
