// TSetupForm1, "Setup and Options": the program-wide settings. It lives for the whole run; its
// controls and the ProgramOptions value it is given are kept equal, so the rest of the program
// reads the value. Loaders set controls with their signals blocked, and the immediate effects
// answer only the user's own clicks.
#pragma once
#include "options/option_texts.h"
#include "options/program_options.h"
#include "options/settings_loader.h"
#include "options/settings_saver.h"
#include "options/ui/files_folders_page.h"
#include "options/ui/plugin_page_hooks.h"
#include "options/ui/setup_form_hooks.h"
#include "vst/registry/plugin_registry.h"
#include "vst/registry/registry_plugin_host.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace tv {

class HintSwitch;
class MemIniFile;
class TPluginPage;
class RadioGroup;

class TSetupForm1 : public QDialog {
public:
    // load: what the loader takes from the program; save: where Save writes.
    TSetupForm1(ProgramOptions& options, OptionsLoadContext load, OptionsSaveTarget save,
                QWidget* parent = nullptr);
    ~TSetupForm1() override;

    // FormCreate's part after the controls exist: the hints, the loader with the main
    // window's settings object, the port lists and the header.
    void FormCreate(MemIniFile& mainIni);

    // The loader: from the given settings object, or from the file when there is none.
    void LoadSettings(MemIniFile* ini);
    void btnOKClick();
    void btnCancelClick();
    void PageControl1Change();
    // Locks (false) or frees the settings that may not change while something plays.
    void EnableSome(bool enabled);
    // The main window's "Minimize to the Notification Area" item: the box takes its state.
    void MinimizeToTrayFromMenu(bool checked);
    // The main window's "Show popup hints" item: the box takes its state, the hints follow.
    void ShowHintsFromMenu(bool checked);
    // The model the controls stand for.
    const ProgramOptions& Options() const { return options_; }

    // The installed plug-ins, their settings sections and lookups (the plug-in pages show
    // the lists). Populate reads them once at start.
    TPluginRegistry& VstRegistry() { return vstRegistry_; }
    TVstRecordList& VstEffects() { return vstRegistry_.VstEffects; }
    TVstRecordList& VstInsts() { return vstRegistry_.VstInsts; }
    int NumVSTeffs() const { return vstRegistry_.NumVSTeffs(); }
    int NumVSTInst() const { return vstRegistry_.NumVSTInst(); }
    void Populate() { vstRegistry_.Populate(); }
    // The registry as the song's and the sound assignment's plug-in slices.
    RegistryPluginHost& VstSlices() { return vstSlices_; }

    // The ports page (setup_form_ports.cpp). ListPorts rebuilds every device list from the
    // system and resolves the stored names; the main window also calls it when the program
    // becomes active while nothing plays.
    void ListPorts();
    // Before live MIDI input starts: true when a stored input is usable.
    bool CheckMidiInputPorts();
    void InitAsio();
    void lbMidiInPortsClick();
    void lbAudioOutPortsClick();
    void sgMidiPortsClick();
    void sgMidiPortsDblClick();
    void cbUseMidiOutDefaultClick();
    void cbAsioDriversClick();
    void cbUseASIOClick();
    void btnASIODetailsClick();
    void btnTestPlaybackClick();
    void btnBufferHintClick();
    void btnComPortsClick();
    // The lists as last built (the grid rows carry the GM-mode dialog's choices).
    const PortLists& Ports() const { return ports_; }
    std::string SysexFileName; // the user's SysEx list

    // The plug-in pages (setup_form_plugins.cpp). The rows other windows select; the
    // instrument row of a library (-1 when it is not listed).
    void SelectEffectsRow(int EffNum);
    void SelectIntruRow(int InstNum);
    int SelVSTInstrumentRow(const std::string& FileName);
    // Shows the dialog modally on the instruments page, for managing only (no assignment).
    void ManageVSTinstruments();
    void btnAddToChainClick();
    void pmVSTIInstancePopup();
    void Selectall1Click();
    PluginPageHooks pluginHooks;
    TPluginPage *VstEffectsPage = nullptr, *VstInstrumentsPage = nullptr;
    QPushButton *btnAddToChain = nullptr, *btnAssignVSTi = nullptr;
    int btnAssignVSTiTag = 0; // 1 while the page is shown for managing only
    QMenu *pmVSTIInstance = nullptr, *pmSelectAll = nullptr;

    SetupFormHooks hooks;

