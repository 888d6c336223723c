// The Synth Rack's two automation menus (master volume and speed factor) with their items'
// ticks and enabling; the panels that own them act on the items' signals.
#pragma once
#include <QMenu>

#include <initializer_list>

class QAction;

namespace tv {

struct SongDocument;

class AutomationMenu : public QMenu {
    Q_OBJECT
public:
    // The volume menu has the items that build an automation without playing.
    AutomationMenu(bool volume, QWidget* parent);

    // No recorded points: "use" disabled and unticked, "erase" disabled; with points both
    // enabled and "use" ticked.
    void Reset(bool hasPoints);
    // A render records: "save" enabled.
    void RecordingStarted();
    // A render recorded: "use" enabled and ticked, "record" unticked, "erase" enabled.
    void RecordingDone();
    // The arrangement stored the points: "save" disabled, "record" unticked.
    void Saved();
    // Building by hand: the items while building (true) or after "Done" (false).
    void Building(bool building, bool hasPoints);

    QAction* UseExisting = nullptr;
    QAction* CreateNew = nullptr; // volume menu only
    QAction* AddLevel = nullptr;  // volume menu only
    QAction* RecordNew = nullptr;
    QAction* EraseExisting = nullptr;
    QAction* SaveNew = nullptr;
    QAction* DoNothing = nullptr;
};

// Erases the sections holding erased points from the arrangement file (when it exists) and
// from the copy kept as read.
void EraseAutomationSections(SongDocument& doc, std::initializer_list<const char*> sections);

} // namespace tv
