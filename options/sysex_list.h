// The user's SysEx list ("Sysex.txt") as the GM-mode dialog shows it: the groups of a first
// [Groups] section and one message per section with "data", each with its group and send flag.
#pragma once
#include <string>
#include <vector>

namespace tv {

struct TSysX {
    std::string group;
    std::string name; // the message's section
    bool send = false;
};

struct SysExList {
    std::vector<std::string> Groups;
    std::vector<TSysX> Messages;
};

inline constexpr const char* kAllGroups = "All";

class MemIniFile;

// The lists of the file's text; message sections without "data" are removed from ini (a
// section named "Groups" is always kept).
SysExList ReadSysExList(MemIniFile& ini);
// Reads the file and writes it back when sections were removed. A missing file gives empty
// lists.
SysExList LoadSysExList(const std::string& fileName);

// One line of the check list: its text and the message it stands for.
struct SysExLine {
    std::string Text;
    int Message = 0;
};
// Group "All": every message as "group: name" (or its name without a group); any other group:
// its messages by name.
std::vector<SysExLine> SysExLines(const SysExList& list, const std::string& group);

// Writes the message's "send" (1/0) into its section at once; false when the file could not be
// written.
bool WriteSysExSend(const std::string& fileName, const std::string& message, bool send);

} // namespace tv