    QLabel* Panel1Txt = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *IOPorts = nullptr, *VSTEffs = nullptr, *VSTInstr = nullptr, *TabOptions2 = nullptr;
    FilesFoldersPage* tabFilesFolders = nullptr;
    QTabWidget* pcOptions = nullptr;
    // General.
    QCheckBox *cbChannelNumbers = nullptr, *cbMinimizeToTray = nullptr, *cbOpenLast = nullptr,
              *cbShowMenuIcons = nullptr, *cbShowHints = nullptr, *cbStartAtStart = nullptr;
    RadioGroup* rgShowPath = nullptr;
    // Midi file.
    QCheckBox *cbCheckEmptyBars = nullptr, *cbMidiHistory = nullptr, *cbSplitTracks = nullptr,
              *cbUseShortCords = nullptr;
    QSpinBox* spedNumEmptyBars = nullptr;
    RadioGroup* rgTrackDblClick = nullptr;
    // SoundFont.
    QCheckBox *cbAssignToAll = nullptr, *cbConfirmBanks = nullptr, *cbLeaveExtracted = nullptr,
              *cbROMWarning = nullptr;
    // Playback.
    QSlider *tbPlaybackBuffer = nullptr, *tbLatency = nullptr;
    QLabel *laPlaybackBuffer = nullptr, *laLatency = nullptr;
    QCheckBox *cbPlayControls = nullptr, *cbKeepPlayControlsVisible = nullptr,
              *cbUseHOMEKey = nullptr, *cbUseMultiCores = nullptr, *cbUseMultiCoresVSTI = nullptr;
    RadioGroup* rgDecay = nullptr;
    // Arrangement.
    QCheckBox *cbAssignVSTItoAll = nullptr, *cbSaveMidiInArrfile = nullptr,
              *cbSaveWhenExit = nullptr;
    // Pianoroll.
    QCheckBox *cbCreateTrackMarkers = nullptr, *cbShowBlackKeys = nullptr, *cbSortMarkers = nullptr;
    RadioGroup *rgScrollMode = nullptr, *rgScrollTo = nullptr;
    // Ports.
    QListWidget *lbMidiInPorts = nullptr, *lbAudioOutPorts = nullptr, *lbAudioInPorts = nullptr;
    QTableWidget* sgMidiPorts = nullptr;
    QCheckBox *cbUseMidiOutDefault = nullptr, *cbUseASIO = nullptr;
    QPushButton *btnSetGmSysExMode = nullptr, *btnComPorts = nullptr, *btnASIODetails = nullptr;
    QComboBox *cbAsioDrivers = nullptr, *ChannelBox = nullptr;
    // The live engine's buffers (ports page).
    QGroupBox* gbPlayBuffer = nullptr;
    QComboBox *cbSmallBuf = nullptr, *cbNumBuffers = nullptr;
    QPushButton *btnTestPlayback = nullptr, *btnBufferHint = nullptr;
    QPushButton *btnCancel = nullptr, *btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildOptionsPage();
    QWidget* BuildGeneralPage();
    QWidget* BuildMidiFilePage();
    QWidget* BuildSoundFontPage();
    QWidget* BuildPlaybackPage();
    QWidget* BuildArrangementPage();
    QWidget* BuildPianorollPage();
    QWidget* BuildPortsPage();
    void ConnectHandlers();
    void ConnectPortHandlers();
    void ShowPortLists();
    void ShowMidiOutRow(int row);
    void FillAsioChannels();

    void ShowOptions();    // model -> controls, signals blocked
    void ReadControls();   // controls -> model
    void ControlChanged(); // a user change: the model and the program follow
    void SetLoadedEnabling();
    void RefreshBufferLabels();

    void cbShowHintsClick();
    void cbPlayControlsClick();
    void cbChannelNumbersClick();
    void cbShowBlackKeysClick();
    void cbSortMarkersClick();
    void rgScrollToClick();
    void cbUseMultiCoresClick();
    void ConnectVstRegistry();
    void BuildPluginPages();
    void PluginListsChanged();
    void PluginButtonStates();
    void EnableAssignVSTi(bool notPlaying);
    void ShowPluginPage(TPluginPage& page);

    ProgramOptions& options_;
    OptionsLoadContext load_;
    OptionsSaveTarget save_;
    HintSwitch* hints_ = nullptr;
    TPluginRegistry vstRegistry_;
    RegistryPluginHost vstSlices_{vstRegistry_};

    PortLists ports_;
    bool testPlaying_ = false;
};

} // namespace tv
