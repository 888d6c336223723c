/*
 * Builds the SoundFont menu afresh whenever it is about to show, from the pool of open banks and
 * the stored history, and hands the chosen file to the sound assignment. Each item carries a tag
 * and, if it names a file, the path as its data. Items tagged as commands run their own handlers,
 * while the others go through the menu's triggered signal to pmSf2FilesMenuItemClick. The two
 * history commands work on the stored list, so their effect shows at the next opening.
 */
#include "app/tracks/sf2_files_menu.h"

#include "app/main_window.h"
#include "banks/sf2_history.h"
#include "banks/sf2_pool.h"
#include "banks/sound_assignment.h"
#include "browser/ui/fav_folders_dialog.h"
#include "core/common.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tv {
namespace {

constexpr const char* kTag = "Tag";

// Qt takes a single & in a menu text as a shortcut mark, so it is doubled: "R&B.sf2" becomes
// "R&&B.sf2" and is shown with one &.
QString Caption(const std::string& text) {
    return QString::fromStdString(text).replace("&", "&&");
}

// Gives " (1 reference)" for a count of 1 and the plural for others, such as " (0 references)".
QString UseCountText(const TSf2Riff& bank) {
    const int count = bank.UseCount;
    return QString(" (%1 %2").arg(count).arg(count == 1 ? "reference)" : "references)");
}

// Runs another command through its action's object name; a missing or disabled action makes this
// do nothing.
void Trigger(TMainForm& main, const char* name) {
    if (auto* item = main.findChild<QAction*>(name); item && item->isEnabled()) item->trigger();
}

} // namespace

Sf2FilesMenu::Sf2FilesMenu(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName("Sf2FilesMenu");
    pmSf2Files = new QMenu(&main);
    pmSf2Files->setObjectName("pmSf2Files");
    pmSf2Files->setToolTipsVisible(true);
    connect(pmSf2Files, &QMenu::aboutToShow, this, &Sf2FilesMenu::pmSf2FilesPopup);
    // This signal comes for each item of the menu, commands included; they are skipped here
    // because their own connection already handles them.
    connect(pmSf2Files, &QMenu::triggered, this, [this](QAction* item) {
        if (item->property(kTag).toInt() != tagCommand) pmSf2FilesMenuItemClick(item);
    });
}

QAction* Sf2FilesMenu::AddCommand(const QString& caption, void (Sf2FilesMenu::*command)()) {
    QAction* item = pmSf2Files->addAction(caption);
    item->setProperty(kTag, int(tagCommand));
    connect(item, &QAction::triggered, this, command);
    return item;
}

// The caption holds just the file name, so the full path goes into the tooltip for the user and
// into the data for the click handler.
QAction* Sf2FilesMenu::AddFile(const QString& caption, int tag, const QString& path) {
    QAction* item = pmSf2Files->addAction(caption);
    item->setProperty(kTag, tag);
    item->setData(path);
    item->setToolTip(path);
    return item;
}

void Sf2FilesMenu::pmSf2FilesPopup() {
    TSf2Pool& pool = Sf2Pool();
    pool.Update(true);
    // Clearing deletes the items of the last opening, so no QAction pointer from this menu may be
    // kept between openings.
    pmSf2Files->clear();
    // The connection keeps the bare pointer, so the action name has to be a string literal or live
    // as long as the item. The action itself is looked up at the click, not here.
    auto command = [this](const QString& caption, const char* action) {
        QAction* item = pmSf2Files->addAction(caption);
        item->setProperty(kTag, int(tagCommand));
        connect(item, &QAction::triggered, this, [this, action] { Trigger(main_, action); });
        return item;
    };
    command("Get some more SoundFonts...", "GetMoreSoundFonts1");
    pmSf2Files->addSeparator();
    QAction* open = pmSf2Files->addAction("Open...");
    open->setProperty(kTag, int(tagCommand));
    open->setStatusTip("Display a File Open dialog");
    connect(open, &QAction::triggered, this, [this] { main_.Assignment.AssignSf2FileClick(true); });
    command("Change Default SoundFont", "SetDefSf2File1");
    command("Define Default SoundFont Overrides and Banks", "btnSf2Overrides")
        ->setStatusTip("Define SoundFonts/Presets to override the Default");
    QAction* manager =
        command("Use Sound File Manager to search for a file and preset", "SoundFileManager");
    // Copies the enabled state of the main window's action at this moment; if that action does not
    // exist, the item is disabled.
    const QAction* managerItem = main_.findChild<QAction*>("SoundFileManager");
    manager->setEnabled(managerItem && managerItem->isEnabled());
    pmSf2Files->addSeparator();
    AddCommand("Clear the history list", &Sf2FilesMenu::ClearHistoryClick);
    AddCommand("Clean up the history list", &Sf2FilesMenu::CleanUpHistoryClick);
    pmSf2Files->addSeparator();
    // Headings stay clickable; having no path as data is what makes the click handler ignore them.
    pmSf2Files->addAction("===== Select SoundFont from list: =====")
        ->setProperty(kTag, int(tagPlainDefault));
    pmSf2Files->addSeparator();

    if (TSf2Riff* def = pool.DefSf2()) {
        pool.CheckSoundfont(def);
        const QString name = Caption(ExtractFileName(def->FileName)) + UseCountText(*def);
        const QString path = QString::fromStdString(def->FileName);
        // Both default items carry the same path and differ only by tag, which decides the options
        // used for the assignment.
        AddFile("Default SoundFont (&& Overrides + User Banks): " + name, tagDefault, path);
        AddFile("Default SoundFont (no Overrides, no User Banks): " + name, tagPlainDefault, path);
    }
    const auto& banks = pool.List();
    for (size_t i = 0; i < banks.size(); ++i) {
        pool.CheckSoundfont(banks[i].get());
        // The index in the pool serves as tag, so it is good only for the pool list as it stands
        // during this opening.
        AddFile(Caption(ExtractFileName(banks[i]->FileName)) + UseCountText(*banks[i]), int(i),
                QString::fromStdString(banks[i]->FileName));
    }
    const std::vector<std::string> history = ReadSf2History(Common().IniFileName);
    if (history.empty()) return;
    pmSf2Files->addSeparator();
    pmSf2Files->addAction("----- SoundFont history list: -----")
        ->setProperty(kTag, int(tagPlainDefault));
    for (const std::string& file : history)
        AddFile(Caption(ExtractFileName(file)), tagHistory, QString::fromStdString(file));
}

