/*
 * Carries out menu commands that open or control other windows, reached through one shared table
 * of hooks. Where a hook may be empty the command tests it and does nothing, and several menu
 * items are disabled for as long as theirs is. The keyboard window is lent out: DockKeyboard moves
 * it into a panel, UndockKeyboard makes it a window again, and btnShowKeyBoardClick floats it over
 * the main window with live playback. InstallAuxiliaryCommands creates the menu items and ties
 * them to the handlers.
 */
#include "app/windows/auxiliary_commands.h"

#include "app/key_shortcuts_dialog.h"
#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/menu_item_state.h"
#include "banks/sf2_riff.h"
#include "core/common.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QDesktopServices>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QThread>
#include <QUrl>

#include <cmath>

namespace tv {
namespace {

// Set while the sound-file manager is open from the main window.
bool InSoundFileManager = false;

// At a scale of 1.25, 964 becomes 1205 and 50 becomes 62: the exact 62.5 goes to the even
// neighbour in the default rounding mode.
int Scaled(double n) {
    return int(std::nearbyint(n * Common().ScreenScale));
}

// The manual the program folder ships, opened with the desktop's browser.
std::string HelpFile() {
    return Common().AppFolder + "Tonvale.html";
}

// Returns 0 when no track of the song is focused. Tracks count from 1, so callers must test for 0
// before using the result as an index.
int FocusedTrack(TMainForm& main) {
    const int track = main.GetFocusedTrack();
    return track >= 1 && track <= Song().NumTracks ? track : 0;
}

// The keyboard floats over the main window's middle, as wide as a full keyboard.
void PlaceKeyboard(TMainForm& main, QWidget& keys, int track) {
    // Changing the parent also hides the widget, so the caller has to show it afterwards.
    keys.setParent(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    keys.setWindowTitle(
        QString::asprintf("Track %d: %s", track, Song().TrackInfo[size_t(track)].TrName.c_str()));
    const QRect frame = main.frameGeometry();
    keys.resize(Scaled(964), Scaled(50));
    // With a frame top of 100, a height of 800 and a scale of 1, the keyboard's top is 100 + 400 -
    // 60 = 440. It is 50 high and so ends just above the middle at 500.
    keys.move(frame.left(), frame.top() + frame.height() / 2 - Scaled(60));
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                 const QKeySequence& keys = {}) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    if (!keys.isEmpty()) item->setShortcut(keys);
    return item;
}

// The command is copied into the connection, which ends with the main window.
template <typename Command> void Connect(TMainForm& main, QAction* item, Command command) {
    QObject::connect(item, &QAction::triggered, &main, [&main, command] { command(main); });
}

} // namespace

// Made on the first call, so subsystems can fill in their hooks in any order during start-up.
AuxiliaryWindowHooks& AuxiliaryWindows() {
    static AuxiliaryWindowHooks hooks;
    return hooks;
}

QWidget* KeyboardWindowIfAny() {
    const auto& hook = AuxiliaryWindows().KeyboardWindow;
    return hook ? hook() : nullptr;
}

// False means there is no keyboard window. The panel must already have a layout, since the
// keyboard is added through it.
bool DockKeyboard(QWidget* panel) {
    QWidget* keys = KeyboardWindowIfAny();
    if (!keys) return false;
    keys->hide();
    keys->setParent(panel, Qt::Widget);
    panel->layout()->addWidget(keys);
    keys->show();
    return true;
}

void UndockKeyboard(QWidget* panel) {
    QWidget* keys = KeyboardWindowIfAny();
    // A panel that no longer holds the keyboard must not pull it away from its present host.
    if (!keys || !panel->isAncestorOf(keys)) return;
    keys->hide();
    // Back to a window of its own, so the host's end cannot take the keyboard with it.
    keys->setParent(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
}

void btnShowKeyBoardClick(TMainForm& main) {
    if (!AuxiliaryWindows().KeyboardWindow) return;
    QWidget* keys = AuxiliaryWindows().KeyboardWindow();
    // Live playback that runs while the keyboard is hidden blocks the command. With the keyboard
    // visible it does not, or the second click could not hide it.
    if (!keys || main.RenderRunning() || (main.Ws.Live && !keys->isVisible())) return;
    const int track = FocusedTrack(main);
    if (track == 0) return;
    const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    // The keyboard needs a track with a MIDI channel and without audio data.
    if (ti.MidiChnl < 0 || ti.AudioData) return;
    if (keys->isVisible()) {
        keys->hide();
        return;
    }
    PlaceKeyboard(main, *keys, track);
    // Live playback that already runs is kept; a new one starts only when there is none.
    if (!main.Ws.Live) {
        main.Ws.Live = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboardTrack);
        QThread::msleep(100);
    }
    // If Create yields nothing, the keyboard stays hidden.
    if (main.Ws.Live) keys->show();
}

void KaraokeLyricsClick(TMainForm& main) {
    if (!AuxiliaryWindows().LyricsWindow) return;
    QWidget* lyrics = AuxiliaryWindows().LyricsWindow();
    if (!lyrics) return;
    QAction* item = main.findChild<QAction*>("KaraokeLyrics1");
    // The visibility is read before it changes, and the caption then names the opposite action,
    // the one the next click will do.
    const bool show = !lyrics->isVisible();
    lyrics->setVisible(show);
    if (item) item->setText(show ? "Hide Karaoke Lyrics" : "Show Karaoke Lyrics");
}

void btnSf2OverridesClick(TMainForm&) {
    // Both hooks are called without a test, so they must hold something callable by the time the
    // command is used.
    AuxiliaryWindows().ClosePresetChooser();
    AuxiliaryWindows().ShowOverrides();
}

void SoundFileManagerClick(TMainForm&) {
    if (!AuxiliaryWindows().ShowSoundFileManager || Song().NumMidiTracks <= 0 || InSoundFileManager)
        return;
    // Stays set while the call runs, so a second Ctrl+W handled in the meantime does not open the
    // manager again.
    InSoundFileManager = true;
    AuxiliaryWindows().ShowSoundFileManager();
    InSoundFileManager = false;
}

// Passes on the file name of the focused track's current bank if that bank is a group file. With
// any other bank, or none, the name stays empty, but the window is still asked for.
void CreateGroupfile1Click(TMainForm& main) {
    AuxiliaryWindows().ClosePresetChooser();
    const int track = FocusedTrack(main);
    if (track == 0) return;
    std::string groupFile;
    const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    // Guards against a track with no presets, where Progs is empty and index 0 would already be
    // outside.
    if (ti.currProg < ti.Progs.size()) {
        const TSf2Riff* bank = ti.Progs[ti.currProg].Sf2;
        if (bank && bank->FileType == ftype::Group) groupFile = bank->FileName;
    }
    AuxiliaryWindows().ShowGroupFile(groupFile);
}

void JVEditorClick(TMainForm&) {
    if (AuxiliaryWindows().ShowScriptEditor) AuxiliaryWindows().ShowScriptEditor();
}

void Pontaro1Click(TMainForm&) {
    // The practice window opens only for a song whose MIDI data has a file name.
    if (AuxiliaryWindows().ShowPracticeWindow && Song().MidiIO && !Song().MidiIO->Filename.empty())
        AuxiliaryWindows().ShowPracticeWindow();
}

void ShowShortcutsClick(TMainForm& main) {
    // The dialog lives on the stack, so it is gone when exec returns after closing.
    TfKeyShortcuts window(Common().AppFolder, main.Ws.Program.Terminating, &main);
    window.exec();
}

void Help2Click(TMainForm&) {
    // The file is tested again here, as it can vanish after the menu item was enabled.
    if (FileExists(HelpFile()))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(HelpFile())));
}

