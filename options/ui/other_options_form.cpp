/*
 * Builds the song options panel and carries values both ways between its controls and the
 * SongOptions it was given. A typical handler writes its field, tells the hooks that live values
 * changed and ends in Store. ShowOptions goes the other way and fills the controls with signals
 * blocked, so that showing a value does not store it. Controls that depend on a render, the live
 * engine or another option are switched by small Enable methods, called again whenever one of
 * their conditions changes here. The panel can also float as a tool window: Showontop detaches it
 * and closeEvent hands it back.
 */
#include "options/ui/other_options_form.h"

#include "options/song_options_ini.h"
#include "platform/ui_host.h"
#include "player/ui/floating_position.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace tv {
namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// Read-only, because the start of the fade is worked out from its length and not typed in.
QLineEdit* Field(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMaximumWidth(48);
    return e;
}

// A popup button opens its menu just below itself.
void PopupBelow(QPushButton* button, QMenu* menu) {
    // The lambda keeps a bare menu pointer. It stays valid because each caller makes the menu a
    // child of the button, and the connection ends with the button too.
    QObject::connect(button, &QPushButton::clicked, button, [button, menu] {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
}

} // namespace

// The options are held by reference and must outlive the form. ShowOptions already runs here and
// asks hooks.ChannelBase, so that hook has to be callable from the start.
TOtherOptionsForm::TOtherOptionsForm(SongOptions& options, QWidget* parent)
    : QWidget(parent), o_(options) {
    setObjectName("TOtherOptionsForm");
    setWindowTitle("Other Options");
    Build();
    ShowOptions();
}

// Makes a framed panel with a vertical layout and its header on top; callers add their rows
// through layout(). Frame and header are also listed in panels_ and headers_, which is how
// SetColorScheme and SetHeadGradient reach them, so a panel made another way would miss the
// colours.
QFrame* TOtherOptionsForm::Panel(const QString& name, const QString& caption) {
    auto* panel = new QFrame(this);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 4, 4);
    layout->setSpacing(3);
    auto* header = new QLabel(caption, panel);
    header->setObjectName("GroupHeader");
    header->setContentsMargins(6, 2, 6, 2);
    header->setStyleSheet("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #eeeeee, "
                          "stop:1 #e1e1e1); font-weight: bold;");
    layout->addWidget(header);
    panels_.push_back(panel);
    headers_.push_back(header);
    return panel;
}

