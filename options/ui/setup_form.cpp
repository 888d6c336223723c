// TSetupForm1's life and handlers: loading into the controls, Save, Cancel, the page header,
// the play-time lock and the choices that take effect at once.
#include "options/ui/setup_form.h"
#include "options/ui/plugin_page.h"
#include "options/ui/vst_instance_dialog.h"

#include "options/ui/hint_switch.h"
#include "options/ui/radio_group.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <vector>

namespace tv {
namespace {

// Keeps the settings dialog, the ProgramOptions value behind it and the rest of the program in
// step. Loading runs from the settings through options_ into the controls, with their signals
// blocked. A user change runs back through ControlChanged, which reads the controls into options_,
// applies them and calls the OptionsChanged hook. Save writes options_ out, while Cancel loads the
// settings file again to drop unsaved changes. Calls to the surrounding windows pass through a
// helper that skips empty hooks. The controls must exist before they are loaded or connected, so
// the constructor's order matters.
template <typename F, typename... Args> void Call(const F& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

} // namespace

// The registry takes its file name from the member save_, because the parameter save has been
// moved from by then; this relies on save_ being declared before vstRegistry_. The controls are
// built and filled first and connected afterwards, since ConnectHandlers finds them by searching
// the dialog's children.
TSetupForm1::TSetupForm1(ProgramOptions& options, OptionsLoadContext load, OptionsSaveTarget save,
                         QWidget* parent)
    : QDialog(parent), options_(options), load_(std::move(load)), save_(std::move(save)),
      vstRegistry_(save_.IniFileName) {
    BuildControls();
    BuildPluginPages();
    hints_ = new HintSwitch(this);
    const bool multi = load_.CpuCount > 1;
    // With a CpuCount of 1 both boxes are greyed out; with 2 or more they start enabled, and
    // LoadSettings later ties the second box to the first.
    cbUseMultiCores->setEnabled(multi);
    cbUseMultiCoresVSTI->setEnabled(multi);
    cbUseMultiCores->setToolTip(QString::fromStdString(CpuCoresHint(load_.CpuCount)));
    ShowOptions();
    ConnectHandlers();
    ConnectVstRegistry();
    ConnectPortHandlers();
    // A chosen folder is written at once, so a later Cancel keeps it.
    tabFilesFolders->FoldersChanged = [this] {
        // Cancel passes load_ to the loader again, so its folder copies have to follow the choice.
        load_.ArrPath = options_.ArrPath;
        load_.DataPath = options_.DataPath;
        load_.AudioFilesPath = options_.AudioFilesPath;
        Call(hooks.FoldersChanged, options_);
        ControlChanged();
    };
}

// The lambdas capture this, which is sound because the registry is a member and does not outlive
// the form.
void TSetupForm1::ConnectVstRegistry() {
    RegistryHooks& h = vstRegistry_.hooks;
    h.PanelText = [this](const std::string& text) {
        Panel1Txt->setText(QString::fromStdString(text));
    };
    // Compares the page widget and not a tab index, so the answer does not depend on the order of
    // the tabs.
    h.EffectsPageActive = [this] { return PageControl1->currentWidget() == VSTEffs; };
    h.ChooseInstanceMode = [this] { return TfVSTInstance(this).Choose(); };
    h.ListsChanged = [this] { PluginListsChanged(); };
}

TSetupForm1::~TSetupForm1() = default;

// The settings come first because ListPorts resolves the stored device names. The header is set by
// a direct call, as no tab change occurs here to trigger it.
void TSetupForm1::FormCreate(MemIniFile& mainIni) {
    LoadSettings(&mainIni);
    ListPorts();
    InitAsio();
    PageControl1Change();
}

// Check boxes are connected through clicked, which setChecked does not emit, so code that sets a
// box must update the model itself. The search covers only controls that exist when this runs.
void TSetupForm1::ConnectHandlers() {
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    // Every change by the user reaches the model; the loaders block these signals.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::clicked, this, [this] { ControlChanged(); });
    for (RadioGroup* group : findChildren<RadioGroup*>())
        connect(&group->Buttons(), &QButtonGroup::idClicked, this, [this] { ControlChanged(); });
    // Unlike clicked, valueChanged also fires when code moves the slider, which is why ShowOptions
    // has to block it.
    for (QSlider* bar : {tbPlaybackBuffer, tbLatency})
        connect(bar, &QSlider::valueChanged, this, [this] {
            RefreshBufferLabels();
            ControlChanged();
        });
    connect(spedNumEmptyBars, &QSpinBox::valueChanged, this, [this] { ControlChanged(); });
    // The activated signal answers a choice by the user and stays silent on setCurrentIndex.
    for (QComboBox* box : {cbSmallBuf, cbNumBuffers})
        connect(box, &QComboBox::activated, this, [this] { ControlChanged(); });

    // These are second connections on controls already tied to ControlChanged. Qt runs slots in
    // the order they were connected, so options_ holds the new state before the specific handler
    // starts.
    connect(cbShowHints, &QCheckBox::clicked, this, [this] { cbShowHintsClick(); });
    connect(cbPlayControls, &QCheckBox::clicked, this, [this] { cbPlayControlsClick(); });
    connect(cbChannelNumbers, &QCheckBox::clicked, this, [this] { cbChannelNumbersClick(); });
    connect(cbShowBlackKeys, &QCheckBox::clicked, this, [this] { cbShowBlackKeysClick(); });
    connect(cbSortMarkers, &QCheckBox::clicked, this, [this] { cbSortMarkersClick(); });
    connect(&rgScrollTo->Buttons(), &QButtonGroup::idClicked, this, [this] { rgScrollToClick(); });
    connect(cbUseMultiCores, &QCheckBox::clicked, this, [this] { cbUseMultiCoresClick(); });
}

// Each control shown here has its counterpart in ReadControls. Sliders and the spin box clamp to
// their range, so an out-of-range value is replaced in the model at the next ReadControls.
void TSetupForm1::ShowOptions() {
    const ProgramOptions& o = options_;
    // Without the blockers, setting tbPlaybackBuffer would run ControlChanged at once, and
    // ReadControls would copy the old tbLatency position over o.Latency before the next line shows
    // it. The signals are released when the vector goes out of scope.
    std::vector<QSignalBlocker> blockers;
    for (QObject* control : findChildren<QWidget*>())
        blockers.emplace_back(control);
    // A QButtonGroup is not a widget, so the search above misses it.
    for (RadioGroup* group : findChildren<RadioGroup*>())
        blockers.emplace_back(&group->Buttons());
    cbChannelNumbers->setChecked(o.ChannelNumbers);
    cbMinimizeToTray->setChecked(o.MinimizeToTray);
    cbOpenLast->setChecked(o.OpenLast);
    cbShowMenuIcons->setChecked(o.ShowMenuIcons);
    cbShowHints->setChecked(o.ShowHints);
    cbStartAtStart->setChecked(o.StartWithParameter);
    rgShowPath->SetItemIndex(o.ProgramCaption);
    cbCheckEmptyBars->setChecked(o.CheckEmptyBars);
    spedNumEmptyBars->setValue(o.MaxNumEmptyBars);
    cbMidiHistory->setChecked(o.SaveMidiHistory);
    cbSplitTracks->setChecked(o.SplitTracks);
    rgTrackDblClick->SetItemIndex(o.TrackDoubleClick);
    cbUseShortCords->setChecked(o.UseShortChords);
    cbAssignToAll->setChecked(o.AssignToAll);
    cbConfirmBanks->setChecked(o.ConfirmBanks);
    cbLeaveExtracted->setChecked(o.RetainExtracted);
    cbROMWarning->setChecked(o.RomWarning);
    tbPlaybackBuffer->setValue(o.PlayBufferSize);
    tbLatency->setValue(o.Latency);
    cbPlayControls->setChecked(o.ShowPlayControls);
    cbKeepPlayControlsVisible->setChecked(o.PlayControlsOnTop);
    cbUseHOMEKey->setChecked(o.UseHomeKey);
    cbUseMultiCores->setChecked(o.UseMultiCores);
    cbUseMultiCoresVSTI->setChecked(o.UseMultiCoresVSTI);
    rgDecay->SetItemIndex(o.ReleaseEnvDecay);
    cbAssignVSTItoAll->setChecked(o.AssignVSTiToAll);
    cbSaveMidiInArrfile->setChecked(o.SaveMidiInArrangement);
    cbSaveWhenExit->setChecked(o.AskToSave);
    cbCreateTrackMarkers->setChecked(o.CreateTrackMarkers);
    cbShowBlackKeys->setChecked(o.ShowDarkKeys);
    cbSortMarkers->setChecked(o.SortMarkers);
    rgScrollTo->SetItemIndex(o.ScrollTo);
    rgScrollMode->SetItemIndex(o.ScrollSmoothMode);
    tabFilesFolders->ShowOptions();
    cbSmallBuf->setCurrentIndex(o.SmallBufferSize);
    // The list starts at kMinBuffers, so that count is index 0 and kMinBuffers + 1 is index 1.
    // ReadControls adds the offset back.
    cbNumBuffers->setCurrentIndex(o.SmallBufferNumber - kMinBuffers);
    cbUseASIO->setChecked(o.UseASIOOutput);
    // Even with ASIO switched on, the driver and channel boxes stay disabled while the driver list
    // is empty.
    cbAsioDrivers->setEnabled(o.UseASIOOutput && cbAsioDrivers->count() > 0);
    ChannelBox->setEnabled(cbAsioDrivers->isEnabled());
    // The blocked sliders could not refresh their labels themselves.
    RefreshBufferLabels();
}

// Reads all these controls, not just the changed one. A setting added here but not in ShowOptions
// would be overwritten by its control's initial state at the first change.
void TSetupForm1::ReadControls() {
    ProgramOptions& o = options_;
    o.ChannelNumbers = cbChannelNumbers->isChecked();
    o.MinimizeToTray = cbMinimizeToTray->isChecked();
    o.OpenLast = cbOpenLast->isChecked();
    o.ShowMenuIcons = cbShowMenuIcons->isChecked();
    o.ShowHints = cbShowHints->isChecked();
    o.StartWithParameter = cbStartAtStart->isChecked();
    o.ProgramCaption = rgShowPath->ItemIndex();
    o.CheckEmptyBars = cbCheckEmptyBars->isChecked();
    o.MaxNumEmptyBars = spedNumEmptyBars->value();
    o.SaveMidiHistory = cbMidiHistory->isChecked();
    o.SplitTracks = cbSplitTracks->isChecked();
    o.TrackDoubleClick = rgTrackDblClick->ItemIndex();
    o.UseShortChords = cbUseShortCords->isChecked();
    o.AssignToAll = cbAssignToAll->isChecked();
    o.ConfirmBanks = cbConfirmBanks->isChecked();
    o.RetainExtracted = cbLeaveExtracted->isChecked();
    o.RomWarning = cbROMWarning->isChecked();
    o.PlayBufferSize = tbPlaybackBuffer->value();
    o.Latency = tbLatency->value();
    o.ShowPlayControls = cbPlayControls->isChecked();
    o.PlayControlsOnTop = cbKeepPlayControlsVisible->isChecked();
    o.UseHomeKey = cbUseHOMEKey->isChecked();
    o.UseMultiCores = cbUseMultiCores->isChecked();
    o.UseMultiCoresVSTI = cbUseMultiCoresVSTI->isChecked();
    o.ReleaseEnvDecay = rgDecay->ItemIndex();
    o.AssignVSTiToAll = cbAssignVSTItoAll->isChecked();
    o.SaveMidiInArrangement = cbSaveMidiInArrfile->isChecked();
    o.AskToSave = cbSaveWhenExit->isChecked();
    o.CreateTrackMarkers = cbCreateTrackMarkers->isChecked();
    o.ShowDarkKeys = cbShowBlackKeys->isChecked();
    o.SortMarkers = cbSortMarkers->isChecked();
    o.ScrollTo = rgScrollTo->ItemIndex();
    o.ScrollSmoothMode = rgScrollMode->ItemIndex();
    o.SmallBufferSize = cbSmallBuf->currentIndex();
    o.SmallBufferNumber = cbNumBuffers->currentIndex() + kMinBuffers;
    o.UseASIOOutput = cbUseASIO->isChecked();
    tabFilesFolders->ReadControls();
}

// The model must be current before it is applied, and the hook comes last so that listeners find
// the new values.
void TSetupForm1::ControlChanged() {
    ReadControls();
    ApplyProgramOptions(options_);
    Call(hooks.OptionsChanged);
}

// Loading triggers no click handlers, so the dependent controls get their enabled state here.
// Index 2 of rgScrollTo is "Tick", the only choice that uses a scroll mode.
void TSetupForm1::SetLoadedEnabling() {
    cbKeepPlayControlsVisible->setEnabled(cbPlayControls->isChecked());
    rgScrollMode->setEnabled(rgScrollTo->ItemIndex() == 2);
    cbUseMultiCoresVSTI->setEnabled(load_.CpuCount > 1 && cbUseMultiCores->isChecked());
}

// The buffer text depends on the sample rate in the model as well as on the slider, so showEvent
// calls this again.
void TSetupForm1::RefreshBufferLabels() {
    laPlaybackBuffer->setText(QString::fromStdString(
        PlaybackBufferText(tbPlaybackBuffer->value(), options_.SamplesPerSec)));
    laLatency->setText(QString::fromStdString(LatencyText(tbLatency->value())));
}

// A null ini means reading the file named in save_. If that fails, the method returns before
// anything is applied or announced.
void TSetupForm1::LoadSettings(MemIniFile* ini) {
    if (ini) {
        LoadProgramOptions(*ini, load_, options_);
    } else if (!LoadProgramOptionsFromFile(save_.IniFileName, load_, options_)) {
        return; // the controls keep their states
    }
    // [Default MIDI Out Port] goes into the device list once per run.
    load_.ReadGmMode = false;
    ShowOptions();
    VstEffectsPage->ShowFolders();
    VstInstrumentsPage->ShowFolders();
    hints_->SetShowHints(options_.ShowHints);
    // Must follow ShowOptions, because it decides from the states of the controls.
    SetLoadedEnabling();
    ApplyProgramOptions(options_);
    Call(hooks.OptionsChanged);
}

// The controls and the GM mode of each MIDI output row are gathered into options_ before it is
// saved. Closing through done hides the dialog, so hideEvent can bring the play controls back.
void TSetupForm1::btnOKClick() {
    ReadControls();
    for (const MidiOutRow& row : ports_.MidiOuts)
        SetGmModeLine(options_.GMmode, row.Device, row.Mode, row.SysEx);
    save_.ConfigFile = tabFilesFolders->ConfigFile();
    SaveProgramOptions(options_, save_, hooks.Save);
    ApplyProgramOptions(options_);
    Call(hooks.OptionsChanged);
    done(QDialog::Accepted);
}

// Changes already took effect while the dialog was open, so undoing them takes a full reload. The
// ports are listed after it, to match the device names just restored.
void TSetupForm1::btnCancelClick() {
    LoadSettings(nullptr);
    ListPorts();
    done(QDialog::Rejected);
}

void TSetupForm1::PageControl1Change() {
    // Must match the order of the addTab calls in BuildControls: index 1 is VST Effects, for
    // example. An index outside the table, such as -1 for no current tab, falls back to Options.
    static const SetupPage pages[] = {SetupPage::IOPorts, SetupPage::VSTEffects,
                                      SetupPage::VSTInstruments, SetupPage::Options,
                                      SetupPage::FilesFolders};
    const int index = PageControl1->currentIndex();
    const SetupPage page =
        index >= 0 && index < int(std::size(pages)) ? pages[index] : SetupPage::Options;
    Panel1Txt->setText(
        QString::fromStdString(PageHeaderText(page, ExtractFileName(save_.IniFileName))));
    if (page == SetupPage::VSTEffects) ShowPluginPage(*VstEffectsPage);
    if (page == SetupPage::VSTInstruments) ShowPluginPage(*VstInstrumentsPage);
}

// The playback buffer box has a second condition: it stays locked while ASIO is used, even when
// nothing plays.
void TSetupForm1::EnableSome(bool enabled) {
    lbMidiInPorts->setEnabled(enabled);
    lbAudioOutPorts->setEnabled(enabled);
    gbPlayBuffer->setEnabled(enabled && !cbUseASIO->isChecked());
    EnableAssignVSTi(enabled);
}

// setChecked emits no clicked signal, so ControlChanged does not run; the model and the hook are
// served here.
void TSetupForm1::MinimizeToTrayFromMenu(bool checked) {
    cbMinimizeToTray->setChecked(checked);
    options_.MinimizeToTray = checked;
    Call(hooks.OptionsChanged);
}

void TSetupForm1::ShowHintsFromMenu(bool checked) {
    cbShowHints->setChecked(checked);
    options_.ShowHints = checked;
    cbShowHintsClick();
}

// The form lives on between showings, so whatever may have changed meanwhile is fetched anew:
// ports, sample rate, the piano roll's dark keys and the playing state.
void TSetupForm1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ListPorts();
    RefreshBufferLabels();
    Call(hooks.ShowPlayControls, false);
    if (hooks.PianoRollDarkKeys)
        if (const std::optional<bool> dark = hooks.PianoRollDarkKeys()) {
            // Entered whenever the hook returns a value, even false; an empty optional leaves the
            // box and the model alone.
            cbShowBlackKeys->setChecked(*dark);
            options_.ShowDarkKeys = *dark;
        }
    // An empty Playing hook counts as not playing, so the settings are free.
    EnableSome(!(hooks.Playing && hooks.Playing()));
    PluginButtonStates();
    tabFilesFolders->FormShow();
    // Showing the dialog does not change the tab, so the header and the plug-in page need this
    // call.
    PageControl1Change();
}

// After Cancel the box already holds the reloaded setting, because btnCancelClick loads before it
// closes.
void TSetupForm1::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (cbPlayControls->isChecked()) Call(hooks.ShowPlayControls, true);
}

