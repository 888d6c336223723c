// TSetupForm1's "IO Ports" page: the device lists, the MIDI-output grid, the serial ports, the
// low-latency driver and the live engine's buffers with the test tone.
#include "options/sine_sweep.h"
#include "options/ui/gm_mode_dialog.h"
#include "options/ui/setup_form.h"
#include "platform/audio_null.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {
namespace {

// The box belongs to its Qt parent, so callers keep a plain pointer and never delete it. The same
// holds for the widgets of the helpers below.
QComboBox* Choices(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QListWidget* List(QWidget* parent, const char* name, QAbstractItemView::SelectionMode mode) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(mode);
    return list;
}

// A titled box around one control.
QGroupBox* Framed(QWidget* parent, const QString& title, QWidget* content) {
    auto* box = new QGroupBox(title, parent);
    auto* column = new QVBoxLayout(box);
    // Adding the control to the box's layout also makes the box its parent, whatever parent it was
    // created with.
    column->addWidget(content);
    return box;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Milliseconds; the text in btnBufferHintClick promises three seconds, so the two must change
// together.
constexpr int kTestToneMs = 3000;
// Samples per second. At this rate the largest test block of 4096 frames lasts about 93 ms.
constexpr uint32_t kTestRate = 44100;

} // namespace

// Creates the widgets and their layout only. ShowPortLists and InitAsio fill in the devices, and
// ConnectPortHandlers attaches the handlers; all of them use the pointers set here, so this must
// run first. The page has no parent yet, so the caller has to put it into one.
QWidget* TSetupForm1::BuildPortsPage() {
    auto* page = new QWidget;
    page->setObjectName("IOPorts");
    auto* grid = new QGridLayout(page);

    lbMidiInPorts = List(page, "lbMidiInPorts", QAbstractItemView::MultiSelection);
    lbAudioOutPorts = List(page, "lbAudioOutPorts", QAbstractItemView::SingleSelection);
    lbAudioInPorts = List(page, "lbAudioInPorts", QAbstractItemView::SingleSelection);
    lbMidiInPorts->setToolTip("Select one or two ports for your MIDI keyboards");
    auto* devices = new QVBoxLayout;
    devices->addWidget(Framed(page, "MIDI input", lbMidiInPorts), 2);
    devices->addWidget(Framed(page, "Audio output", lbAudioOutPorts), 1);
    devices->addWidget(Framed(page, "Audio input", lbAudioInPorts), 1);
    // The device column spans both grid rows; to its right the MIDI output lies above the ASIO and
    // buffer boxes.
    grid->addLayout(devices, 0, 0, 2, 1);

    auto* midiOut = new QGroupBox("MIDI output", page);
    auto* outColumn = new QVBoxLayout(midiOut);
    sgMidiPorts = new QTableWidget(0, 3, midiOut);
    sgMidiPorts->setObjectName("sgMidiPorts");
    sgMidiPorts->setHorizontalHeaderLabels({"Device", "Mode", "SysEx"});
    sgMidiPorts->setToolTip("Double-click to edit");
    sgMidiPorts->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgMidiPorts->setSelectionMode(QAbstractItemView::SingleSelection);
    // In-place editing is off because a double-click opens the mode dialog instead.
    sgMidiPorts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgMidiPorts->verticalHeader()->hide();
    sgMidiPorts->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c : {1, 2})
        sgMidiPorts->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    cbUseMidiOutDefault = new QCheckBox(
        "Use selected output instead of ANY SoundFont or VST instrument when no Arrangement exists",
        midiOut);
    cbUseMidiOutDefault->setObjectName("cbUseMidiOutDefault");
    btnSetGmSysExMode = Button(midiOut, "btnSetGmSysExMode", "Set GM and SysEx Mode ");
    btnComPorts = Button(midiOut, "btnComPorts", "Serial COM Ports");
    auto* outButtons = new QHBoxLayout;
    outButtons->addWidget(btnSetGmSysExMode);
    outButtons->addWidget(btnComPorts);
    outButtons->addStretch();
    outColumn->addWidget(sgMidiPorts, 1);
    outColumn->addWidget(cbUseMidiOutDefault);
    outColumn->addLayout(outButtons);
    grid->addWidget(midiOut, 0, 1);