void TOtherOptionsForm::Build() {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    auto* info = new QLabel("These options are saved both in the Arrangement (if it exists) and "
                            "in \"Tonvale.ini\" for use when you open a MIDI file without an "
                            "Arrangement.",
                            this);
    info->setWordWrap(true);
    top->addWidget(info);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    top->addLayout(columns);
    top->addStretch();

    // Output sample rate.
    QFrame* rate = Panel("paSamplerate", "Output sample rate (Hz)");
    auto* rateRow = new QHBoxLayout;
    btnSampleRate = Button(rate, "btnSampleRate", "44100");
    pmSampleRates = new QMenu(btnSampleRate);
    pmSampleRates->setObjectName("pmSampleRates");
    PopupBelow(btnSampleRate, pmSampleRates);
    btnAddSRate = Button(rate, "btnAddSRate", "+", "Add the new rate to the list");
    btnDelSRate = Button(rate, "btnDelSRate", "-", "Remove rate from the list");
    for (QPushButton* b : {btnAddSRate, btnDelSRate})
        b->setMaximumWidth(28);
    rateRow->addWidget(btnSampleRate);
    rateRow->addWidget(btnAddSRate);
    rateRow->addWidget(btnDelSRate);
    rateRow->addStretch();
    // layout() returns a plain QLayout, which has addItem but no addLayout. addItem gives the
    // row's widgets no parent, which is why they are created with the panel as theirs; the other
    // panels do the same.
    rate->layout()->addItem(rateRow);
    connect(btnAddSRate, &QPushButton::clicked, this, [this] { btnAddSRateClick(); });
    connect(btnDelSRate, &QPushButton::clicked, this, [this] { btnDelSRateClick(); });
    left->addWidget(rate);

    // Main output volume.
    QFrame* vol = Panel("paMainVol", "Main output volume");
    tbOutputVolume = new QSlider(Qt::Horizontal, vol);
    tbOutputVolume->setObjectName("tbOutputVolume");
    tbOutputVolume->setRange(kMinOutputVolume, kMaxOutputVolume);
    tbOutputVolume->setTickPosition(QSlider::TicksBelow);
    tbOutputVolume->setToolTip("Set main volume");
    vol->layout()->addWidget(tbOutputVolume);
    auto* scale = new QLabel(" -12     -6      0    +6   +12 dB", vol);
    vol->layout()->addWidget(scale);
    auto* volRow = new QHBoxLayout;
    laVolFactor = new QLabel(vol);
    laVolFactor->setObjectName("laVolFactor");
    btnMainVolPresets = Button(vol, "btnMainVolPresets", "Presets");
    auto* presets = new QMenu(btnMainVolPresets);
    // The presets only move the slider. Its valueChanged then stores the value as a drag would,
    // and nothing happens when the slider already stands there.
    presets
        ->addAction("SoundBlaster", this, [this] { tbOutputVolume->setValue(kSBLiveVolumePreset); })
        ->setObjectName("SBLive1");
    presets
        ->addAction("Old Tonvale", this,
                    [this] { tbOutputVolume->setValue(kOldTonvaleVolumePreset); })
        ->setObjectName("OldTonvale1");
    PopupBelow(btnMainVolPresets, presets);
    volRow->addWidget(laVolFactor);
    volRow->addStretch();
    volRow->addWidget(btnMainVolPresets);
    vol->layout()->addItem(volRow);
    connect(tbOutputVolume, &QSlider::valueChanged, this,
            [this](int p) { tbOutputVolumeChange(p); });
    left->addWidget(vol);

    // Other tools and options.
    QFrame* tools = Panel("paOtherTools", "Other tools and options");
    auto* grid = new QGridLayout;
    spedInitialSilence = new QSpinBox(tools);
    spedInitialSilence->setObjectName("spedInitialSilence");
    // 0 is allowed and means no added silence; the Apply button is off for it.
    spedInitialSilence->setRange(0, kMaxInitialSilence);
    spedInitialSilence->setToolTip("Silence added to the beginning of the song for playback");
    btnApplySilence = Button(tools, "btnApplySilence", "Apply",
                             "Apply the intial sience to MIDI data by moving all events");
    grid->addWidget(new QLabel("Initial silence (beats)", tools), 0, 0);
    grid->addWidget(spedInitialSilence, 0, 1);
    grid->addWidget(btnApplySilence, 0, 2);
    spedStdAPitch = new QSpinBox(tools);
    spedStdAPitch->setObjectName("spedStdAPitch");
    spedStdAPitch->setRange(300, 600);
    grid->addWidget(new QLabel("Pitch of standard A (Hz)", tools), 1, 0);
    grid->addWidget(spedStdAPitch, 1, 1);
    tools->layout()->addItem(grid);
    connect(spedInitialSilence, &QSpinBox::valueChanged, this,
            [this](int v) { spedInitialSilenceChange(v); });
    connect(btnApplySilence, &QPushButton::clicked, this, [this] { btnApplySilenceClick(); });
    connect(spedStdAPitch, &QSpinBox::valueChanged, this, [this](int v) {
        o_.StdAPitch = v;
        hooks.LiveValuesChanged();
        Store("Std A");
    });

    gbFadeOut = new QFrame(tools);
    gbFadeOut->setObjectName("gbFadeOut");
    gbFadeOut->setFrameShape(QFrame::StyledPanel);
    auto* fade = new QGridLayout(gbFadeOut);
    fade->addWidget(new QLabel("Fade out (length and start position)", gbFadeOut), 0, 0, 1, 4);
    cbFadeOut = Check(gbFadeOut, "cbFadeOut", "Enabled");
    fade->addWidget(cbFadeOut, 1, 0);
    spedMidiFadeOut = new QDoubleSpinBox(gbFadeOut);
    spedMidiFadeOut->setObjectName("spedMidiFadeOut");
    spedMidiFadeOut->setRange(0, kMaxFadeOutSec);
    spedMidiFadeOut->setDecimals(1);
    spedMidiFadeOut->setSingleStep(0.5);
    spedMidiFadeOut->setToolTip("Set to make the music fade out during the last seconds");
    fade->addWidget(new QLabel("Length (sec)", gbFadeOut), 1, 1);
    fade->addWidget(spedMidiFadeOut, 1, 2, 1, 2);
    edFadeBar = Field(gbFadeOut, "edFadeBar");
    edFadeBeat = Field(gbFadeOut, "edFadeBeat");
    edfadeTick = Field(gbFadeOut, "edfadeTick");
    fade->addWidget(new QLabel("Start", gbFadeOut), 2, 0);
    fade->addWidget(edFadeBar, 2, 1);
    fade->addWidget(edFadeBeat, 2, 2);
    fade->addWidget(edfadeTick, 2, 3);
    tools->layout()->addWidget(gbFadeOut);
    // clicked reports the user's clicks but not setChecked, so ShowOptions can set this box
    // without storing anything and need not block its signals.
    connect(cbFadeOut, &QCheckBox::clicked, this, [this](bool on) {
        o_.FadeOut = on;
        Store("Midi fade out, use");
    });
    connect(spedMidiFadeOut, &QDoubleSpinBox::valueChanged, this, [this](double sec) {
        // Set before the start is worked out: the hook behind FadeOutSec2BBT is not passed the
        // length.
        o_.FadeOutSec = sec;
        FadeOutSec2BBT();
        Store("Midi fade out");
    });

    auto* toolRow = new QHBoxLayout;
    btnScaleTuning = Button(tools, "btnScaleTuning", "Scale-tuning");
    btnRecordMidi = Button(tools, "btnRecordMidi", "Record MIDI",
                           "Activate MIDI Input and record data for later use");
    toolRow->addWidget(btnScaleTuning);
    toolRow->addWidget(btnRecordMidi);
    tools->layout()->addItem(toolRow);
    cbStopAtEnd = Check(tools, "cbStopAtEnd", "Stop playback immediately at end mark");
    tools->layout()->addWidget(cbStopAtEnd);
    connect(btnScaleTuning, &QPushButton::clicked, this, [this] { hooks.ScaleTuning(); });
    connect(btnRecordMidi, &QPushButton::clicked, this, [this] { hooks.RecordMidi(); });
    // toggled also fires for setChecked, unlike the clicked signal of the other boxes, so this box
    // has to be in the blocked list of ShowOptions.
    connect(cbStopAtEnd, &QCheckBox::toggled, this, [this](bool on) { o_.StopAtEnd = on; });
    left->addWidget(tools);

    // Handling of overlapping notes.
    QFrame* overlap = Panel("cpaOveralappingNotes", "Handling of overlapping notes");
    rbOverlapNothing = new QRadioButton("Do nothing - play both", overlap);
    rbOverlapNothing->setObjectName("rbOverlapNothing");
    rbOverlapTurnOff = new QRadioButton("The new note turns off previous note.", overlap);
    rbOverlapTurnOff->setObjectName("rbOverlapTurnOff");
    rbOverlapCombine =
        new QRadioButton("If same velocity: replace by one single long note", overlap);
    rbOverlapCombine->setObjectName("rbOverlapCombine");
    overlap_ = new QButtonGroup(this);
    // The ids are the very values kept in OverlappingNotes: idClicked passes them to OverlapClick,
    // and ShowOptions finds the button by them. Renumbering them would change the meaning of
    // stored options.
    overlap_->addButton(rbOverlapNothing, 0);
    overlap_->addButton(rbOverlapTurnOff, 1);
    overlap_->addButton(rbOverlapCombine, 2);
    for (QRadioButton* r : {rbOverlapNothing, rbOverlapTurnOff, rbOverlapCombine})
        overlap->layout()->addWidget(r);
    auto* cutRow = new QHBoxLayout;
    cbCutShort = Check(overlap, "cbCutShort", "Cut short time (fast release):");
    cbCutShortTime = new QComboBox(overlap);
    cbCutShortTime->setObjectName("cbCutShortTime");
    // The time travels as item data, so handlers and findData work with milliseconds and do not
    // depend on the order of the list.
    for (int ms : kCutShortTimes)
        cbCutShortTime->addItem(QString::number(ms), ms);
    cutRow->addWidget(cbCutShort);
    cutRow->addWidget(cbCutShortTime);
    cutRow->addWidget(new QLabel("ms", overlap));
    cutRow->addStretch();
    overlap->layout()->addItem(cutRow);
    connect(overlap_, &QButtonGroup::idClicked, this, [this](int tag) { OverlapClick(tag); });
    connect(cbCutShort, &QCheckBox::clicked, this, [this](bool on) {
        o_.CutShort = on;
        EnableCutShort();
        hooks.LiveValuesChanged();
        // Only the arrangement learns of it; the time's key carries the box's state.
        if (hooks.HasArrangement()) hooks.ArrHasChanged();
    });
    connect(cbCutShortTime, &QComboBox::activated, this, [this](int index) {
        o_.CutShortMs = cbCutShortTime->itemData(index).toInt();
        Store("Note Cut Short Time 1");
    });
    right->addWidget(overlap);

    // Metronome.
    QFrame* metro = Panel("paMetronome", "Metronome");
    auto* metroGrid = new QGridLayout;
    cbMetronome = Check(metro, "cbMetronome", "ON");
    cbMetronomeVol = new QComboBox(metro);
    cbMetronomeVol->setObjectName("cbMetronomeVol");
    cbMetronomeVol->addItem("OFF");
    // The item index times ten is the percentage: index 0 is OFF, 7 is 70 % and 10 is 100 %.
    // VolIndex stores this index, so the order of the items must not change.
    for (int p = 10; p <= 100; p += 10)
        cbMetronomeVol->addItem(QString("%1 %").arg(p));
    tbMetronomePan = new QSlider(Qt::Horizontal, metro);
    tbMetronomePan->setObjectName("tbMetronomePan");
    tbMetronomePan->setRange(-50, 50);
    tbMetronomePan->setSingleStep(5);
    tbMetronomePan->setPageStep(5);
    tbMetronomePan->setToolTip("Pan");
    metroGrid->addWidget(cbMetronome, 0, 0);
    metroGrid->addWidget(cbMetronomeVol, 0, 1);
    metroGrid->addWidget(tbMetronomePan, 0, 2);
    cbMetronomeInEmptyBars = Check(metro, "cbMetronomeInEmptyBars", "Play in empty bars only");
    cbMetronomeFirstOnly = Check(metro, "cbMetronomeFirstOnly", "... in first empty bars only");
    cbMetronomeToFile = Check(metro, "cbMetronomeToFile", "Write to output file also");
    cbUseSelectedMetroSound = Check(metro, "cbUseSelectedMetroSound", "Use sound:");
    btnMetroSound = Button(metro, "btnMetroSound", "Select sound");
    metroGrid->addWidget(cbMetronomeInEmptyBars, 1, 0, 1, 2);
    metroGrid->addWidget(cbMetronomeFirstOnly, 1, 2);
    metroGrid->addWidget(cbMetronomeToFile, 2, 0, 1, 2);
    metroGrid->addWidget(cbUseSelectedMetroSound, 3, 0);
    metroGrid->addWidget(btnMetroSound, 3, 1, 1, 2);
    metro->layout()->addItem(metroGrid);
    connect(cbMetronome, &QCheckBox::clicked, this, [this](bool on) {
        o_.Metronome.On = on;
        hooks.LiveValuesChanged();
        Store(kMetronomeKeys);
    });
    connect(cbMetronomeVol, &QComboBox::activated, this,
            [this](int index) { cbMetronomeVolChange(index); });
    connect(tbMetronomePan, &QSlider::valueChanged, this, [this](int pan) {
        o_.Metronome.Pan = pan;
        Store(kMetronomeKeys);
    });
    // One handler for four boxes, with the field chosen by a member pointer. The inner lambda
    // copies that pointer, so it still works after Build has returned. The "first empty bars" box
    // makes sense only with "empty bars only" on, so its state is worked out again after each
    // click.
    auto metroBox = [this](QCheckBox* box, bool MetronomeOptions::*field) {
        connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
            o_.Metronome.*field = on;
            cbMetronomeFirstOnly->setEnabled(o_.Metronome.InEmptyBars);
            hooks.LiveValuesChanged();
            Store(kMetronomeKeys);
        });
    };
    metroBox(cbMetronomeInEmptyBars, &MetronomeOptions::InEmptyBars);
    metroBox(cbMetronomeFirstOnly, &MetronomeOptions::FirstOnly);
    metroBox(cbMetronomeToFile, &MetronomeOptions::ToFile);
    metroBox(cbUseSelectedMetroSound, &MetronomeOptions::UseSound);
    connect(btnMetroSound, &QPushButton::clicked, this, [this] { btnMetroSoundClick(); });
    right->addWidget(metro);

    // Filter scheme.
    QFrame* env = Panel("paEnvelope", "Mod Env and LFO Low Pass filter options");
    auto* envRow = new QHBoxLayout;
    cbUseSBLiveCutOff =
        Check(env, "cbUseSBLiveCutOff", "Use SoundBlaster Live! cut off frequency scheme");
    btnUseSBLiveCutOff = Button(env, "btnUseSBLiveCutOff", "?");
    btnUseSBLiveCutOff->setMaximumWidth(28);
    envRow->addWidget(cbUseSBLiveCutOff);
    envRow->addWidget(btnUseSBLiveCutOff);
    env->layout()->addItem(envRow);
    connect(cbUseSBLiveCutOff, &QCheckBox::clicked, this, [this](bool on) {
        o_.UseSBLiveCutOff = on;
        Store("Use SBLive LP cutoff");
    });
    connect(btnUseSBLiveCutOff, &QPushButton::clicked, this, [] {
        Ui().ShowMessage({"In SoundBlaster Live!, the initial frequency for the filter is set to "
                          "8500 Hz if not defined and if it becomes modified by the Modulation "
                          "Envelope or the LFO while the note plays.",
                          "Initial Low Pass filter cutoff frequency", DlgType::Information, mbOK});
    });
    right->addWidget(env);

    // Percussion channels.
    QFrame* perc = Panel("paPercChnls", "Percussion channels");
    auto* percGrid = new QGridLayout;
    btnMidiChnls = Button(perc, "btnMidiChnls", "10");
    btnLayerChnls = Button(perc, "btnLayerChnls", "26");
    percGrid->addWidget(new QLabel("MIDI channels", perc), 0, 0);
    percGrid->addWidget(btnMidiChnls, 0, 1);
    percGrid->addWidget(new QLabel("Layer channels", perc), 1, 0);
    percGrid->addWidget(btnLayerChnls, 1, 1);
    perc->layout()->addItem(percGrid);
    pmMidiChans = new QMenu(btnMidiChnls);
    pmMidiChans->setObjectName("pmMidiChans");
    pmLayerChans = new QMenu(btnLayerChnls);
    pmLayerChans->setObjectName("pmLayerChans");
    // Bits 0 to 15 go to the MIDI menu and 16 to 31 to the layer menu. Each item carries its bit
    // as data; bit 25, for example, lands in the layer menu with 25 % 16 + 1 = 10 as its first
    // text, until the menu is opened.
    for (int bit = 0; bit < 32; ++bit) {
        QMenu* menu = bit < 16 ? pmMidiChans : pmLayerChans;
        QAction* item = menu->addAction(QString::number(bit % 16 + 1));
        item->setCheckable(true);
        item->setData(bit);
        item->setEnabled(bit != 9); // MIDI channel 10 is always percussion
        connect(item, &QAction::triggered, this, [this, bit] { TogglePercChannel(bit); });
    }
    // The items show the channel numbers with the program's channel base when they open.
    for (QMenu* menu : {pmMidiChans, pmLayerChans})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            // With a channel base of 1, bit 9 reads 10 and bit 25 reads 26; with a base of 0 they
            // read 9 and 25. Layer channels thus count on from the MIDI channels here.
            for (QAction* item : menu->actions())
                item->setText(QString::number(hooks.ChannelBase() + item->data().toInt()));
        });
    PopupBelow(btnMidiChnls, pmMidiChans);
    PopupBelow(btnLayerChnls, pmLayerChans);
    right->addWidget(perc);
    right->addStretch();
}

