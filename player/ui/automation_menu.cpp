/*
 * Builds one popup menu in two variants and keeps its items' ticks and enabling in step with
 * recording, saving and building by hand. The state methods change the actions and nothing else;
 * the work itself belongs to whoever connects to them. A separate function removes sections from
 * the arrangement, on disk and in memory.
 */
#include "player/ui/automation_menu.h"

#include "core/song_document.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <QAction>

#include <memory>

namespace tv {
namespace {

constexpr const char* kCreateCaption = "Create a new automation (NOT playing)";

// The menu owns the action it adds, so the pointers kept in the class stay valid as long as the
// menu does.
QAction* Item(QMenu* menu, const char* name, const char* caption, bool checkable) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
}

} // namespace

AutomationMenu::AutomationMenu(bool volume, QWidget* parent) : QMenu(parent) {
    setObjectName(volume ? "pmVolAuto" : "pmBPMAuto");
    UseExisting = Item(this, volume ? "UseExistingAuto" : "UseExistingAutoB",
                       "Use existing automation while playing", true);
    UseExisting->setChecked(true);
    // In the other variant CreateNew and AddLevel stay null, which is what Building tests before
    // touching them.
    if (volume) {
        CreateNew = Item(this, "CreateNewAutomation", kCreateCaption, false);
        AddLevel = Item(this, "AddVolumeLevel", "Add this volume level", false);
        AddLevel->setEnabled(false);
    }
    RecordNew = Item(this, volume ? "RecordNewAuto" : "RecordNewAutoB",
                     "Record a new automation (while playing)", true);
    EraseExisting = Item(this, volume ? "EraseExistingAuto" : "EraseExistingAutoB",
                         "Erase existing from the arrangement file", false);
    SaveNew = Item(this, volume ? "SaveNewAuto" : "SaveNewAutoB",
                   "Save new automation in arrangement file", false);
    SaveNew->setEnabled(false);
    addSeparator();
    DoNothing =
        Item(this, volume ? "Donothing1" : "Donothingrightnow1", "Do nothing right now!", false);
    // A user's tick of "use" or "record" unticks the other.
    connect(UseExisting, &QAction::triggered, this, [this](bool on) {
        if (on) RecordNew->setChecked(false);
    });
    // Uses triggered, which setChecked does not emit, so the two handlers cannot set each other
    // off and the state methods can tick items freely. Unticking one does not tick the other, so
    // both can be off.
    connect(RecordNew, &QAction::triggered, this, [this](bool on) {
        if (on) UseExisting->setChecked(false);
    });
}

void AutomationMenu::Reset(bool hasPoints) {
    UseExisting->setEnabled(hasPoints);
    UseExisting->setChecked(hasPoints);
    EraseExisting->setEnabled(hasPoints);
}

void AutomationMenu::RecordingStarted() {
    SaveNew->setEnabled(true);
}

// "Save" is left as RecordingStarted set it, enabled until Saved is called.
void AutomationMenu::RecordingDone() {
    UseExisting->setEnabled(true);
    UseExisting->setChecked(true);
    RecordNew->setChecked(false);
    EraseExisting->setEnabled(true);
}

void AutomationMenu::Saved() {
    SaveNew->setEnabled(false);
    RecordNew->setChecked(false);
}

void AutomationMenu::Building(bool building, bool hasPoints) {
    if (!CreateNew) return;
    AddLevel->setEnabled(building);
    RecordNew->setEnabled(!building);
    // While building, hasPoints is ignored and "use" keeps its tick though disabled; "erase" and
    // "save" are brought up to date once building ends.
    if (building) {
        UseExisting->setEnabled(false);
        CreateNew->setText("Done with the new automation");
        return;
    }
    CreateNew->setText(kCreateCaption);
    UseExisting->setEnabled(hasPoints);
    EraseExisting->setEnabled(hasPoints);
    SaveNew->setEnabled(hasPoints);
}

void EraseAutomationSections(SongDocument& doc, std::initializer_list<const char*> sections) {
    if (doc.HasArrangement && FileExists(doc.ArrFileName)) {
        DirectIniFile arr(doc.ArrFileName);
        for (const char* section : sections)
            arr.EraseSection(section);
    }
    if (doc.ArrAsRead) {
        // Edits a clone and then swaps the pointer, so anyone still holding the old copy keeps
        // seeing it unchanged.
        auto copy = std::make_shared<MemIniFile>(*doc.ArrAsRead);
        for (const char* section : sections)
            copy->EraseSection(section);
        doc.ArrAsRead = copy;
    }
}

} // namespace tv
