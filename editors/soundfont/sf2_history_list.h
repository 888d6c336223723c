// The editor's SoundFont history ([Sf2Pool] of its settings store): one entry per file, most
// recent first, each "file>bank:program:layer>instrument:zone>sample>node type" with "-" for a
// part without a current object. A file registered by opening gets ">0:0:0->->6", which has
// four parts and restores nothing.
#pragma once
#include "core/shared_types.h"
#include "editors/soundfont/dalmik_store.h"

#include <optional>
#include <string>
#include <vector>

namespace tv {

inline constexpr size_t kSf2HistoryKept = 20; // entries kept below a new one

// The selection a history entry describes; nothing restores unless all five parts are there.
struct HistorySelection {
    bool HasPreset = false;
    int Bank = 0, Program = 0, Layer = 0;
    bool HasInstrument = false;
    int Instrument = 0, Zone = 0;
    bool HasSample = false;
    int Sample = 0;
    TNodeType NodeType = nNone;
};

// The entry split at ">"; the file part is the first.
std::vector<std::string> SplitHistoryEntry(const std::string& entry);
// The selection of an entry's parts; null for fewer than five parts or an unparsable one.
std::optional<HistorySelection> ParseHistorySelection(const std::vector<std::string>& parts);
// The entry text for a file and the editor's current objects.
std::string HistoryEntryText(const std::string& file, const HistorySelection& selection);

class Sf2HistoryList {
public:
    const std::vector<std::string>& Entries() const { return entries_; }

    // ReadSf2Pool: entries in store order, each kept when its file lies on a mounted drive,
    // exists, and is not listed already (letter case ignored).
    void Read(const DalmikStore& store);
    // AddToHistory: the existing entry's parts for the file (nothing written), else the file
    // goes to the top with ">0:0:0->->6" after the list was cut to 20, and the list is written.
    // Either way [Files] "Last Dalmik source path" becomes the file's folder.
    std::optional<std::vector<std::string>> Add(DalmikStore& store, const std::string& file);
    // The file's entry replaced in place, or a new one at the top after the cut to 20; not
    // written.
    void Put(const std::string& entry);
    // Every entry as [Sf2Pool] "0", "1", ... (keys beyond the list stay).
    void Write(DalmikStore& store) const;
    // Empties the list and erases [Sf2Pool].
    void Clear(DalmikStore& store);

private:
    int Find(const std::string& file) const;
    void InsertAtTop(const std::string& entry);

    std::vector<std::string> entries_;
};

} // namespace tv