// With an arrangement the key is not used: the arrangement as a whole is marked as changed.
// Without one, just the setting behind this key is handed on as a default. Fields must be written
// before this is called.
void TOtherOptionsForm::Store(std::string_view key) {
    if (hooks.HasArrangement())
        hooks.ArrHasChanged();
    else
        hooks.StoreDefaultKey(key);
}

void TOtherOptionsForm::ShowOptions() {
    // Holds the controls whose signals also fire for values set by code. A new control connected
    // to valueChanged or toggled belongs here too, or showing a song's options would store them
    // and mark the arrangement as changed. The blocks end when the method returns.
    const QSignalBlocker blocks[] = {
        QSignalBlocker(tbOutputVolume), QSignalBlocker(spedInitialSilence),
        QSignalBlocker(spedStdAPitch),  QSignalBlocker(spedMidiFadeOut),
        QSignalBlocker(cbCutShortTime), QSignalBlocker(cbMetronomeVol),
        QSignalBlocker(tbMetronomePan), QSignalBlocker(cbStopAtEnd)};
    ShowRates();
    tbOutputVolume->setValue(o_.OutputVolume);
    // Set by hand, because the slider's blocked signal does not reach tbOutputVolumeChange.
    laVolFactor->setText(QString::fromStdString(VolumeFactorText(o_.OutputVolume)));
    spedInitialSilence->setValue(o_.InitialSilence);
    btnApplySilence->setEnabled(o_.InitialSilence > 0 && !rendering_);
    spedStdAPitch->setValue(o_.StdAPitch);
    cbFadeOut->setChecked(o_.FadeOut);
    spedMidiFadeOut->setValue(o_.FadeOutSec);
    cbStopAtEnd->setChecked(o_.StopAtEnd);
    // button() returns null for an unknown id, so OverlappingNotes has to be 0, 1 or 2 by now.
    overlap_->button(o_.OverlappingNotes)->setChecked(true);
    cbCutShort->setChecked(o_.CutShort);
    // A stored time that is not in the list is shown as the nearest one that is; the option itself
    // keeps its value until the user picks another.
    cbCutShortTime->setCurrentIndex(cbCutShortTime->findData(NearestCutShortTime(o_.CutShortMs)));
    EnableCutShort();
    const MetronomeOptions& m = o_.Metronome;
    cbMetronome->setChecked(m.On);
    cbMetronomeVol->setCurrentIndex(m.VolIndex);
    tbMetronomePan->setValue(m.Pan);
    cbMetronomeInEmptyBars->setChecked(m.InEmptyBars);
    cbMetronomeFirstOnly->setChecked(m.FirstOnly);
    cbMetronomeFirstOnly->setEnabled(m.InEmptyBars);
    cbMetronomeToFile->setChecked(m.ToFile);
    cbUseSelectedMetroSound->setChecked(m.UseSound);
    EnableMetroSound();
    cbUseSBLiveCutOff->setChecked(o_.UseSBLiveCutOff);
    ShowPercChannels();
    EnableRecordMidi();
}

