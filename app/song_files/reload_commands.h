// Songs and banks changed outside the program: what the program takes in when it becomes
// active again, and the File-menu commands "Re-load MIDI file", "Re-load MIDI without
// Arrangement", "Open MIDI in external editor", "Rewrite (with backup)" and the SoundFont
// editor item of "SF2-&Tools".
#pragma once
#include "player/reload_rules.h"

#include <QObject>

#include <functional>

class QAction;

namespace tv {

class TMainForm;
class TSf2Riff;

// What these commands ask of windows that land later; each rests until set.
struct ReloadHooks {
    // The bank and preset chooser: whether it is showing, bringing it forward, and opening it
    // modally for a track and bank.
    std::function<bool()> ChooserVisible = [] { return false; };
    std::function<void()> BringChooserForward = [] {};
    std::function<void(int track, TSf2Riff* bank)> ChoosePreset = [](int, TSf2Riff*) {};
    // The piano roll checks the clipboard for copied notes.
    std::function<void()> NotesInClipboard = [] {};
    // The default SoundFont is being set (activation waits for its end).
    std::function<bool()> SettingDefaultSf2 = [] { return false; };
    // The SoundFont editor shows the bank at bank:preset, modally; false when it did not open.
    std::function<bool(TSf2Riff* sf2, int bank, int preset)> UseSoundFont =
        [](TSf2Riff*, int, int) { return false; };
};

class ReloadCommands : public QObject {
    Q_OBJECT
public:
    explicit ReloadCommands(TMainForm& form);

    // The program became active again: a showing chooser comes forward (true: nothing else
    // is done then); the MIDI file changed on disk is offered for reloading.
    bool ChooserBroughtForward();
    void OfferReload();
    void ReOpenMIDIfileClick();
    void ReOpenMIDI_noArrClick();
    void OpenExternalEditorClick();
    void mRewriteBackupClick();
    void mnuDalmikClick();
    // Presets of banks with unsaved changes are looked up again; a vanished one opens the
    // chooser for its track and bank.
    void CheckChanged();

    ReloadMemory Memory;
    ReloadHooks Hooks;
    QAction* ReOpenMIDIfile1 = nullptr;
    QAction* ReOpenMIDI_noArr1 = nullptr;
    QAction* OpenExternalEditor1 = nullptr;
    QAction* mRewriteBackup = nullptr;
    QAction* mnuDalmik = nullptr;

private:
    TMainForm& form_;
};

ReloadCommands& ReloadCommandsOf(TMainForm& form);
// Adds the commands to the File and "SF2-&Tools" menus.
void InstallReloadCommands(TMainForm& form);

} // namespace tv
