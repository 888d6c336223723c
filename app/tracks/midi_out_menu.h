// The main window's MIDI-output menu (pmMidiOut): "- OFF -" and the devices, "Send GM2 SysEx",
// the serial ports and "Set Baud Rates" that the options dialog lists. The track commands that
// route tracks to a port install their handlers in hooks; without them those items rest.
#pragma once
#include "options/port_lists.h"

#include <QMenu>

#include <functional>
#include <vector>

class QActionGroup;

namespace tv {

class TMainForm;

struct MidiOutMenuHooks {
    std::function<void(int tag)> SetMidiOutPort; // 0 "- OFF -", device + 1, 1000 + COM number
    std::function<void()> MidiOutSendGM2SysEx;
    std::function<void()> SetComBaudRate;
};

class TMidiOutMenu : public QMenu {
public:
    explicit TMidiOutMenu(QWidget* parent);
    // Every item after "- OFF -" is replaced.
    void Rebuild(const std::vector<MidiOutMenuItem>& items);
    MidiOutMenuHooks hooks;

private:
    QActionGroup* ports_;
};

// The menu of the main window (created on first use, as a child named "pmMidiOut").
TMidiOutMenu& MidiOutMenuOf(TMainForm& main);

} // namespace tv