// ---- Sample rates ----

void TOtherOptionsForm::ShowRates() {
    // The menu is built anew from the option's list, since both the list and the ticked rate may
    // have changed.
    pmSampleRates->clear();
    auto* group = new QActionGroup(pmSampleRates);
    for (int rate : o_.SampleRates) {
        QAction* item = pmSampleRates->addAction(QString::number(rate));
        item->setCheckable(true);
        item->setChecked(rate == o_.SamplesPerSec);
        item->setData(rate);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, rate] { ChooseRate(rate); });
    }
    btnSampleRate->setText(QString::number(o_.SamplesPerSec));
    // Only a rate the user added can be removed, so "-" is off while a standard rate is chosen.
    btnDelSRate->setEnabled(!IsStandardRate(o_.SamplesPerSec));
}

// The common end of all rate changes: a pick from the menu, an added rate and a deleted one. The
// option is set before ShowRates because the menu, its tick and the button's caption are read from
// it.
void TOtherOptionsForm::ChooseRate(int rate) {
    SetSampleRate(o_, rate);
    ShowRates();
    // Without an arrangement the rate is stored when the program closes.
    if (hooks.HasArrangement()) hooks.ArrHasChanged();
    hooks.RateChosen(rate);
}

// For a rate that does not come from the menu: the plug-in host is told first, then the change
// takes the same way as a menu pick, which itself does not call TellPluginHost.
void TOtherOptionsForm::SetsamplesPerSec(int rate) {
    hooks.TellPluginHost(rate);
    ChooseRate(rate);
}

