/*
 * Offers the output ports as a menu in which one exclusive group holds the off item and the ports,
 * so one of them at most is checked. Rebuild replaces all but the off item from a list, and clicks
 * go out through the callbacks in hooks. Port and GM2 items are enabled by whether their callback
 * is set during Rebuild, so a callback installed later needs another Rebuild.
 */
#include "app/tracks/midi_out_menu.h"

#include "app/main_window.h"

#include <QActionGroup>

namespace tv {

TMidiOutMenu::TMidiOutMenu(QWidget* parent) : QMenu("MIDI Out", parent) {
    setObjectName("pmMidiOut");
    ports_ = new QActionGroup(this);
    ports_->setExclusive(true);
    QAction* off = addAction("- OFF -");
    off->setCheckable(true);
    off->setChecked(true);
    off->setData(0);
    ports_->addAction(off);
    connect(off, &QAction::triggered, this, [this] {
        if (hooks.SetMidiOutPort) hooks.SetMidiOutPort(0);
    });
}

void TMidiOutMenu::Rebuild(const std::vector<MidiOutMenuItem>& items) {
    // A copy of the list, since removing actions changes the menu's own. Index 0 is the off item,
    // which stays; deleting a port action also takes it out of the group.
    const QList<QAction*> old = actions();
    for (int i = 1; i < old.size(); ++i) {
        removeAction(old[i]);
        delete old[i];
    }
    using Kind = MidiOutMenuItem::Kind;
    for (const MidiOutMenuItem& item : items) {
        if (item.What == Kind::Separator) {
            addSeparator();
            continue;
        }
        QAction* action = addAction(QString::fromStdString(item.Caption));
        action->setData(item.Tag);
        switch (item.What) {
        case Kind::Port:
            action->setCheckable(true);
            ports_->addAction(action);
            action->setEnabled(bool(hooks.SetMidiOutPort));
            connect(action, &QAction::triggered, this, [this, tag = item.Tag] {
                if (hooks.SetMidiOutPort) hooks.SetMidiOutPort(tag);
            });
            break;
        case Kind::SendGm2:
            action->setEnabled(bool(hooks.MidiOutSendGM2SysEx));
            connect(action, &QAction::triggered, this, [this] {
                if (hooks.MidiOutSendGM2SysEx) hooks.MidiOutSendGM2SysEx();
            });
            break;
        case Kind::SetBaudRates:
            connect(action, &QAction::triggered, this, [this] {
                if (hooks.SetComBaudRate) hooks.SetComBaudRate();
            });
            break;
        case Kind::Separator:
            break;
        }
    }
}

// Only the baud-rate callback is set here, when the menu is created; the other two stay empty
// until set elsewhere.
TMidiOutMenu& MidiOutMenuOf(TMainForm& main) {
    if (auto* menu = main.findChild<TMidiOutMenu*>("pmMidiOut")) return *menu;
    auto* menu = new TMidiOutMenu(&main);
    menu->hooks.SetComBaudRate = [&main] { main.SetComBaudRate(); };
    return *menu;
}

} // namespace tv