    auto* asio = new QGroupBox("ASIO", page);
    auto* asioForm = new QFormLayout(asio);
    cbUseASIO = new QCheckBox("Use ASIO", asio);
    cbUseASIO->setObjectName("cbUseASIO");
    cbAsioDrivers = Choices(asio, "cbAsioDrivers");
    ChannelBox = Choices(asio, "ChannelBox");
    btnASIODetails = Button(asio, "btnASIODetails", "Show ASIO details");
    asioForm->addRow(cbUseASIO, cbAsioDrivers);
    asioForm->addRow("Select Output Channel:", ChannelBox);
    asioForm->addRow(QString(), btnASIODetails);

    gbPlayBuffer = new QGroupBox("Playback buffer when not using ASIO", page);
    gbPlayBuffer->setObjectName("gbPlayBuffer");
    QStringList sizes, counts;
    for (int size : kSmallBufSizes)
        sizes << QString::number(size);
    // The entries run upwards from kMinBuffers without gaps, so index 0 stands for kMinBuffers.
    // btnTestPlaybackClick relies on this when it turns the index back into a count.
    for (int n = kMinBuffers; n <= kMaxBuffers; ++n)
        counts << QString::number(n);
    cbSmallBuf = Choices(gbPlayBuffer, "cbSmallBuf", sizes);
    cbNumBuffers = Choices(gbPlayBuffer, "cbNumBuffers", counts);
    btnTestPlayback = Button(gbPlayBuffer, "btnTestPlayback", "Test play-\nback");
    btnBufferHint = Button(gbPlayBuffer, "btnBufferHint", "?");
    btnBufferHint->setToolTip("Which buffer to choose");
    btnBufferHint->setFixedWidth(btnBufferHint->fontMetrics().horizontalAdvance("??") * 2);
    auto* form = new QFormLayout;
    form->addRow("Samples / buffer", cbSmallBuf);
    form->addRow("Number of buffers", cbNumBuffers);
    auto* bufferRow = new QHBoxLayout(gbPlayBuffer);
    bufferRow->addLayout(form);
    bufferRow->addWidget(btnTestPlayback);
    bufferRow->addWidget(btnBufferHint, 0, Qt::AlignTop);