int TOtherOptionsForm::GetsamplesPerSec() const {
    return o_.SamplesPerSec;
}

void TOtherOptionsForm::btnAddSRateClick() {
    std::string text = std::to_string(o_.SamplesPerSec);
    const std::string before = text;
    // Leaving the text as it was counts as Cancel, so the current rate is not checked as if it
    // were a new one.
    if (!Ui().InputQuery("New sample rate (Hz)", "Must be at least 8000 Hz", text) ||
        text == before)
        return;
    int rate = 0;
    // An empty message means the text was accepted and rate holds its value. After an error the
    // options are still untouched.
    const std::string error = CheckNewSampleRate(text, rate);
    if (!error.empty()) {
        MessageDlg(error, DlgType::Error, mbOK);
        return;
    }
    SetsamplesPerSec(rate);
}

void TOtherOptionsForm::btnDelSRateClick() {
    // Tested again although the button is off for standard rates, so a direct call cannot remove
    // one either.
    if (IsStandardRate(o_.SamplesPerSec)) return;
    DeleteSampleRate(o_);
    // The deleted rate was the chosen one, so another must take its place at once; this also
    // rebuilds the menu.
    ChooseRate(kDefaultRate);
}

// ---- Volume, silence, fade-out ----

void TOtherOptionsForm::tbOutputVolumeChange(int position) {
    // The slider reports each value it passes, so a single drag runs through here many times.
    o_.OutputVolume = position;
    laVolFactor->setText(QString::fromStdString(VolumeFactorText(position)));
    hooks.LiveValuesChanged();
    Store("Output volume adjustment");
}

