/*
 * Translates between port numbers and device names through the system's device list, read afresh
 * for each lookup, so a number holds only while that list stays the same.
 */
#include "app/hosts/midi_out_port_names.h"

#include "core/midi_out_port.h"
#include "platform/midi_out.h"

#include <QString>

namespace tv {

std::string MidiOutPortName(int port) {
    const OutPortTarget target = OutPortOf(port);
    if (target.Kind == OutPortKind::MidiDevice) {
        const std::vector<std::string> names = SystemMidiOutNames();
        if (size_t(target.Number) < names.size()) return names[size_t(target.Number)];
    }
    return std::to_string(port);
}

int MidiOutPortNumber(const std::string& name) {
    const std::vector<std::string> names = SystemMidiOutNames();
    // When devices share a name the first one wins: a match at index 2 gives port 3.
    for (size_t i = 0; i < names.size() && i < size_t(kFirstSerialPort); ++i)
        if (QString::fromStdString(names[i]).compare(QString::fromStdString(name),
                                                     Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

} // namespace tv