void Sf2FilesMenu::pmSf2FilesMenuItemClick(QAction* item) {
    const int tag = item->property(kTag).toInt();
    std::string file = SoundFileFromMenuText(item->data().toString().toStdString());
    if (file.empty()) return; // a heading
    TSf2Pool& pool = Sf2Pool();
    // For the default items the pool is asked again, so the path in the item only proves that it
    // is not a heading.
    if (tag == tagDefault || tag == tagPlainDefault) file = pool.DefSf2FileName();
    // An index past the end of the pool leaves the path from the item in force. History entries
    // have a negative tag and keep their path as well.
    if (tag >= 0 && size_t(tag) < pool.List().size()) file = pool.List()[size_t(tag)]->FileName;
    // Only the plain default leaves out 5; overridden default, open banks and history entries all
    // use both options.
    const TTryThese options = tag == tagPlainDefault ? TTryThese{4} : TTryThese{4, 5};
    main_.Assignment.AssignSf2FileFromMenu(file, options);
}

void Sf2FilesMenu::ClearHistoryClick() {
    if (MessageDlg("Are you sure you want to clear the SoundFont history?", DlgType::Confirmation,
                   mbYes | mbNo) == mrYes)
        WriteSf2History(Common().IniFileName, {});
}

// The favourite-folders dialog lists the history for a while, with texts of its own.
void Sf2FilesMenu::CleanUpHistoryClick() {
    const std::vector<std::string> history = ReadSf2History(Common().IniFileName);
    if (history.empty()) return;
    browser::TfFavFolders dialog(&main_);
    dialog.setWindowTitle("Manage SoundFont history");
    dialog.btnRemove->setText("Remove SoundFont from list");
    dialog.Fill(history, 0);
    // The list is made as wide as its longest path plus 24 pixels, but at most 900: a path of 500
    // pixels gives 524, one of 1000 gives 900.
    int widest = 0;
    const QFontMetrics metrics(dialog.SrcList->font());
    for (const std::string& file : history)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(file)));
    dialog.SrcList->setMinimumWidth(std::min(widest + 24, 900));
    if (dialog.exec() != 1) return;
    const std::vector<std::string> kept = dialog.Folders();
    // Removal is the change looked for here: the history is written only if fewer entries come
    // back than went in.
    if (kept.size() < history.size()) WriteSf2History(Common().IniFileName, kept);
}

void InstallSf2FilesMenu(TMainForm& main) {
    auto* menu = new Sf2FilesMenu(main);
    // Opens on press, not on release; the button is set up again by hand because the menu takes
    // over the mouse.
    if (QToolButton* b = main.TrackInfoGrid->HeaderButton("btnSelSF2File"))
        QObject::connect(b, &QToolButton::pressed, menu, [menu, b] {
            b->setDown(false);
            menu->pmSf2Files->popup(b->mapToGlobal(QPoint(0, b->height())));
        });
}

Sf2FilesMenu& Sf2FilesMenuOf(TMainForm& main) {
    // Valid only after InstallSf2FilesMenu, which creates the child found here.
    return *main.findChild<Sf2FilesMenu*>("Sf2FilesMenu", Qt::FindDirectChildrenOnly);
}

} // namespace tv