void TOtherOptionsForm::spedInitialSilenceChange(int beats) {
    // The hook may refuse the change. With 2 in the option and 4 typed in, a refusal puts the box
    // back to 2. The signal is blocked for that, as setValue would otherwise call this method
    // again and ask the hook once more.
    if (!hooks.SilenceChanged(beats)) {
        const QSignalBlocker block(spedInitialSilence);
        spedInitialSilence->setValue(o_.InitialSilence);
        return;
    }
    o_.InitialSilence = beats;
    btnApplySilence->setEnabled(beats > 0 && !rendering_);
    Store("Initial silence");
}

void TOtherOptionsForm::btnApplySilenceClick() {
    // Runs before the option is cleared: the hook takes no argument, so the number of beats must
    // still be in the options.
    hooks.ApplySilence();
    // The silence is now part of the MIDI data; a value left here would add it a second time at
    // playback.
    o_.InitialSilence = 0;
    {
        // Keeps the reset from going through spedInitialSilenceChange, which would ask the hook
        // and store the value.
        const QSignalBlocker block(spedInitialSilence);
        spedInitialSilence->setValue(0);
    }
    btnApplySilence->setEnabled(false);
}

void TOtherOptionsForm::FadeOutSec2BBT() {
    // A hook that leaves the three values alone makes the fields read 0.
    int bar = 0, beat = 0, tick = 0;
    hooks.FadeOutSec2BBT(bar, beat, tick);
    edFadeBar->setText(QString::number(bar));
    edFadeBeat->setText(QString::number(beat));
    edfadeTick->setText(QString::number(tick));
}

