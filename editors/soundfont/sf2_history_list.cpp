/*
 * Keeps the recently used SoundFonts as text entries and converts the selection in an entry to and
 * from numbers. Read fills the list from the store, and Add and Put change it. Add writes the list
 * back itself when it inserts, while Put leaves that to a later Write. Find compares the file part
 * alone, and Read, Add and Put all ask it first, which keeps the list at one entry per file.
 */
#include "editors/soundfont/sf2_history_list.h"

#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/text_codec.h"

#include <charconv>

namespace tv {
namespace {

constexpr std::string_view kPoolSection = "Sf2Pool";

// "a:b[:c]" with every number whole and nothing else.
bool ParseNumbers(const std::string& text, int* out, int count) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (p == end || *p != ':') return false;
            ++p;
        }
        // from_chars accepts a minus sign but no leading space or plus, and reports a number too
        // large for int as an error, so such a part is refused.
        auto [next, ec] = std::from_chars(p, end, out[i]);
        if (ec != std::errc()) return false;
        p = next;
    }
    return p == end;
}

} // namespace

std::vector<std::string> SplitHistoryEntry(const std::string& entry) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t gt = entry.find('>', start);
        // For the last part gt is npos, and the oversized length makes substr take the rest. Even
        // an empty entry yields one empty part, so callers may index [0].
        parts.push_back(entry.substr(start, gt - start));
        if (gt == std::string::npos) break;
        start = gt + 1;
    }
    return parts;
}

std::optional<HistorySelection> ParseHistorySelection(const std::vector<std::string>& parts) {
    // An entry just made by Add stops here: "file>0:0:0->->6" splits into "file", "0:0:0-", "-"
    // and "6".
    if (parts.size() < 5) return std::nullopt;
    HistorySelection s;
    if (parts[1] != "-") {
        int v[3];
        if (!ParseNumbers(parts[1], v, 3)) return std::nullopt;
        s.HasPreset = true;
        s.Bank = v[0], s.Program = v[1], s.Layer = v[2];
    }
    if (parts[2] != "-") {
        int v[2];
        if (!ParseNumbers(parts[2], v, 2)) return std::nullopt;
        s.HasInstrument = true;
        s.Instrument = v[0], s.Zone = v[1];
    }
    if (parts[3] != "-") {
        if (!ParseNumbers(parts[3], &s.Sample, 1)) return std::nullopt;
        s.HasSample = true;
    }
    int type = 0;
    // The range test must precede the cast, so that a number from the store outside nNone to
    // nSf2File does not become a node type.
    if (!ParseNumbers(parts[4], &type, 1) || type < nNone || type > nSf2File) return std::nullopt;
    s.NodeType = static_cast<TNodeType>(type);
    return s;
}

std::string HistoryEntryText(const std::string& file, const HistorySelection& s) {
    std::string text = file;
    text += s.HasPreset ? Format(">%d:%d:%d", s.Bank, s.Program, s.Layer) : ">-";
    text += s.HasInstrument ? Format(">%d:%d", s.Instrument, s.Zone) : ">-";
    text += s.HasSample ? Format(">%d", s.Sample) : ">-";
    text += Format(">%d", int(s.NodeType));
    return text;
}

int Sf2HistoryList::Find(const std::string& file) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (SameText(SplitHistoryEntry(entries_[i])[0], file)) return int(i);
    return -1;
}

void Sf2HistoryList::Read(const DalmikStore& store) {
    entries_.clear();
    for (const auto& [key, value] : store.ReadSectionValues(kPoolSection)) {
        const std::string file = SplitHistoryEntry(value)[0];
        // Find searches the entries taken so far, so of several entries for one file the first in
        // store order wins.
        if (file.empty() || !GoodDrive(file) || !FileExists(file) || Find(file) >= 0) continue;
        entries_.push_back(value);
    }
}

void Sf2HistoryList::InsertAtTop(const std::string& entry) {
    // The cut drops entries from the end, the oldest ones, before the insertion, so the list can
    // hold 21 entries afterwards.
    if (entries_.size() > kSf2HistoryKept) entries_.resize(kSf2HistoryKept);
    entries_.insert(entries_.begin(), entry);
}

std::optional<std::vector<std::string>> Sf2HistoryList::Add(DalmikStore& store,
                                                            const std::string& file) {
    store.WriteString("Files", "Last Dalmik source path", ExtractFilePath(file));
    // A known file keeps its place in the list; it is not moved to the top.
    if (const int i = Find(file); i >= 0) return SplitHistoryEntry(entries_[size_t(i)]);
    InsertAtTop(file + ">0:0:0->->6");
    Write(store);
    return std::nullopt;
}

void Sf2HistoryList::Put(const std::string& entry) {
    // The new entry is matched by its file part, so a changed selection replaces the old one
    // without altering the order.
    if (const int i = Find(SplitHistoryEntry(entry)[0]); i >= 0)
        entries_[size_t(i)] = entry;
    else
        InsertAtTop(entry);
}

void Sf2HistoryList::Write(DalmikStore& store) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        store.WriteString(kPoolSection, std::to_string(i), entries_[i]);
}

void Sf2HistoryList::Clear(DalmikStore& store) {
    entries_.clear();
    store.EraseSection(kPoolSection);
}

} // namespace tv