// Takes its state from the box, so a click and ShowHintsFromMenu can share it.
void TSetupForm1::cbShowHintsClick() {
    const bool on = cbShowHints->isChecked();
    hints_->SetShowHints(on);
    Call(hooks.HintsMenuCaption, HintsMenuCaption(on));
}

void TSetupForm1::cbPlayControlsClick() {
    const bool on = cbPlayControls->isChecked();
    cbKeepPlayControlsVisible->setEnabled(on);
    Call(hooks.PlayControlsMenuCaption, PlayControlsMenuCaption(on));
}

void TSetupForm1::cbChannelNumbersClick() {
    Call(hooks.ChannelNumbersChanged);
}

void TSetupForm1::cbShowBlackKeysClick() {
    Call(hooks.SetPianoRollDarkKeys, cbShowBlackKeys->isChecked());
}

// The hook takes the opposite sense: with sorting on, dragging markers is not allowed.
void TSetupForm1::cbSortMarkersClick() {
    Call(hooks.MarkerDragMode, !cbSortMarkers->isChecked());
}

void TSetupForm1::rgScrollToClick() {
    rgScrollMode->setEnabled(rgScrollTo->ItemIndex() == 2);
}

// Needs no core count check, since the constructor disables cbUseMultiCores on a single core and a
// disabled box cannot be clicked.
void TSetupForm1::cbUseMultiCoresClick() {
    cbUseMultiCoresVSTI->setEnabled(cbUseMultiCores->isChecked());
}

} // namespace tv