// ---- Overlapping notes ----

void TOtherOptionsForm::OverlapClick(int tag) {
    o_.OverlappingNotes = tag;
    // Follows the assignment because it reads the new choice from the options.
    EnableCutShort();
    hooks.LiveValuesChanged();
    Store("New note turns off");
}

// A short release matters only for choice 1, where the new note turns off the previous one. With
// choice 1 and CutShort off, the box is enabled and the time is not; with choice 0 or 2 both are
// off.
void TOtherOptionsForm::EnableCutShort() {
    const int tag = o_.OverlappingNotes;
    cbCutShort->setEnabled(tag == 1 && !rendering_);
    cbCutShortTime->setEnabled(tag == 1 && o_.CutShort);
}

// ---- Metronome ----

void TOtherOptionsForm::cbMetronomeVolChange(int index) {
    o_.Metronome.VolIndex = index;
    // The volume also works as a switch: OFF at index 0 stops the metronome and any other entry
    // starts it.
    o_.Metronome.On = index > 0;
    // setChecked does not raise clicked, so the box's own handler stays quiet and the change is
    // stored once, below.
    cbMetronome->setChecked(o_.Metronome.On);
    hooks.LiveValuesChanged();
    Store(kMetronomeKeys);
}

void TOtherOptionsForm::btnMetroSoundClick() {
    // False leaves the options and controls as they were. After a choice, EnableMetroSound reads
    // HasPreset again, which can make the "Use sound" box available.
    if (!hooks.SelectMetronomeSound()) return;
    EnableMetroSound();
    hooks.LiveValuesChanged();
    Store(kMetronomeKeys);
}

// "Use sound" needs a chosen preset, while the button that chooses one needs only that no render
// is running.
void TOtherOptionsForm::EnableMetroSound() {
    cbUseSelectedMetroSound->setEnabled(o_.Metronome.HasPreset && !rendering_);
    btnMetroSound->setEnabled(!rendering_);
}

// ---- Percussion channels ----

void TOtherOptionsForm::ShowPercChannels() {
    // The mask is the source and the ticks follow it: a mask of 0x2000000 has bit 25 set and ticks
    // the item carrying 25. setChecked raises no triggered signal, so TogglePercChannel is not
    // called from here.
    for (QMenu* menu : {pmMidiChans, pmLayerChans})
        for (QAction* item : menu->actions())
            item->setChecked((o_.AuxPercChannels >> item->data().toInt()) & 1);
    const int base = hooks.ChannelBase();
    btnMidiChnls->setText(
        QString::fromStdString(PercChannelsText(o_.AuxPercChannels, false, base)));
    btnLayerChnls->setText(
        QString::fromStdString(PercChannelsText(o_.AuxPercChannels, true, base)));
}

void TOtherOptionsForm::TogglePercChannel(int bit) {
    // Bit 9 must not flip, even if a call comes from somewhere other than its disabled menu item.
    if (bit == 9) return;
    // Exclusive or flips just this bit: the first choice of bit 25 adds 0x2000000 to the mask and
    // the second takes it out. Qt has ticked the item itself already, and ShowPercChannels brings
    // it in line with the mask.
    o_.AuxPercChannels ^= 1u << bit;
    ShowPercChannels();
    hooks.PercChannelsChanged();
    Store("Aux perc chnls");
}

// ---- Window ----

void TOtherOptionsForm::UpdateCaption(const std::string& fileName) {
    // Both kinds of slash count, so "/songs/a.mid" and "songs\a.mid" each give "Other options -
    // a.mid". A name without a slash is used whole.
    const size_t slash = fileName.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    setWindowTitle(QString::fromStdString("Other options - " + name));
}

