// Deleting an arrangement file together with the plug-in program files its effects saved.
// The arrangement is outside input: only program files (".fxp", ".fxb") that lie inside one of
// the given roots (the arrangement folder, the per-user data folder) are deleted, and only
// emptied folders below a root are removed; symbolic links are never followed out of a root.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tv {

class MemIniFile;

// The plug-in's UID text, empty when the plug-in is not known.
using EffectUidLookup = std::function<std::string(const std::string& plugin)>;

// The program files that the arrangement's effect chains name, in file order (no check of
// the disk).
std::vector<std::string> ArrangementProgramFiles(const MemIniFile& arr,
                                                 const EffectUidLookup& effectUid);

struct ArrDeletion {
    bool Deleted = false;                           // the arrangement file went
    std::vector<std::string> ProgramFiles, Folders; // what went with it
};

// Deletes the program files that are safe to delete and their emptied folders (never a root
// itself), then the arrangement file.
ArrDeletion DeleteArrangementFiles(const std::string& arrPath,
                                   const std::vector<std::string>& roots,
                                   const EffectUidLookup& effectUid);

} // namespace tv
