// TMainForm: the program's main window. It shows the workspace's song and drives its main road:
// start-up, opening songs, play requests and shut-down. It follows the song render through the
// workspace's transport, and takes the window messages that other processes and scripts send.
// The jobs live in files of their own (main_window_*.cpp).
#pragma once
#include "app/hosts/app_document_host.h"
#include "app/hosts/app_override_host.h"
#include "app/hosts/workspace.h"
#include "app/window_registry.h"
#include "platform/message_sink.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tv {

class TrackList;
class TSf2Riff;
struct CommandInputs;
class AppAssignmentHost;
class AppPoolHost;
class AppSectionHost;
class MainWindowDde;

class TMainForm : public QMainWindow, public MessageSink {
    Q_OBJECT
public:
    explicit TMainForm(Workspace& ws, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Start-up (main_window_create.cpp, main_window_show.cpp).
    void FormCreate();
    void FormShow();
    void IniNotFound();
    void ExitApp();
    // The default SoundFont exists and is loaded, after offering the GM bank or asking for a
    // file; false when the user gave up (the program ends).
    bool CheckDefaultSoundFont();
    void LoadDefaultSoundFont();

    // "Change Default SoundFont" (main_window_default_sf2.cpp): the user chooses a bank, the
    // tracks on the previous default may move to it; true when a default SoundFont exists.
    bool SetDefSf2FileClick();
    bool SettingDefaultSf2() const { return settingDefaultSf2_; }
    void MoveTracksToNewDefault(TSf2Riff* previous);

    // Shut-down (main_window_close.cpp).
    bool FormCloseQuery();
    void FormClose();
    // Closes without the close questions: unsaved changes are not written (a terminate
    // request).
    void CloseUnasked();

    // Songs (main_window_open.cpp).
    int OpenFile(bool noMessages, bool doNotReadArrMidi);
    void btnOpenDlgClick();
    // False when the command that asked should stop: the user cancelled the save prompt of
    // changed MIDI data, or the save it offered did not happen.
    bool SaveMidiFileIfChanged();
    void SongLoaded();
    // "Save Arrangement" and "Save Arrangement as...": the arrangement save of that command.
    void btnSaveArrClick(SaveSender sender);
    void SetProgramCaption();
    // The menu-bar menu of that caption, made at the end of the bar if it is not there yet.
    QMenu* MenuOf(const QString& caption);

    // Track selection and change flags (main_window_flags.cpp).
    void ArrHasChanged(bool yes);
    void MidiHasChanged(bool yes);
    int GetFocusedTrack();
    int GetTrackForRow(int row) const;
    int GetRowForTrack(int track) const;
    int GetSelectedTrack() const;

    // The track grid (main_window_grid.cpp) and command enabling (main_window_enabling.cpp).
    void CreateTracksInfoGrid(bool selectTrack);
    void SetTracksInfoGridRow(int track);
    void TrackInfoGridSelectCell(int track, Qt::KeyboardModifiers modifiers);
    bool TrackHasSoundFont();
    void ShowTrack_Activity(int voices);
    void EnableButtons1(int track, bool stopping);
    CommandInputs CommandInputsFor(int track);

    // Play requests (main_window_play.cpp) and the output file (main_window_output.cpp).
    void btnPlayClick(QObject* sender);
    void PlayStart();
    void PlayStop();
    void DonePlaying();
    // Shows the equalizer window on the main output.
    void btnEqualizerClick();
    void SetComBaudRate();
    bool ChooseOutputFile();
    void DoExit();
    bool RenderRunning() const { return Ws.Render != nullptr; }
    // Asks a running render to stop without waiting for its end.
    void RequestRenderStop() {
        if (Ws.Render) Ws.Render->Stop();
    }
    // The render's thread has ended: it goes, and the end of playing follows.
    void RenderEnded();
    // The program became active again (main_window_activate.cpp).
    void ApplicationEvents1Activate();

    // The window messages that other processes and scripts send (main_window_messages.cpp);
    // each becomes its typed call at once.
    void Post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    std::intptr_t Send(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
    // Opens the start file (or the one DDE gave) and, for a start with a file, may play it.
    void WMStartWithFile(bool startedWithFile);
    void WMPlayRequest(std::uintptr_t wParam);
    std::intptr_t WMIsPlaying() const;
    MsgHandle Handle() const { return handle_; }
    // Window-thread wait: processes messages, sleeping 50 ms between rounds, while the
    // condition holds.
    template <typename Condition> void WaitWhile(Condition condition) {
        while (condition())
            ProcessMessagesAndSleep();
    }
    void ProcessMessagesAndSleep();
    // Runs a call on the window thread and returns when it is done (the design's
    // synchronized call); on the window thread itself the call runs at once.
    void Synchronize(const std::function<void()>& call);

    Workspace& Ws;
    LongLivedWindows Windows;
    SongDocument& Doc;
    SongSettings& Settings;
    TSoundAssignment& Assignment;
    std::unique_ptr<AppAssignmentHost> AssignHost;
    // The song model's view of the program: the main window's slices, and the slices of other
    // windows once they exist.
    DocumentHost DocHost;
    std::unique_ptr<AppSongSounds> SongSounds;
    std::unique_ptr<AppDocumentDialogs> DocumentDialogs;
    std::unique_ptr<AppDocumentViews> DocumentViews;
    std::unique_ptr<AppDocumentPlayback> DocumentPlayback;
    std::unique_ptr<AppOverrideHost> OverrideHostOfApp;
    std::unique_ptr<AppPoolHost> PoolHostOfApp;
    // The reverbs, equalizers and tuning of the song: created by the open, saved with the
    // arrangement.
    std::unique_ptr<AppSectionHost> SectionHostOfApp;
    bool StartupDone = false;
    std::unique_ptr<MainWindowDde> Dde; // the DDE server, from FormCreate to FormClose
    bool StartedWithFile = false;
    bool CannotClose = false;

    // Controls of the main road.
    QPushButton* btnOpenDlg = nullptr;
    QPushButton* btnPlayToLine = nullptr;
    QPushButton* btnPlayToFile = nullptr;
    QPushButton* btnPlayToBoth = nullptr;
    QPushButton* btnExit = nullptr;
    QAction* OpenMidiFile1 = nullptr;
    QAction* SaveMIDIfile1 = nullptr;
    QAction* SetDefSf2File1 = nullptr;
    QAction* SaveArrangement1 = nullptr;
    QAction* SaveArrangementAs1 = nullptr;
    QAction* PlaytoSpeakers = nullptr;
    QAction* PlaytoFile = nullptr;
    QAction* PlaytoBoth = nullptr;
    QAction* StopPlaying = nullptr;
    QAction* MainEqualizer1 = nullptr;
    QAction* ScaleTuning1 = nullptr;
    QAction* SetBaudRates1 = nullptr;
    QAction* Exit1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabTracksInfo = nullptr;
    TrackList* TrackInfoGrid = nullptr;
    QProgressBar* prMaxPolyphony = nullptr;
    QLabel* laVoices = nullptr;
    int PolyphonySlide = 0;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;

protected:
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    QWidget* BuildPages(QWidget* parent);
    void ConnectTrackGrid();
    void SetPlayControlsEnabled(bool enabled);
    void ReadStartFile();

    void ConnectTransport();
    // The program ends with this window: the other windows go without their close questions.
    void EndProgram();

    MsgHandle handle_ = 0;
    bool closeUnasked_ = false;
    bool renderStarting_ = false; // the render factory runs
    // The Save Audio dialog lives from its first use on and keeps the folder it shows.
    bool saveAudioDialogCreated_ = false;
    std::string saveAudioFolder_;
    bool lastOpenWasArr_ = false;
    bool yesToAllNewDefault_ = false; // "Yes to all" moves tracks to a new default for the run
    bool settingDefaultSf2_ = false;  // "Change Default SoundFont" runs
};

} // namespace tv