void TOtherOptionsForm::Showontop(int x, int y, QWidget& mainWindow) {
    // Read before hide() changes it. While docked, isVisible would be false whenever a parent is
    // hidden, so isHidden is asked instead, which tells whether the panel itself was hidden.
    const bool wasVisible = isWindow() ? isVisible() : !isHidden();
    // Only a docked panel is detached; one that already floats is just resized and placed again.
    if (!Floating()) {
        hide();
        hooks.Undocked();
        // As a tool window it still belongs to the main window and is destroyed with it. Changing
        // the parent leaves the widget hidden, hence the show() at the end.
        setParent(&mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint);
    }
    resize(sizeHint());
    // lastX and lastY hold the position saved by closeEvent when the panel last stopped floating.
    PlaceFloating(*this, x, y, lastX, lastY, mainWindow);
    if (wasVisible || mainWindow.isVisible()) show();
}

void TOtherOptionsForm::closeEvent(QCloseEvent* event) {
    // Docked, the panel has no place of its own to remember and closes in the ordinary way.
    if (!Floating()) {
        QWidget::closeEvent(event);
        return;
    }
    lastX = x();
    lastY = y();
    // The window is not really closed: the event is refused, the panel only hides, and DockBack
    // lets the owner take it in again. The position is saved before that, while the window still
    // stands where the user left it.
    event->ignore();
    hide();
    hooks.DockBack();
}

void TOtherOptionsForm::SetRenderRunning(bool running) {
    rendering_ = running;
    // These depend on the render alone. The controls below have a second condition, so simply
    // enabling them at the end of a render would be wrong.
    for (QWidget* w : std::initializer_list<QWidget*>{btnScaleTuning, btnMidiChnls, btnLayerChnls,
                                                      gbFadeOut, spedInitialSilence})
        w->setEnabled(!running);
    // The rate is held by a render and by the live engine. If a render ends while the live engine
    // runs, the button stays off until SetLiveEngineRunning(false).
    btnSampleRate->setEnabled(!running && !liveRunning_);
    btnApplySilence->setEnabled(!running && o_.InitialSilence > 0);
    EnableMetroSound();
    EnableRecordMidi();
}

void TOtherOptionsForm::SetLiveEngineRunning(bool running) {
    liveRunning_ = running;
    btnSampleRate->setEnabled(!running && !rendering_);
}

// Needs a MIDI input and no render; called whenever the render state changes and from ShowOptions.
void TOtherOptionsForm::EnableRecordMidi() {
    btnRecordMidi->setEnabled(midiInputPresent_ && !rendering_);
}

void TOtherOptionsForm::FocusMetronome() {
    cbMetronome->setFocus(Qt::OtherFocusReason);
}

// ---- Colours ----

void TOtherOptionsForm::SetColorScheme(int scheme) {
    const QColor moneyGreen(192, 220, 192), silver(192, 192, 192), skyBlue(166, 202, 240);
    // Taken from the application's palette and not the form's own, which an earlier call may have
    // changed. Schemes outside 0 to 4 keep this button colour for the panels and the gradient.
    QColor panels = QApplication::palette(this).color(QPalette::Button);
    QColor gradient = panels;
    switch (scheme) {
    case 0:
        panels = QColor(223, 238, 223);
        gradient = moneyGreen;
        break;
    case 1:
    case 3:
        panels = gradient = silver;
        break;
    case 2:
        panels = QColor(194, 207, 192);
        gradient = skyBlue;
        break;
    case 4:
        panels = gradient = moneyGreen;
        break;
    default:
        break;
    }
    const QColor text = scheme == 1 ? palette().color(QPalette::WindowText) : QColor(Qt::black);
    setAutoFillBackground(true);
    QPalette back = palette();
    // Runs over the first 600 pixels from the top. In scheme 0 it goes from money green to the
    // window colour, and a taller form goes on in the window colour below that.
    QLinearGradient fill(0, 0, 0, 600);
    fill.setColorAt(0, gradient);
    fill.setColorAt(1, QApplication::palette(this).color(QPalette::Window));
    back.setBrush(QPalette::Window, fill);
    setPalette(back);
    for (QFrame* panel : panels_) {
        QPalette p = panel->palette();
        // Scheme 0 shows the form's gradient through the panels.
        panel->setAutoFillBackground(scheme != 0);
        p.setColor(QPalette::Window, panels);
        // The disabled group is left out, so text on switched-off controls keeps its own colour
        // and still looks disabled.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(g, role, text);
        panel->setPalette(p);
    }
    tbOutputVolume->update();
}

void TOtherOptionsForm::SetHeadGradient(const QColor& start, const QColor& end) {
    // Replaces the whole style sheet set in Panel, so the bold font has to be repeated here.
    // name() gives "#rrggbb": 238, 238, 238 becomes "#eeeeee", and any transparency is dropped.
    const QString sheet =
        QString("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2);"
                "font-weight: bold;")
            .arg(start.name(), end.name());
    for (QLabel* header : headers_)
        header->setStyleSheet(sheet);
}

} // namespace tv
