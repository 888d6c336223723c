/*
 * Reads the SysEx list from an ini file, turns it into lines for a check list and stores changed
 * send flags. ReadSysExList changes only the ini object it is given; LoadSysExList decides whether
 * the file is rewritten.
 */
#include "options/sysex_list.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"

namespace tv {

SysExList ReadSysExList(MemIniFile& ini) {
    SysExList list;
    std::vector<std::string> sections = ini.ReadSections();
    // Group names are taken only when the section comes first; a later "Groups" is handled like a
    // message if it has "data".
    if (!sections.empty() && SameText(sections.front(), "Groups")) {
        for (const auto& [key, value] : ini.ReadSectionValues(sections.front()))
            list.Groups.push_back(value);
        sections.erase(sections.begin());
    }
    for (const std::string& section : sections) {
        if (ini.ValueExists(section, "data")) {
            list.Messages.push_back({ini.ReadString(section, "group", ""), section,
                                     ini.ReadBool(section, "send", false)});
        } else if (!SameText(section, "Groups")) {
            ini.EraseSection(section);
        }
    }
    return list;
}

SysExList LoadSysExList(const std::string& fileName) {
    if (!FileExists(fileName)) return {};
    MemIniFile ini(fileName);
    // Comparing the text before and after avoids rewriting a file from which nothing was removed.
    const std::string before = ini.GetText();
    SysExList list = ReadSysExList(ini);
    if (ini.GetText() != before) ini.UpdateFile();
    return list;
}

std::vector<SysExLine> SysExLines(const SysExList& list, const std::string& group) {
    std::vector<SysExLine> lines;
    const bool all = group == kAllGroups;
    for (size_t i = 0; i < list.Messages.size(); ++i) {
        const TSysX& m = list.Messages[i];
        // The index into Messages is kept, not the line number: with groups A, B, A, choosing A
        // gives lines for messages 0 and 2.
        if (all)
            lines.push_back({m.group.empty() ? m.name : m.group + ": " + m.name, int(i)});
        else if (m.group == group)
            lines.push_back({m.name, int(i)});
    }
    return lines;
}

bool WriteSysExSend(const std::string& fileName, const std::string& message, bool send) {
    MemIniFile ini(fileName);
    if (!ini.Loaded()) return false;
    ini.WriteBool(message, "send", send);
    return ini.UpdateFile();
}

} // namespace tv
