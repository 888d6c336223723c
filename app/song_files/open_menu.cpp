/*
 * Builds the menus that open, delete and list arrangements, and carries out their commands. The
 * constructor makes a fixed head once; CreateOpenMenu replaces what follows it with entries from
 * the arrangement folder whenever the sorting, the submenu option or the files change. File
 * entries lead to OpenMenuFileClick, which has unsaved work dealt with before it gives the
 * document its new name and calls OpenFile. InstallOpenMenu attaches the menus to the form, and
 * StartOpenMenu must follow to fill them from the stored settings.
 */
#include "app/song_files/open_menu.h"

#include "app/hosts/dialog_service.h"
#include "app/main_window.h"
#include "core/arrangement_alternatives.h"
#include "core/arrangement_cache.h"
#include "core/arrangement_deletion.h"
#include "core/arrangement_menu.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/core_options.h"
#include "core/file_types.h"
#include "options/ui/setup_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>

namespace tv {
namespace {

constexpr int kPlugAndPlayPage = 3;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The ".t2arr" twin of an open ".tvarr" arrangement opens without saving the old file.
bool IsT2ArrTwin(const std::string& open, const std::string& path) {
    // With "a/song.tvarr" open, "a/song.t2arr" is the twin. With no arrangement open the extension
    // is empty and nothing matches.
    return SameFileName(std::filesystem::path(open).extension().string(), ".tvarr") &&
           SameFileName(ChangeFileExt(open, ".t2arr"), path);
}

} // namespace

ArrangementOpenMenu::ArrangementOpenMenu(TMainForm& form) : QObject(&form), form_(form) {
    setObjectName("OpenMenuOwner");
    // The setup form is looked up at each call, not kept, so it need not exist yet when this menu
    // is built. Without it the result is an empty string.
    hooks.EffectUid = [&form](const std::string& plugin) {
        auto* setup = form.Windows.Get<TSetupForm1>();
        return setup ? setup->VstRegistry().GetEffectUID(plugin) : std::string();
    };
    OpenMenu = new QMenu(&form);
    OpenMenu->setObjectName("OpenMenu");
    RecentFilesMenu = new QMenu("Recent files", &form);
    RecentFilesMenu->setObjectName("Recentfiles1");
    BuildFixedEntries();
}

// The order of the calls is the order on screen. A new fixed entry has to be added before
// fixedCount_ is taken, or CreateOpenMenu will remove it with the file entries.
void ArrangementOpenMenu::BuildFixedEntries() {
    DeleteArrangement = OpenMenu->addAction("Delete Arrangement");
    DeleteArrangement->setObjectName("Deletearrangement1");
    SelectFolder = OpenMenu->addAction("Select Folder");
    SelectFolder->setObjectName("SelArrFolder");
    MostRecent = OpenMenu->addMenu("Most recent");
    MostRecent->setObjectName("Mostrecent1");
    Alternatives = OpenMenu->addMenu("Arrangement alternatives");
    Alternatives->setObjectName("Arrangementalternatives1");
    AddAlternative = Alternatives->addAction("Add alternative arrangement");
    AddAlternative->setObjectName("AddAlternative1");
    AddAlternative->setEnabled(false);
    // The item must already be on the form when this runs, because ShowAlternatives reckons with
    // three fixed actions in this submenu: add, remove and the separator.
    if (auto* remove = form_.findChild<QAction*>("RemoveAlternative1"))
        Alternatives->addAction(remove);
    Alternatives->addSeparator();
    OpenMenu->addSeparator();
    // The group is exclusive, so checking one sort order unchecks the other.
    auto* sortGroup = new QActionGroup(OpenMenu);
    SortByName = sortGroup->addAction("Sort by name");
    SortByDateTime = sortGroup->addAction("Sort by date/time");
    for (QAction* a : {SortByName, SortByDateTime}) {
        a->setCheckable(true);
        OpenMenu->addAction(a);
    }
    SortByName->setObjectName("SortByName");
    SortByDateTime->setObjectName("SortByDateTime");
    // The handlers below listen to triggered, which setChecked does not emit. Marks set from code,
    // here or in ApplySettings, therefore write nothing to the settings file.
    SortByName->setChecked(true);
    UseAlphaSubmenus = OpenMenu->addAction("Use Alpha-submenus");
    UseAlphaSubmenus->setObjectName("UseAlphasubmenus");
    UseAlphaSubmenus->setCheckable(true);
    ReadMidiFromArr = OpenMenu->addAction("Read MIDI from Arrangement (when available)");
    ReadMidiFromArr->setObjectName("mnuReadMIDIfromArr");
    ReadMidiFromArr->setCheckable(true);
    ReadMidiFromArr->setChecked(Options().ReadMidiFromArr);
    OpenMenu->addSeparator();
    if (auto* find = form_.findChild<QAction*>("FindlostMIDIfiles1")) OpenMenu->addAction(find);
    OpenMenu->addSeparator();
    fixedCount_ = static_cast<int>(OpenMenu->actions().size());

    connect(DeleteArrangement, &QAction::triggered, this, [this] { Deletearrangement1Click(); });
    connect(SelectFolder, &QAction::triggered, this, [this] {
        if (hooks.SelectArrFolder) hooks.SelectArrFolder();
    });
    connect(AddAlternative, &QAction::triggered, this, [this] { AddAlternativeFile(); });
    // Qt has already moved the check mark when triggered arrives, so CreateOpenMenu reads the new
    // order from the actions.
    connect(SortByName, &QAction::triggered, this, [this] {
        WriteOption("Sort Arrangements", 0);
        CreateOpenMenu();
    });
    connect(SortByDateTime, &QAction::triggered, this, [this] {
        WriteOption("Sort Arrangements", 1);
        CreateOpenMenu();
    });
    connect(UseAlphaSubmenus, &QAction::triggered, this, [this](bool on) {
        DirectIniFile(Common().IniFileName).WriteBool("Options", "Use Alpha submenus", on);
        CreateOpenMenu();
    });
    connect(ReadMidiFromArr, &QAction::triggered, this, [this] { ReadMidiFromArrClick(); });
}

void ArrangementOpenMenu::WriteOption(const char* key, int value) {
    DirectIniFile(Common().IniFileName).WriteInteger("Options", key, value);
}

// Any sort value other than 1 means by name. The marks are set before CreateOpenMenu, which takes
// the sorting and the submenu option from them.
void ArrangementOpenMenu::ApplySettings(int sortArrangements, bool alphaSubmenus,
                                        bool readMidiFromArr,
                                        const std::vector<std::string>& recentFiles) {
    (sortArrangements == 1 ? SortByDateTime : SortByName)->setChecked(true);
    UseAlphaSubmenus->setChecked(alphaSubmenus);
    ReadMidiFromArr->setChecked(readMidiFromArr);
    // The hook has to be set before this call, or the item stays disabled.
    SelectFolder->setEnabled(static_cast<bool>(hooks.SelectArrFolder));
    for (const std::string& path : recentFiles)
        recent_.Add(path, false);
    ShowRecentFiles();
    CreateOpenMenu();
}

// The path is copied into the handler, so the entry does not depend on the caller's list staying
// alive.
QAction* ArrangementOpenMenu::FileEntry(QMenu* menu, int tag, const std::string& caption,
                                        const std::string& path) {
    QAction* entry = menu->addAction(Q(caption));
    entry->setData(tag);
    entry->setToolTip(Q(path));
    entry->setStatusTip(Q(path));
    connect(entry, &QAction::triggered, this, [this, path] { OpenMenuFileClick(path); });
    return entry;
}

// Folder and letter entries become submenus filled by a recursive call; the others become file
// entries. A letter entry holding two files gives one submenu with two items.
void ArrangementOpenMenu::AddEntries(QMenu* menu, const std::vector<ArrMenuEntry>& entries) {
    for (const ArrMenuEntry& e : entries) {
        if (e.Tag != kFolderSubmenu && e.Tag != kLetterSubmenu) {
            FileEntry(menu, e.Tag, e.Caption, e.Path);
            continue;
        }
        QMenu* sub = menu->addMenu(Q(e.Caption));
        sub->menuAction()->setData(e.Tag);
        AddEntries(sub, e.Entries);
    }
}

void ArrangementOpenMenu::CreateOpenMenu() {
    const std::optional<ArrMenu> menu = BuildArrangementMenu(
        Common().ArrFolder, SortByName->isChecked(), UseAlphaSubmenus->isChecked());
    // With no result the old entries stay as they were.
    if (!menu) return;
    // This is a copy of the list, so removing actions from the menu does not disturb the loop.
    // Everything from fixedCount_ on is a file entry or submenu of the last build.
    const QList<QAction*> all = OpenMenu->actions();
    for (qsizetype i = fixedCount_; i < all.size(); ++i) {
        OpenMenu->removeAction(all[i]);
        // The objects live on until control is back in the event loop, so a handler still running
        // for one of them can finish. Nested submenus are children of this one and go with it.
        if (QMenu* sub = all[i]->menu()) sub->deleteLater();
        all[i]->deleteLater();
    }
    AddEntries(OpenMenu, menu->Entries);
    // With one arrangement, deleting is possible but sorting has no point; from two on, all three
    // items are enabled.
    DeleteArrangement->setEnabled(menu->Count >= 1);
    SortByName->setEnabled(menu->Count >= 2);
    SortByDateTime->setEnabled(menu->Count >= 2);
}

// The menus are rebuilt only when the list reports a change.
void ArrangementOpenMenu::AddRecentFile(const std::string& path, bool atTop) {
    if (recent_.Add(path, atTop)) ShowRecentFiles();
}

// Rebuilds both recent menus from recent_, so call it after each change to that list. The entry
// that clears the history appears only when there is some.
void ArrangementOpenMenu::ShowRecentFiles() {
    MostRecent->clear();
    RecentFilesMenu->clear();
    if (!recent_.MostRecent().empty()) {
        QAction* clear = MostRecent->addAction("Clear the history");
        connect(clear, &QAction::triggered, this, [this] { ClearRecentFiles(); });
        MostRecent->addSeparator();
    }
    for (const std::string& path : recent_.MostRecent())
        FileEntry(MostRecent, kRecentFile, MenuCaption(path), path);
    for (const std::string& path : recent_.RecentMenu())
        FileEntry(RecentFilesMenu, kRecentFile, MenuCaption(path), path);
    RecentFilesMenu->setEnabled(!recent_.RecentMenu().empty());
}

// Erases the whole section of the settings file as well, so the cleared entries are not left
// stored.
void ArrangementOpenMenu::ClearRecentFiles() {
    recent_.Clear();
    ShowRecentFiles();
    DirectIniFile(Common().IniFileName).EraseSection("Most recent files");
}

// The same list as text, with "-" for the separator. The two fixed items are there even with an
// empty history, so the first path is at index 2.
std::vector<std::string> ArrangementOpenMenu::MostRecentItems() const {
    std::vector<std::string> items{"Clear the history", "-"};
    items.insert(items.end(), recent_.MostRecent().begin(), recent_.MostRecent().end());
    return items;
}

// Unsaved MIDI comes first, then the arrangement, and either can stop the opening. The document's
// names change only after both, because SaveArr is given the document while it still names the old
// arrangement.
void ArrangementOpenMenu::OpenMenuFileClick(const std::string& path) {
    if (!form_.SaveMidiFileIfChanged()) return;
    if (form_.PageControl1->currentIndex() == kPlugAndPlayPage) form_.TrackInfoGrid->setFocus();
    SongDocument& doc = form_.Doc;
    if (!IsT2ArrTwin(doc.ArrFileName, path) &&
        !SaveArr(SaveSender::None, doc, form_.Settings, form_.DocHost))
        return;
    // With the MIDI name empty and ReadArrData set, the arrangement is the only source named when
    // OpenFile runs.
    doc.MidiFileName.clear();
    doc.ArrFileName = path;
    doc.ReadArrData = true;
    form_.OpenFile(false, false);
}

void ArrangementOpenMenu::Deletearrangement1Click() {
    const std::optional<std::string> path =
        Dialogs().ChooseArrangement("Delete Arrangement", Common().ArrFolder, true);
    if (!path || path->empty()) return;
    SongDocument& doc = form_.Doc;
    // An arrangement that is not open is deleted without a further question here; the open one
    // needs a confirmation.
    if (*path != doc.ArrFileName) {
        DeleteArrangementFile(*path);
        return;
    }
    if (MessageDlg("You have selected to delete the arrangement you have open.\r\nPlease "
                   "confirm thas this was your intention.",
                   DlgType::Confirmation, mbYes | mbNo) == mrNo)
        return;
    DeleteArrangementFile(doc.ArrFileName);
    // Cleared before OpenFile, so that the document no longer names the deleted arrangement.
    doc.ArrFileName.clear();
    form_.OpenFile(true, false);
}

// The browser list is disabled for the whole deletion and enabled again only after the menu and
// the file list have been refreshed.
void ArrangementOpenMenu::DeleteArrangementFile(const std::string& path) {
    hooks.EnableBrowserList(false);
    const ArrDeletion done =
        DeleteArrangementFiles(path, {Common().ArrFolder, Common().DataFolder}, hooks.EffectUid);
    form_.StatusPanel0->setText(
        Q("File " + path + (done.Deleted ? " has been deleted." : " could not be deleted.")));
    hooks.RemoveFromPlayList(path);
    CreateOpenMenu();
    FindArrFiles();
    hooks.EnableBrowserList(true);
}

// Records an alternative in three places: the arrangement file, the song settings and the menu.
// The file is written first, so a failed write leaves the other two unchanged.
void ArrangementOpenMenu::AddAlternativeFile() {
    SongDocument& doc = form_.Doc;
    if (!doc.HasArrangement) return;
    const std::string start = form_.Ws.Program.XPMode ? std::string() : doc.ArrFileName;
    const std::optional<std::string> chosen =
        Dialogs().ChooseArrangement("Open Arrangement", start, false);
    if (!chosen || chosen->empty()) return;
    if (SameFileName(*chosen, doc.ArrFileName)) {
        MessageDlg("Cannot add the same file", DlgType::Error, mbOK);
        return;
    }
    // WriteString below changes only the copy in memory; UpdateFile writes it to disk and reports
    // whether that worked.
    MemIniFile arr(doc.ArrFileName);
    const std::optional<std::string> slot = AlternativeSlot(arr, *chosen, Common().ArrFolder);
    if (!slot) return;
    arr.WriteString("Alternatives", *slot, *chosen);
    if (!arr.UpdateFile()) {
        MessageDlg("Could not write to file. Please try again later!", DlgType::Error, mbOK);
        return;
    }
    form_.Settings.Alternatives.push_back(*chosen);
    AddAlternativeMenuItem(MenuCaption(*chosen), *chosen);
    // There is now at least one alternative to remove.
    if (auto* remove = form_.findChild<QAction*>("RemoveAlternative1")) remove->setEnabled(true);
}

void ArrangementOpenMenu::AddAlternativeMenuItem(const std::string& caption,
                                                 const std::string& path) {
    FileEntry(Alternatives, kAlternativeFile, caption, path);
}

// Replaces the entries shown, without touching the alternatives in the song settings.
void ArrangementOpenMenu::ShowAlternatives(const std::vector<std::string>& paths) {
    const QList<QAction*> all = Alternatives->actions();
    // The first three actions are the fixed ones from BuildFixedEntries, so the old alternatives
    // start at index 3.
    for (qsizetype i = 3; i < all.size(); ++i) {
        Alternatives->removeAction(all[i]);
        all[i]->deleteLater();
    }
    for (const std::string& path : paths)
        AddAlternativeMenuItem(MenuCaption(path), path);
}

void ArrangementOpenMenu::EnableAddAlternative(bool enabled) {
    AddAlternative->setEnabled(enabled);
}

// The option is set in memory and in the settings file before the question, so it holds for later
// opens even if the user answers No.
void ArrangementOpenMenu::ReadMidiFromArrClick() {
    const bool on = ReadMidiFromArr->isChecked();
    Options().ReadMidiFromArr = on;
    DirectIniFile(Common().IniFileName).WriteBool("Options", "Read MIDI from arrangement", on);
    SongDocument& doc = form_.Doc;
    // The song's source changes only when the arrangement holds MIDI data.
    if (doc.MidiFileName.empty() || !doc.HasArrangement || !doc.ArrHasMidiData) return;
    if (MessageDlg("Reopen the file now?", DlgType::Confirmation, mbYes | mbNo) == mrYes)
        form_.OpenFile(false, false);
}

// Creates the menu owner on first use and finds it by name afterwards. The form is its parent and
// deletes it.
ArrangementOpenMenu& OpenMenuOf(TMainForm& form) {
    if (auto* menu = form.findChild<ArrangementOpenMenu*>("OpenMenuOwner")) return *menu;
    return *new ArrangementOpenMenu(form);
}

void InstallOpenMenu(TMainForm& form) {
    ArrangementOpenMenu& menu = OpenMenuOf(form);
    // Qt emits customContextMenuRequested only under this policy.
    form.btnOpenDlg->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(form.btnOpenDlg, &QWidget::customContextMenuRequested, &menu,
                     [&form, &menu](const QPoint& at) {
                         // The signal gives the position within the button, while popup expects
                         // screen coordinates.
                         menu.OpenMenu->popup(form.btnOpenDlg->mapToGlobal(at));
                     });
    auto* file = qobject_cast<QMenu*>(form.OpenMidiFile1->parent());
    if (!file) return;
    // Both items go in front of the save item, the recent files first and the delete command after
    // them.
    QAction* after = form.SaveMIDIfile1;
    file->insertMenu(after, menu.RecentFilesMenu);
    QAction* remove = file->addAction("Delete arrangement");
    remove->setObjectName("Deletearrangement2");
    // addAction has put the item at the end of the menu; inserting it again moves it to its place.
    file->insertAction(after, remove);
    QObject::connect(remove, &QAction::triggered, &menu,
                     [&menu] { menu.Deletearrangement1Click(); });
    // Disabled until ShowRecentFiles finds something to list.
    menu.RecentFilesMenu->setEnabled(false);
}

// Call it after the hooks are set. Without stored values the menu is sorted by name and has no
// letter submenus.
void StartOpenMenu(TMainForm& form) {
    const DirectIniFile ini(Common().IniFileName);
    OpenMenuOf(form).ApplySettings(ini.ReadInteger("Options", "Sort Arrangements", 0),
                                   ini.ReadBool("Options", "Use Alpha submenus", false),
                                   form.Ws.WindowSettings.ReadMidiFromArr,
                                   form.Ws.WindowSettings.RecentFiles);
}

} // namespace tv
