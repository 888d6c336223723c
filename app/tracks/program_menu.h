// The program menu (pmPrograms) of each track row's program button: the track's program
// changes with their times and sounds; choosing one makes it the track's current program.
#pragma once
#include <QObject>

#include <cstdint>
#include <functional>

class QMenu;

namespace tv {

class TMainForm;

// What a chosen program change asks of the MIDI editors once they exist; rests until set.
struct ProgramMenuViews {
    // The piano roll's cursor goes to the program change's tick.
    std::function<void(int track, int32_t when)> MoveCursor = [](int, int32_t) {};
    // The event list selects the track's current program event.
    std::function<void(int track)> SelectProgramEvent = [](int) {};
};

class ProgramMenu : public QObject {
    Q_OBJECT
public:
    explicit ProgramMenu(TMainForm& form);

    // Fills the menu for the track behind the two fixed items (OnPopup).
    void pmProgramsPopup(int track);
    // An entry with tag K (100 + its program entry) was chosen.
    void TimeProgMenuClick(int tag);
    // Opens the menu under the track's program button.
    void PopupFor(int track);

    // Connects the program button of the track to the menu, once per button.
    void Wire(int track);

    QMenu* pmPrograms;
    ProgramMenuViews Views;

private:
    TMainForm& form_;
};

ProgramMenu& ProgramMenuOf(TMainForm& form);
// Connects the program buttons of the rows (now and as they are made) to the menu.
void InstallProgramMenu(TMainForm& form);

} // namespace tv
