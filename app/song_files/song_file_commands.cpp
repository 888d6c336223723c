/*
 * Adds two song-file commands to the main window's menu and carries out the removal of
 * alternatives. The removal works on the list in the form's settings first and then brings the
 * arrangement file on disk into line with it.
 */
#include "app/song_files/song_file_commands.h"

#include "app/main_window.h"
#include "app/song_files/open_menu.h"
#include "app/song_files/rem_arr_alt_form.h"
#include "app/song_files/search_for_midi_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QMenu>

namespace tv {
namespace {

constexpr const char* kAlternatives = "Alternatives";

} // namespace

void RemoveAlternativeClick(TMainForm& form) {
    std::vector<std::string>& alternatives = form.Settings.Alternatives;
    if (alternatives.empty()) return;
    const std::vector<std::string> left = RunRemoveAlternatives(&form, alternatives);
    // Found by the object name that InstallSongFileCommands gives it. The command goes off once
    // the list is empty.
    if (auto* action = form.findChild<QAction*>("RemoveAlternative1"))
        action->setEnabled(!left.empty());
    // An equal count is taken as nothing removed, so the file is not touched.
    if (left.size() == alternatives.size()) return;
    alternatives = left;
    // Written at once, as a later arrangement save would write the same list.
    const std::string& arrName = form.Doc.ArrFileName;
    // Without an arrangement on disk the shorter list lives on in the settings alone.
    if (arrName.empty() || !FileExists(arrName)) return;
    MemIniFile arr(arrName);
    // The rest is renumbered from 0, so the old keys must go first: cut from three entries to two,
    // the section would otherwise keep a stale key "2".
    arr.EraseSection(kAlternatives);
    for (size_t i = 0; i < left.size(); ++i)
        arr.WriteString(kAlternatives, std::to_string(i), left[i]);
    if (!arr.UpdateFile())
        MessageDlg("Could not write to file. Please try again later!", DlgType::Error, mbOK);
}

void InstallSongFileCommands(TMainForm& form) {
    // Both commands go into the menu that owns this action. If its parent is no menu, nothing is
    // installed, the open button's menu included.
    auto* menu = qobject_cast<QMenu*>(form.SetDefSf2File1->parent());
    if (!menu) return;
    auto* find = new QAction("Find lost Midi files", menu);
    find->setObjectName("FindlostMIDIfiles1");
    auto* remove = new QAction("Remove alternative arrangement", menu);
    remove->setObjectName("RemoveAlternative1");
    remove->setEnabled(false);
    menu->insertActions(form.SetDefSf2File1, {find, remove});
    menu->insertSeparator(form.SetDefSf2File1);
    // The form is the connection's context object, so the connection ends with the form that the
    // lambda refers to.
    QObject::connect(find, &QAction::triggered, &form, [&form] {
        TSearchForMidiForm window(form.Doc.MidiFileName, &form);
        window.exec();
    });
    QObject::connect(remove, &QAction::triggered, &form, [&form] {
        RemoveAlternativeClick(form);
        OpenMenuOf(form).ShowAlternatives(form.Settings.Alternatives);
    });
    InstallOpenMenu(form);
}

} // namespace tv