void AboutThisVersionClick(TMainForm&) {
    const std::string file = Common().AppFolder + "New2.rtf";
    if (AuxiliaryWindows().ShowAboutVersion && FileExists(file))
        AuxiliaryWindows().ShowAboutVersion(file);
}

void Explanations2Click(TMainForm&) {
    MessageDlg("Standard method = fast but not perfect\nPerfect Pitch = slow but perfect",
               DlgType::Information, mbOK);
}

void SaveforMIDIInputmodeClick(TMainForm& main) {
    if (MessageDlg("Save as an Arrangement to be used with Live Midi Input playback?",
                   DlgType::Confirmation, mbYes | mbNo) == mrNo)
        return;
    // The argument tells the shared save command which menu item asked for it.
    main.btnSaveArrClick(SaveSender::SaveForMidiInputMode);
}

void nmuGoToTracksClick(TMainForm& main) {
    // The page is switched first, because a grid on a hidden page cannot take the keyboard focus
    // yet.
    main.PageControl1->setCurrentIndex(kTracksPage);
    main.TrackInfoGrid->setFocus();
}

void InstallAuxiliaryCommands(TMainForm& main) {
    QMenu* file = main.MenuOf("&File");
    Connect(main,
            AddItem(file, "btnSf2Overrides", "Define Default SoundFont Overrides",
                    QKeySequence("Ctrl+D")),
            btnSf2OverridesClick);
    Connect(main, AddItem(file, "CreateGroupfile1", "Create Group file", QKeySequence("Ctrl+G")),
            CreateGroupfile1Click);
    Connect(main, AddItem(file, "SaveforMIDIInputmode", "Save Arrangement for MIDI Input mode..."),
            SaveforMIDIInputmodeClick);

    // The conditions below keep this reference. It points to the one static table, so a hook
    // filled in after this installation still enables its item.
    const AuxiliaryWindowHooks& windows = AuxiliaryWindows();
    QMenu* view = main.MenuOf("&View");
    Connect(main, AddItem(view, "nmuGoToTracks", "Tracks", QKeySequence(Qt::Key_F6)),
            nmuGoToTracksClick);
    QAction* keyboard =
        AddItem(view, "ViewKeyboard", "Show Virtual Midi Keyboard", QKeySequence("Ctrl+K"));
    Connect(main, keyboard, btnShowKeyBoardClick);
    // A keyboard docked in another window (a chooser or dialog auditioning) is that window's.
    EnableWhile(keyboard, [] {
        QWidget* keys = KeyboardWindowIfAny();
        return keys && keys->isWindow();
    });
    QAction* lyrics =
        AddItem(view, "KaraokeLyrics1", "Show Karaoke Lyrics", QKeySequence("Ctrl+T"));
    Connect(main, lyrics, KaraokeLyricsClick);
    EnableWhile(lyrics, [&windows] { return bool(windows.LyricsWindow); });
    QAction* practice = AddItem(view, "Pontaro1", "Pontaro system", QKeySequence("Ctrl+Alt+."));
    Connect(main, practice, Pontaro1Click);
    EnableWhile(practice, [&windows] { return bool(windows.ShowPracticeWindow); });

    QAction* manager = AddItem(main.MenuOf("SF2-&Tools"), "SoundFileManager", "Sound File Manager",
                               QKeySequence("Ctrl+W"));
    Connect(main, manager, SoundFileManagerClick);
    EnableWhile(manager, [&windows] { return bool(windows.ShowSoundFileManager); });
    QAction* editor = AddItem(main.MenuOf("&Scripts"), "JVEditor", "Editor");
    Connect(main, editor, JVEditorClick);
    EnableWhile(editor, [&windows] { return bool(windows.ShowScriptEditor); });

    QMenu* help = main.MenuOf("&Help");
    QAction* manual = AddItem(help, "Help2", "Tonvale Help", QKeySequence::HelpContents);
    Connect(main, manual, Help2Click);
    // The condition looks on the disk whenever it is evaluated, so the item follows the file's
    // presence.
    EnableWhile(manual, [] { return FileExists(HelpFile()); });
    Connect(main, AddItem(help, "ShowShortcuts", "Show keyboard shortcuts", QKeySequence("Ctrl+X")),
            ShowShortcutsClick);
    QAction* about = AddItem(help, "AboutThisVersion", "About this version...");
    Connect(main, about, AboutThisVersionClick);
    EnableWhile(about, [&windows] { return bool(windows.ShowAboutVersion); });

    // This menu belongs to the track sound menus. They must be installed earlier, or the
    // explanations item is left out.
    if (auto* pitch = main.findChild<QMenu*>("pmPitchMethod"))
        Connect(main, AddItem(pitch, "Explanations2", "&Explanations..."), Explanations2Click);
}

} // namespace tv
