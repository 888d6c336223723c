// The window of one open plug-in: its own editor embedded in the editor panel (an X11 child
// window), or a generic editor with one row per parameter, under a tool bar with the program
// controls and the process mode. The window answers the plug-in's size requests and the
// host's close through its message handle (the plug-in's EditWindow) and keeps the plug-in's
// program store.
#pragma once
#include "platform/message_sink.h"
#include "vst/program_store.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QTimer;
class QToolButton;

namespace tv {

class TVSTPlugin;

// What the window asks of the program around it; each has a quiet default.
struct EditorWindowHooks {
    std::function<void()> ArrHasChanged = [] {};
    std::function<bool()> OverrideDialogVisible = [] { return false; };
    // The song's arrangement file, empty when it has none; the settings file.
    std::function<std::string()> ArrangementFile = [] { return std::string(); };
    std::function<std::string()> SettingsFile = [] { return std::string(); };
    std::function<bool()> SongPlaying = [] { return false; };
    std::function<bool()> LiveRunning = [] { return false; };
    // "Display channel numbers 1..16 ..." of the options.
    std::function<bool()> ChannelsFromOne = [] { return false; };
    std::function<void()> ShowVirtualKeyboard = [] {};
    std::function<void()> RepaintTrackGrid = [] {};
    std::function<void()> ProgramCaptionChanged = [] {}; // the main window's caption
    // The running song render and live engine re-read the effect settings.
    std::function<void()> EffectsChanged = [] {};
    // The plug-in is an entry of a Synth Rack effect chain; its chain line shows text.
    std::function<bool(const TVSTPlugin&)> InEffectChain = [](const TVSTPlugin&) { return false; };
    std::function<void(const TVSTPlugin&, const std::string&)> ChainLineChanged =
        [](const TVSTPlugin&, const std::string&) {};
    // File dialogs of "Open FX file" and "Save FX file": the chosen path or empty.
    std::function<std::string(const std::string& start)> OpenFxDialog;
    std::function<std::string(const std::string& folder, const std::string& name)> SaveFxDialog;
    std::function<std::string()> PluginFolder = [] { return std::string(); };
    std::function<std::string()> ProgramDataFolder = [] { return std::string(); };
};

class TVSTEWindow : public QWidget, public MessageSink, private StoreView {
    Q_OBJECT
public:
    TVSTEWindow(EditorWindowHooks hooks, QWidget* owner);
    ~TVSTEWindow() override;

    // The window of a plug-in, or nullptr.
    static TVSTEWindow* Of(const TVSTPlugin& plugin);

    void CreateEditor(TVSTPlugin& plugin);
    void SelectProg(int& progNum);
    std::string GetProgName() const;
    void ReopenEditor();
    // The plug-in's editor was closed around a style switch: the next show opens it again,
    // 250 ms later.
    void ReopenOnNextShow() { reopenOnShow_ = true; }
    void FitIn_tabPresetData(QWidget* tab);
    void ShowAsWindow();

    // The program store's commands.
    bool HasUnsavedProgs() const;
    void SaveProgsNow(MemIniFile* arr);
    void SaveNow(MemIniFile* arr, int progNum);
    void ReadSavedProgsFile(int progNum);

    // MessageSink: the plug-in's size request and the host's close.
    void Post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    std::intptr_t Send(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // Commands, also for tests and scripts.
    void SelectProgramClick(bool byUser);
    void NameClick();
    void ResetClick();
    void ChangeWatch();
    void DeleteDataClick();
    void OpenFxClick();
    void SaveFxClick();

    TProgramStore* Store() { return store_.get(); }
    int ToolBarHeight() const;
    QSize ClientSize() const { return size(); }
    int ScrollRange() const { return scrollRange_; }
    TVSTPlugin* AEffect = nullptr;
    bool ByOverride = false;
    bool donotclose = false;
    int DefClientWidth = 0, DefClientHeight = 0;

    QWidget* ToolBar1 = nullptr;
    QGroupBox *gbProgram = nullptr, *gbProcess = nullptr;
    QPushButton *btnSelectProg = nullptr, *btnName = nullptr, *btnReset = nullptr;
    QPushButton *btnKeyboard = nullptr, *btnOpenFx = nullptr, *btnSaveFx = nullptr;
    QToolButton* btnProgData = nullptr;
    QAction *miDelete = nullptr, *miRead = nullptr, *miSaveArr = nullptr, *miSaveIni = nullptr;
    QAction* miLoadOnce = nullptr;
    QLabel* lblProgFile = nullptr;
    QCheckBox *cbActive = nullptr, *cbLock = nullptr, *cbChnl0 = nullptr;
    QRadioButton *rbReplace = nullptr, *rbMix = nullptr;
    QLabel* lblMix = nullptr;
    QToolButton *btnMixUp = nullptr, *btnMixDown = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* EditorPanel = nullptr;
    std::vector<QScrollBar*> ScrollBars;
    std::vector<QLabel*> Labels, Values;

    // Shared by every editor window: the channel-0 hint box shows until the user picks "All".
    static bool& Chnl0Hint();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // StoreView
    void ShowProgramName(const std::string& name) override;
    void ShowProgramFile(const std::string& text) override;
    void EnableDelete(bool on) override;
    void RefreshProgramCaption() override;
    void ProgramSaved() override { hooks_.ProgramCaptionChanged(); }

    void BuildControls();
    void ClearGenericRows();
    void BuildGenericRows();
    void FillGenericRows();
    void SetClientSize(int width, int height);
    void SetScrollRange(int range);
    void ApplySizeRequest(int width, int height);
    void OpenPluginEditor();
    void MarkChanged(bool evenWithOverrideDialog);
    void ProcessModeClicked();
    void MoveMix(int step);
    void LockChanged(bool on);
    void Chnl0Clicked(bool on);
    void LoadOnlyOnceClicked(bool on);
    void DefaultFxpPrompt(const std::string& file);
    void ShowFileLabel(int progNum);
    std::string Caption() const;
    StoreFiles Files() const;

    EditorWindowHooks hooks_;
    std::unique_ptr<TProgramStore> store_;
    MsgHandle handle_ = 0;
    QTimer* watch_ = nullptr;
    int scrollRange_ = 0;
    int chooserWidth_ = 0, chooserHeight_ = 0;
    int mixValue_ = 50;
    bool firstShow_ = true;
    bool reopenOnShow_ = false;
    bool updating_ = false;
    bool wasVisible_ = false;
    bool docked_ = false;
    QPoint savedPos_;
};

} // namespace tv
