// The preset cache in the editor's settings: groups listed under keys "0", "1", ... of
// [Dalmik Preset Cache Groups], each group's pinned presets under keys "0", "1", ... of
// [Dalmik Preset Cache <group>] as "path<bbb:ppp". Values are read with bounded substrings, so a
// short or damaged value gives bank or program 0 instead of reading outside the text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class DalmikStore;

inline constexpr std::string_view kCacheGroupsSection = "Dalmik Preset Cache Groups";
inline constexpr std::string_view kFolderHistorySection = "FolderHistory SF2";

// "Dalmik Preset Cache " followed by the group name.
std::string CacheGroupSection(std::string_view group);

struct CachedPreset {
    std::string Path; // the text before "<", or the whole value without "<"
    int Bank = 0;     // the three characters after "<"; 0 when missing or not a number
    int Program = 0;  // the last three characters; 0 when missing or not a number
};

CachedPreset ParseCacheValue(std::string_view value);
// path + "<%.3d:%.3d".
std::string CacheValue(std::string_view path, int bank, int program);
// The entry's tree text: file name (without folder), " - ", the value's last seven characters
// ("bbb:ppp"), " = " and the preset's name.
std::string CacheEntryText(std::string_view value, std::string_view presetName);

// One stored entry: its key in the section and its value.
struct CacheEntry {
    std::string Key;
    std::string Value;
};

// Group names in stored order, with their keys.
std::vector<CacheEntry> ReadCacheGroups(const DalmikStore& store);
// The group's entries in stored order.
std::vector<CacheEntry> ReadCacheEntries(const DalmikStore& store, std::string_view group);

// The first of "0", "1", ... that the section does not hold yet.
std::string NextFreeKey(const DalmikStore& store, std::string_view section);
// Adds a group under the next free key of the groups section; false (nothing written) when the
// name is empty or already used. key receives the group's key.
bool AddCacheGroup(DalmikStore& store, std::string_view group, std::string* key = nullptr);
// Writes the preset under the group's next free key and returns that key.
std::string PinCachedPreset(DalmikStore& store, std::string_view group, std::string_view path,
                            int bank, int program);
// Rewrites the group's section with the values of keptKeys (in tree order) under keys "0",
// "1", ...; returns the new keys, one per kept key.
std::vector<std::string> RewriteCacheEntries(DalmikStore& store, std::string_view group,
                                             const std::vector<std::string>& keptKeys);
// Erases the group's section and rewrites the groups section without it, in old order.
void RemoveCacheGroup(DalmikStore& store, std::string_view group);
// Rewrites the folder list without the folder, under keys "0", "1", ... in old order.
void RemoveHistoryFolder(DalmikStore& store, std::string_view folder);

} // namespace tv
