/*
 * Adds three commands to the main window's menus and carries them out. InstallOptionCommands
 * creates the items and connects them to the click functions, which work on the form's document or
 * the shared song. Doc.SaveWithMidiData is the state that counts; the check mark is only copied
 * from it, after a click and whenever the menu opens.
 */
#include "app/option_commands.h"

#include "app/main_window.h"
#include "app/menu_item_state.h"
#include "core/channel_renumber.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

namespace tv {
namespace {

// The folder is joined as it stands, so it must end in a separator: "/opt/app/" gives
// "/opt/app/AboutScripts.pdf".
std::string ScriptHelpFile(const std::string& programFolder) {
    return programFolder + "AboutScripts.pdf";
}

} // namespace

void mnuSaveMIDIinArrClick(TMainForm& form) {
    form.Doc.SaveWithMidiData = !form.Doc.SaveWithMidiData;
    if (auto* item = form.findChild<QAction*>("mnuSaveMIDIinArr"))
        item->setChecked(form.Doc.SaveWithMidiData);
    // The flag has already changed here, so answering No keeps the new value in the document
    // without saving it.
    if (MessageDlg("Save Arrangement now?", DlgType::Confirmation, mbYes | mbNo) == mrYes)
        form.btnSaveArrClick(SaveSender::Other);
}

void mnuRenumberAllClick(TMainForm& form) {
    RenumberAllChannels(Song());
    form.TrackInfoGrid->viewport()->update();
}

bool mnuScriptHelpClick(const std::string& programFolder) {
    const std::string pdf = ScriptHelpFile(programFolder);
    if (!FileExists(pdf)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(pdf)));
}

void InstallOptionCommands(TMainForm& form) {
    // The menu is found as the parent of an existing item. If that is no QMenu, only the MIDI data
    // item is left out.
    auto* file = qobject_cast<QMenu*>(form.SaveMIDIfile1->parent());
    if (file) {
        auto* saveWithMidi = new QAction("Save with MIDI data", file);
        saveWithMidi->setObjectName("mnuSaveMIDIinArr");
        saveWithMidi->setCheckable(true);
        file->insertAction(form.SetDefSf2File1, saveWithMidi);
        // The mark follows the song: an open or save may change it.
        QObject::connect(file, &QMenu::aboutToShow, saveWithMidi, [&form, saveWithMidi] {
            saveWithMidi->setChecked(form.Doc.SaveWithMidiData);
        });
        QObject::connect(saveWithMidi, &QAction::triggered, &form,
                         [&form] { mnuSaveMIDIinArrClick(form); });
    }
    QAction* renumber = form.MenuOf("&Channels")->addAction("Renumber all");
    renumber->setObjectName("mnuRenumberAll");
    QObject::connect(renumber, &QAction::triggered, &form, [&form] { mnuRenumberAllClick(form); });
    QAction* help = form.MenuOf("&Scripts")->addAction("Help");
    help->setObjectName("mnuScriptHelp");
    QObject::connect(help, &QAction::triggered, &form,
                     [] { mnuScriptHelpClick(Common().AppFolder); });
    // The click tests for the file again, because it may vanish after the menu has opened.
    EnableWhile(help, [] { return FileExists(ScriptHelpFile(Common().AppFolder)); });
}

} // namespace tv
