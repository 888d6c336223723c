// The "File Info" page's content: the file information rows, which of them can be edited, the
// change "Save changes" makes, and the statistics rows.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tv {

class TSf2Riff;

using InfoRows = std::vector<std::pair<std::string, std::string>>;

// "Folder", "File name", "Internal name", "Version", "Date", "Designer", "Copyright",
// "Comments", "Target Engine" (grid rows 1..9; row 0 is the title).
InfoRows FileInfoRows(const TSf2Riff& bank);
// Rows 1 "Folder", 2 "File name", 4 "Version", 9 "Target Engine" and the title row are read
// only, and every row while the folder browser is in use.
bool InfoRowEditable(int gridRow, bool browserActive);
// Takes the edited values (same order as FileInfoRows) into the bank; the version "a.b" is
// split at its first "." (not the first character), each part keeping the old value when it is
// no number. True when anything changed.
bool ApplyFileInfo(TSf2Riff& bank, const InfoRows& rows);

// The "Statistics" rows; newSamples/newInsts suppress the " - PURGE!" hint.
InfoRows StatisticsRows(TSf2Riff& bank, bool newSamples, bool newInsts);

} // namespace tv