    auto* live = new QHBoxLayout;
    live->addWidget(asio, 1);
    live->addWidget(gbPlayBuffer, 1);
    grid->addLayout(live, 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(0, 1);
    return page;
}

// Only signals of user actions are used: itemClicked, cellClicked, clicked and activated do not
// fire when code sets a row, a tick or an index. Filling the page therefore does not run these
// handlers.
void TSetupForm1::ConnectPortHandlers() {
    connect(lbMidiInPorts, &QListWidget::itemClicked, this, [this] { lbMidiInPortsClick(); });
    connect(lbAudioOutPorts, &QListWidget::itemClicked, this, [this] { lbAudioOutPortsClick(); });
    connect(lbAudioInPorts, &QListWidget::itemClicked, this, [this] {
        // The port is the row less one: row 0 stores -1, row 2 stores port 1. The name is kept
        // beside it.
        options_.AudioInputPort = lbAudioInPorts->currentRow() - 1;
        if (lbAudioInPorts->currentItem())
            options_.AudioInputPortName = lbAudioInPorts->currentItem()->text().toStdString();
    });
    connect(sgMidiPorts, &QTableWidget::cellClicked, this, [this] { sgMidiPortsClick(); });
    connect(sgMidiPorts, &QTableWidget::cellDoubleClicked, this, [this] { sgMidiPortsDblClick(); });
    connect(cbUseMidiOutDefault, &QCheckBox::clicked, this, [this] { cbUseMidiOutDefaultClick(); });
    // The button edits the current row through the same handler as the double-click.
    connect(btnSetGmSysExMode, &QPushButton::clicked, this, [this] { sgMidiPortsDblClick(); });
    connect(btnComPorts, &QPushButton::clicked, this, [this] { btnComPortsClick(); });
    connect(cbAsioDrivers, &QComboBox::activated, this, [this] { cbAsioDriversClick(); });
    connect(cbUseASIO, &QCheckBox::clicked, this, [this] { cbUseASIOClick(); });
    connect(btnASIODetails, &QPushButton::clicked, this, [this] { btnASIODetailsClick(); });
    connect(btnTestPlayback, &QPushButton::clicked, this, [this] { btnTestPlaybackClick(); });
    connect(btnBufferHint, &QPushButton::clicked, this, [this] { btnBufferHintClick(); });
}

// Reads the devices anew, matches them with the options, shows the result and then informs the
// hooks. Each hook is optional; without Devices the lists are built from an empty device set.
void TSetupForm1::ListPorts() {
    PortDevices devices = hooks.Devices ? hooks.Devices() : PortDevices{};
    // The tv:: prefix is needed because the member of the same name hides the free function.
    ports_ = tv::ListPorts(devices, options_);
    ShowPortLists();
    if (hooks.MidiInputCommands) hooks.MidiInputCommands(ports_.MidiInputCount > 0);
    if (hooks.MidiOutMenu) hooks.MidiOutMenu(ports_.Menu);
    // The port is read from the options only after the matching above, which works on the same
    // options.
    if (hooks.AudioOutputChosen) hooks.AudioOutputChosen(options_.AudioOutputPort);
    if (hooks.OptionsChanged) hooks.OptionsChanged();
}

// Rebuilds the page's lists, grid and button states from ports_ and options_. The blockers keep
// the widgets silent while they are cleared and refilled, and release them when the method
// returns.
void TSetupForm1::ShowPortLists() {
    const QSignalBlocker blockIn(lbMidiInPorts), blockOut(lbAudioOutPorts),
        blockAudioIn(lbAudioInPorts), blockGrid(sgMidiPorts), blockBox(cbUseMidiOutDefault);
    lbMidiInPorts->clear();
    const MidiInList& in = ports_.MidiIns;
    for (size_t i = 0; i < in.Lines.size(); ++i) {
        lbMidiInPorts->addItem(Q(in.Lines[i]));
        lbMidiInPorts->item(int(i))->setSelected(in.Selected[i]);
    }
    // NoUpdate moves only the current row. The default would also change the selection, which has
    // just been restored line by line.
    lbMidiInPorts->setCurrentRow(in.Current, QItemSelectionModel::NoUpdate);
    for (auto [list, model] : {std::pair{lbAudioOutPorts, &ports_.AudioOuts},
                               std::pair{lbAudioInPorts, &ports_.AudioIns}}) {
        list->clear();
        for (const std::string& line : model->Lines)
            list->addItem(Q(line));
        // These lists allow one selection, so setting the current row also selects it; -1 leaves
        // nothing selected.
        list->setCurrentRow(model->Selected);
    }

    const bool any = !ports_.MidiOuts.empty();
    // Without a MIDI output the grid still gets one row, which carries the placeholder text. Code
    // that reads the current row must therefore check MidiOuts first, as that row has no record
    // behind it.
    sgMidiPorts->setRowCount(any ? int(ports_.MidiOuts.size()) : 1);
    if (!any) {
        sgMidiPorts->setItem(0, 0, new QTableWidgetItem(kNoMidiOutRow));
        sgMidiPorts->setItem(0, 1, new QTableWidgetItem);
        sgMidiPorts->setItem(0, 2, new QTableWidgetItem);
    }
    for (int row = 0; any && row < int(ports_.MidiOuts.size()); ++row)
        ShowMidiOutRow(row);
    sgMidiPorts->setCurrentCell(any ? ports_.MidiOutCurrent : -1, 0);
    // With no current output no row may look chosen, so a left-over highlight is removed as well.
    if (ports_.MidiOutCurrent < 0) sgMidiPorts->clearSelection();
    sgMidiPorts->setEnabled(any);
    cbUseMidiOutDefault->setEnabled(any);
    cbUseMidiOutDefault->setChecked(options_.UseMidiOutAlways);
    btnSetGmSysExMode->setEnabled(any);
    // The serial ports are judged on their own list, so this button can be enabled even when there
    // is no MIDI output.
    btnComPorts->setEnabled(!ports_.ComPorts.empty());
}

// Redraws one row from its record, both in the full fill and after the mode dialog. The row must
// be a valid index into MidiOuts. setItem hands the new items to the table, which deletes those
// they replace.
void TSetupForm1::ShowMidiOutRow(int row) {
    const MidiOutRow& r = ports_.MidiOuts[size_t(row)];
    auto* device = new QTableWidgetItem(Q(r.Device));
    auto* mode = new QTableWidgetItem(Q(ModeText(r.Mode)));
    auto* sysEx = new QTableWidgetItem(Q(SysExText(r.SysEx)));
    // The cells show text, while the raw mode and SysEx values travel with them under UserRole.
    mode->setData(Qt::UserRole, r.Mode);
    sysEx->setData(Qt::UserRole, r.SysEx);
    sgMidiPorts->setItem(row, 0, device);
    sgMidiPorts->setItem(row, 1, mode);
    sgMidiPorts->setItem(row, 2, sysEx);
}

bool TSetupForm1::CheckMidiInputPorts() {
    const PortDevices devices = hooks.Devices ? hooks.Devices() : PortDevices{};
    // With neither input name stored there is nothing to look for, so this returns before the
    // hooks or the options are touched.
    if (options_.MidiInputPortName0.empty() && options_.MidiInputPortName1.empty()) return false;
    if (hooks.MidiInputCommands) hooks.MidiInputCommands(!devices.MidiIns.empty());
    const bool usable = tv::CheckMidiInputPorts(devices.MidiIns, options_);
    // Reported whatever the outcome, since the check is given the options themselves.
    if (hooks.OptionsChanged) hooks.OptionsChanged();
    return usable;
}

// Runs after Qt has toggled the clicked row. It first settles the selection in the widget, copies
// it to ports_.MidiIns, lets ApplyMidiInSlots carry it into the options and finally shows the line
// texts again.
void TSetupForm1::lbMidiInPortsClick() {
    MidiInList& in = ports_.MidiIns;
    // "[NONE]" and the devices exclude each other; a list without selection shows "[NONE]".
    const int clicked = lbMidiInPorts->currentRow();
    if (clicked >= 0 && lbMidiInPorts->count() > 0) {
        const QSignalBlocker block(lbMidiInPorts);
        // Row 0 is "[NONE]". If row 2 is selected and row 0 is clicked, row 2 is cleared; if row 2
        // is then clicked, row 0 is cleared; clicking row 2 once more leaves nothing selected, so
        // row 0 comes back.
        const bool none = clicked == 0 && lbMidiInPorts->item(0)->isSelected();
        for (int i = 1; none && i < lbMidiInPorts->count(); ++i)
            lbMidiInPorts->item(i)->setSelected(false);
        if (clicked > 0 && lbMidiInPorts->item(clicked)->isSelected())
            lbMidiInPorts->item(0)->setSelected(false);
        if (lbMidiInPorts->selectedItems().isEmpty()) lbMidiInPorts->item(0)->setSelected(true);
    }
    // Both sizes are checked, so a widget and a model of different length cannot cause access past
    // either end.
    for (int i = 0; i < lbMidiInPorts->count() && size_t(i) < in.Selected.size(); ++i)
        in.Selected[size_t(i)] = lbMidiInPorts->item(i)->isSelected();
    in.Current = lbMidiInPorts->currentRow();
    // Works from the copied selection and current row, so both must be up to date before this
    // call.
    ApplyMidiInSlots(in, options_);
    const QSignalBlocker block(lbMidiInPorts);
    for (int i = 0; i < lbMidiInPorts->count() && size_t(i) < in.Lines.size(); ++i)
        lbMidiInPorts->item(i)->setText(Q(in.Lines[size_t(i)]));
    if (hooks.OptionsChanged) hooks.OptionsChanged();
}

void TSetupForm1::lbAudioOutPortsClick() {
    const int row = lbAudioOutPorts->currentRow();
    // Without a current row the stored output stays as it was.
    if (row < 0) return;
    // Row 0 stores -1 and row 3 stores port 2. The model keeps the row itself, while the hook gets
    // the port number.
    options_.AudioOutputPort = row - 1;
    options_.AudioOutputPortName = lbAudioOutPorts->item(row)->text().toStdString();
    ports_.AudioOuts.Selected = row;
    if (hooks.AudioOutputChosen) hooks.AudioOutputChosen(options_.AudioOutputPort);
    if (hooks.OptionsChanged) hooks.OptionsChanged();
}

void TSetupForm1::sgMidiPortsClick() {
    // The placeholder row of an empty list can be current too, but it must not become a port
    // number.
    if (ports_.MidiOuts.empty()) return;
    ports_.MidiOutCurrent = sgMidiPorts->currentRow();
    // While the fixed output is in use, it follows the row that is clicked.
    if (options_.UseMidiOutAlways) options_.MidiOutAlwaysPort = ports_.MidiOutCurrent;
}

// Needs a real row to tie the option to. If there is none, the tick the user has just set is taken
// back and the options stay unchanged; setChecked does not emit clicked, so this handler is not
// entered again.
void TSetupForm1::cbUseMidiOutDefaultClick() {
    const int row = ports_.MidiOuts.empty() ? -1 : sgMidiPorts->currentRow();
    if (row < 0) {
        MessageDlg("You need to select a port at first!", DlgType::Information, mbOK);
        cbUseMidiOutDefault->setChecked(false);
        return;
    }
    const bool on = cbUseMidiOutDefault->isChecked();
    options_.UseMidiOutAlways = on;
    // Switching off stores -1 as the port but keeps the last device name, which is written only
    // when switching on.
    options_.MidiOutAlwaysPort = on ? row : -1;
    if (on) options_.UseMidiOutAlwaysPortName = ports_.MidiOuts[size_t(row)].Device;
    if (hooks.OptionsChanged) hooks.OptionsChanged();
}

void TSetupForm1::sgMidiPortsDblClick() {
    const int row = sgMidiPorts->currentRow();
    // Covers the placeholder row, a grid without a current row and a row beyond the records.
    if (ports_.MidiOuts.empty() || row < 0 || row >= int(ports_.MidiOuts.size())) return;
    TGMModeSXDlg dialog(ports_.MidiOuts[size_t(row)], SysexFileName, this);
    // The row is redrawn from its record only after the dialog was accepted; a cancelled one
    // leaves the grid as it is.
    if (dialog.exec() == QDialog::Accepted) ShowMidiOutRow(row);
}

void TSetupForm1::btnComPortsClick() {
    if (hooks.SetBaudRates) hooks.SetBaudRates();
}

// Fills the driver box and restores the stored driver. Without drivers all four ASIO controls are
// disabled and the options are left alone.
void TSetupForm1::InitAsio() {
    const std::vector<std::string> drivers =
        hooks.AsioDrivers ? hooks.AsioDrivers() : std::vector<std::string>{};
    const QSignalBlocker block(cbAsioDrivers);
    cbAsioDrivers->clear();
    for (const std::string& name : drivers)
        cbAsioDrivers->addItem(Q(name));
    if (drivers.empty()) {
        for (QWidget* w :
             {static_cast<QWidget*>(cbUseASIO), static_cast<QWidget*>(cbAsioDrivers),
              static_cast<QWidget*>(ChannelBox), static_cast<QWidget*>(btnASIODetails)})
            w->setEnabled(false);
        return;
    }
    cbUseASIO->setEnabled(true);
    cbAsioDrivers->setEnabled(cbUseASIO->isChecked());
    ChannelBox->setEnabled(cbUseASIO->isChecked());
    // A stored index past the end falls back to the first driver: 3 with two drivers present
    // becomes 0. A stored -1 passes through, which leaves the box without a choice and skips the
    // channels.
    if (options_.ASIOOutputPort >= int(drivers.size())) options_.ASIOOutputPort = 0;
    cbAsioDrivers->setCurrentIndex(options_.ASIOOutputPort);
    btnASIODetails->setEnabled(options_.ASIOOutputPort >= 0 && cbUseASIO->isChecked());
    // FillAsioChannels asks the box for the driver, not the options, so the index must be set in
    // the box beforehand.
    if (options_.ASIOOutputPort >= 0) FillAsioChannels();
}

void TSetupForm1::FillAsioChannels() {
    // Cleared before the early return, so that no channels of a former driver remain when none is
    // chosen.
    ChannelBox->clear();
    const int driver = cbAsioDrivers->currentIndex();
    if (driver < 0 || !hooks.AsioChannels) return;
    const JackChannels channels = hooks.AsioChannels(driver);
    // Channels in pairs; an odd last channel is left out.
    for (size_t k = 0; k + 1 < channels.Names.size(); k += 2) {
        // Five names give two entries, from k = 0 and k = 2; the fifth has no partner. Comparing k
        // + 1 with the size also handles an empty list, where size() - 1 would wrap around.
        ChannelBox->addItem(Q(channels.Names[k] + " / " + channels.Names[k + 1]));
        ods("vType= %s", channels.SampleType.c_str());
    }
    ChannelBox->setCurrentIndex(ChannelBox->count() > 0 ? 0 : -1);
}

void TSetupForm1::cbAsioDriversClick() {
    options_.ASIOOutputPort = cbAsioDrivers->currentIndex();
    const bool chosen = options_.ASIOOutputPort >= 0;
    btnASIODetails->setEnabled(chosen && cbUseASIO->isChecked());
    // Channels are queried only while ASIO is in use; cbUseASIOClick fetches them when it is
    // switched on later.
    if (cbUseASIO->isChecked() && chosen) FillAsioChannels();
    if (hooks.OptionsChanged) hooks.OptionsChanged();
}

void TSetupForm1::cbUseASIOClick() {
    if (cbAsioDrivers->count() == 0) return;
    const bool on = cbUseASIO->isChecked();
    // Switching on without a driver takes the first one. This has to come before the next line,
    // which would otherwise store -1.
    if (on && cbAsioDrivers->currentIndex() < 0) cbAsioDrivers->setCurrentIndex(0);
    options_.ASIOOutputPort = cbAsioDrivers->currentIndex();
    cbAsioDrivers->setEnabled(on);
    ChannelBox->setEnabled(on);
    // The buffer settings apply only to playing without ASIO, so this box is enabled exactly when
    // the driver and channel boxes are not.
    gbPlayBuffer->setEnabled(!on);
    if (on) FillAsioChannels();
    btnASIODetails->setEnabled(on && cbAsioDrivers->currentIndex() >= 0);
}

void TSetupForm1::btnASIODetailsClick() {
    const int driver = options_.ASIOOutputPort;
    // The stored index may be -1 or lie beyond the box's entries, and it is used for itemText
    // below.
    if (driver < 0 || driver >= cbAsioDrivers->count()) return;
    // Without the hook the message shows 0 channels and an empty sample type.
    const JackChannels channels = hooks.AsioChannels ? hooks.AsioChannels(driver) : JackChannels{};
    MessageDlg(Format("Driver: %s\r\nOutput channels: %d\r\nSample type: %s",
                      cbAsioDrivers->itemText(driver).toStdString().c_str(),
                      int(channels.Names.size()), channels.SampleType.c_str()),
               DlgType::Information, mbOK);
}

void TSetupForm1::btnBufferHintClick() {
    MessageDlg("When not using ASIO for playing live, it is important to select the smallest "
               "buffer\r\nand number of buffers that result in a sound that does does not snap, "
               "crackle and pop.\r\nUse the button below to play a three second sine wave for "
               "testing.\r\n\r\nTypical values are 2 buffers with 3072 samples or 3 x 1536 or "
               "4 x 1024.",
               DlgType::Information, mbOK);
}

// Plays the sweep on the chosen buffer layout: open the device, queue every block, then keep
// refilling free blocks until the time is up. It stays in this method throughout and pumps events
// itself.
void TSetupForm1::btnTestPlaybackClick() {
    // processEvents below can deliver another call while the tone plays; the flag makes that call
    // return at once.
    if (testPlaying_) return;
    // Without a hook a null device in real-time mode takes the place of an output.
    AudioOut out(hooks.TestOutput
                     ? hooks.TestOutput()
                     : std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime));
    if (cbSmallBuf->count() == 0) {
        cbSmallBuf->addItem("4096");
        cbSmallBuf->setCurrentIndex(0);
    }
    // Turns the combo's index back into a count, the reverse of how BuildPortsPage filled it, with
    // kMaxBuffers as the upper limit.
    const int buffers = std::min(cbNumBuffers->currentIndex() + kMinBuffers, kMaxBuffers);
    const uint32_t frames = std::min(cbSmallBuf->currentText().toUInt(), 4096u);
    // toUInt gives 0 for text that is no number. Such a size is reported as aoError without
    // opening the device.
    if (const int rc = frames == 0 ? int(aoError) : out.Open(kTestRate, buffers, frames)) {
        MessageDlg(Format("waveOutOpen error %d", rc), DlgType::Error, mbOK);
        return;
    }
    // The button and both combos rest while the tone plays; the window stays responsive.
    auto enable = [this](bool on) {
        // The flag is the reverse of the enabled state, so both change together. Every way out
        // after enable(false) has to call enable(true), or the test stays locked.
        testPlaying_ = !on;
        for (QWidget* w : {static_cast<QWidget*>(btnTestPlayback),
                           static_cast<QWidget*>(cbSmallBuf), static_cast<QWidget*>(cbNumBuffers)})
            w->setEnabled(on);
    };
    enable(false);
    SineSweep sweep;
    auto refill = [&](int slot) {
        sweep.Fill(out.Block(slot), frames);
        return out.Write(slot);
    };
    // All blocks are queued before the clock starts. If one fails, the device is closed and the
    // controls are enabled before the message appears.
    for (int slot = 0; slot < buffers; ++slot)
        if (const int rc = refill(slot)) {
            out.Reset();
            out.Close();
            enable(true);
            MessageDlg(Format("waveOutPrepareHeader error %d", rc), DlgType::Error, mbOK);
            return;
        }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() <= kTestToneMs) {
        QCoreApplication::processEvents();
        // The pause keeps the loop from using a whole processor core. It must stay well below the
        // length of a block: 1536 frames last about 35 ms, so 10 ms leaves time to refill.
        QThread::msleep(10);
        for (int slot = 0; slot < buffers; ++slot)
            if (!out.IsQueued(slot)) refill(slot);
    }
    // The clock ends the tone, so blocks may still be queued here; the device is reset before it
    // is closed, as in the error path above.
    out.Reset();
    out.Close();
    enable(true);
}

} // namespace tv
