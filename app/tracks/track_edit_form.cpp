/*
 * Builds the track panel and keeps it in step with the song, the colour scheme and its place in
 * the main window. The constructor creates the widgets, wires them, loads the mute-controller
 * defaults and ends with no track loaded. From then on SetData is the single path from a track's
 * record to the controls, while the handlers wired by ConnectEdits carry edits the other way. The
 * two mute-controller boxes are apart from this: they belong to no track and are passed to the
 * engine's live values. The same widget serves docked in its page and floating as a window of its
 * own.
 */
#include "app/tracks/track_edit_form.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/synth_pages.h"
#include "app/tracks/main_window_mixer.h"
#include "core/common.h"
#include "core/song.h"
#include "engine/render_settings.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "player/track_edit_rules.h"
#include "player/ui/floating_position.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {
namespace {

// Captions, names, custom-button names, KindOfBar and the values array in SetData share one order.
// A bar moved in one of them has to move in all: index 2 is Transpose everywhere.
constexpr const char* kBarCaptions[TTrackEditForm::kBars] = {"Volume", "Pan", "Transpose",
                                                             "Vel. dynamics", "LP filter"};
constexpr const char* kBarNames[TTrackEditForm::kBars] = {"tbVolume", "tbPan", "tbTranspose",
                                                          "tbVelDyn", "tbLPFilter"};
constexpr const char* kCustomNames[TTrackEditForm::kBars] = {
    "btnCustomVol", "btnCustomPan", "btnCustomTra", "btnCustomDyn", "btnCustomLPF"};

} // namespace

// Takes an index from 0 to kBars - 1 without checking it; for example, bar 3 gives
// MixerKind::VelDyn.
MixerKind KindOfBar(int bar) {
    static constexpr MixerKind kinds[TTrackEditForm::kBars] = {
        MixerKind::Volume, MixerKind::Pan, MixerKind::Transpose, MixerKind::VelDyn,
        MixerKind::LPFilter};
    return kinds[bar];
}

// The order of the calls matters. ConnectEdits needs the widgets, and the colour calls go through
// the group frames and headers that BuildControls stores. SetData(0) comes last and loads no
// track, so it does not ask the mixer for a strip while the panel is being built.
TTrackEditForm::TTrackEditForm(Workspace& ws, TMainForm& main, QWidget* page)
    : QWidget(page), ws_(ws), main_(main), page_(page) {
    setObjectName("TrackEditForm");
    setWindowTitle("Track Edit");
    BuildControls();
    if (page && page->layout()) page->layout()->addWidget(this);
    ConnectEdits();
    ReadMuteControllers();
    SetColorScheme(Common().ColorScheme);
    // The main window's header colours replace these when its colour scheme is applied.
    const QPalette plain = QApplication::palette(this);
    SetHeadGradient(plain.color(QPalette::Button).darker(125), plain.color(QPalette::Button));
    SetData(0);
}

QFrame* TTrackEditForm::AddGroup(QVBoxLayout* column, const QString& caption) {
    auto* group = new QFrame(this);
    group->setFrameShape(QFrame::StyledPanel);
    group->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(3);
    auto* header = new QLabel(caption, group);
    header->setObjectName("GroupHeader");
    header->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(header);
    // The group takes the first free slot of groups_, and its header the same slot of headers_.
    // There must be a free slot for each group added: with none left, find returns end() and the
    // index would lie past the array. SetColorScheme also uses each slot without a null test, so
    // none may stay empty.
    const size_t i = size_t(std::find(groups_.begin(), groups_.end(), nullptr) - groups_.begin());
    groups_[i] = group;
    headers_[i] = header;
    column->addWidget(group);
    return group;
}

QPushButton* TTrackEditForm::CommandButton(QWidget* parent, const char* name,
                                           const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Keeps Enter from pressing the button when a dialog holds it.
    b->setAutoDefault(false);
    return b;
}

void TTrackEditForm::AddButtons(QFrame* group, std::initializer_list<ButtonDef> buttons) {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 0, 6, 0);
    int i = 0;
    for (const ButtonDef& b : buttons) {
        // Fills two columns row by row: the third button, i = 2, lands in row 1, column 0, and
        // seven buttons take four rows.
        grid->addWidget(CommandButton(group, b.Name, b.Caption), i / 2, i % 2);
        ++i;
    }
    // The cast relies on AddGroup, which gives each group frame a QVBoxLayout.
    static_cast<QVBoxLayout*>(group->layout())->addLayout(grid);
}

void TTrackEditForm::AddRow(QFrame* group, std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    // A null entry stands for a stretch, which pushes the widgets after it to the right edge.
    for (QWidget* w : widgets)
        w ? row->addWidget(w) : row->addStretch();
    static_cast<QVBoxLayout*>(group->layout())->addLayout(row);
}

QCheckBox* TTrackEditForm::CheckBox(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

void TTrackEditForm::BuildControls() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    for (QVBoxLayout* column : {left, middle, right})
        column->setSpacing(6);
    row->addLayout(left);
    row->addLayout(middle, 1);
    row->addLayout(right);

    // ConnectEdits and SetData find these buttons by object name, and several of those lookups are
    // used without a null test, so a renamed button must be renamed there too. In a caption &&
    // shows a single ampersand, since one alone would mark a shortcut key.
    AddButtons(AddGroup(left, "Synthsizer sounds"), {{"btnSoundFont", "SoundFont"},
                                                     {"btnVSTi", "VST Instr."},
                                                     {"btnPreset", "Preset"},
                                                     {"btnMidiChnlSlot", "MIDI Out"},
                                                     {"btnSf2Overrides", "Sf2 Overrides\n&& Banks"},
                                                     {"btnGroupFile", "Group file"},
                                                     {"btnDalmik", "Edit SoundFont"}});
    AddButtons(AddGroup(left, "Additional Functions"), {{"btnNewMidiTrack", "New Midi Track"},
                                                        {"btnDeleteTrack", "Delete track"},
                                                        {"btnAddLayer", "Add Layer"},
                                                        {"btnMergeSplit", "Merge/Split"}});
    left->addStretch();

    QFrame* mixer = AddGroup(middle, "Track modifier (MIXER)");
    // ApplyToAllClick finds the frame by this name to move the keyboard focus off the check box.
    mixer->setObjectName("paMixer");
    mixer->setFocusPolicy(Qt::ClickFocus);
    mixer->layout()->addWidget(BuildMixer());

    AddButtons(AddGroup(right, "Audio track"), {{"btnRecordAudio", "Record Audio"},
                                                {"btnNewAudioTrack", "New Audio Track"},
                                                {"btnChangeAudio", "Change Audio"}});
    QFrame* muteSolo = AddGroup(right, "Mute / Solo");
    cbMute = CheckBox(muteSolo, "cbMute", "Mute");
    cbSolo = CheckBox(muteSolo, "cbSolo", "Solo");
    btnPlayAll = CommandButton(muteSolo, "btnPlayAll", "Play all");
    AddRow(muteSolo, {cbMute, cbSolo, nullptr, btnPlayAll});
    QFrame* ccs = AddGroup(right, "Mute CCs");
    cbNoHoldPedal = CheckBox(ccs, "cbNoHoldPedal", "Piano Hold (64)");
    cbNoLegato = CheckBox(ccs, "cbNoLegato", "Legato (68)");
    cbAllTracks = CheckBox(ccs, "cbAllTracks", "All tracks");
    // Checked and disabled, so it can only be read: the two live values behind the boxes beside it
    // are plain flags that carry no track.
    cbAllTracks->setChecked(true);
    cbAllTracks->setEnabled(false);
    AddRow(ccs, {cbNoHoldPedal, cbNoLegato, cbAllTracks, nullptr});
    right->addStretch();
}

QWidget* TTrackEditForm::BuildMixer() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < kBars; ++i) {
        const MixerRange r = RangeOf(KindOfBar(i));
        auto* caption = new QLabel(kBarCaptions[i], box);
        auto* bar = new QScrollBar(Qt::Horizontal, box);
        bar->setObjectName(kBarNames[i]);
        // Pan is -64..64 on this panel (the track's pan field), the others as in the mixer.
        bar->setRange(i == 1 ? -64 : r.Min, i == 1 ? 64 : r.Max);
        bar->setSingleStep(r.LineStep);
        bar->setPageStep(r.PageStep);
        bar->setMinimumWidth(140);
        bar->setFocusPolicy(Qt::StrongFocus);
        caption->setBuddy(bar);
        auto* value = new QLabel(box);
        // Room for a long value text, so that the columns do not shift while a bar is dragged.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance("16.00%"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* custom = new QToolButton(box);
        custom->setObjectName(kCustomNames[i]);
        custom->setText("Custom");
        custom->setToolTip("Set your custom value");
        grid->addWidget(caption, i, 0);
        grid->addWidget(bar, i, 1);
        grid->addWidget(value, i, 2);
        grid->addWidget(custom, i, 3);
        Bars[size_t(i)] = bar;
        BarLabels[size_t(i)] = value;
        CustomButtons[size_t(i)] = custom;
    }
    grid->setColumnStretch(1, 1);
    cbApplyToAll = new QCheckBox("Apply change to all tracks", box);
    cbApplyToAll->setObjectName("cbApplyToAll");
    grid->addWidget(cbApplyToAll, kBars, 0, 1, 4);

    auto* pitch = new QHBoxLayout;
    pitch->addWidget(new QLabel("Pitch shift:", box));
    rbNormalPitch = new QRadioButton("Normal (faster)", box);
    rbNormalPitch->setObjectName("rbNormalPitch");
    rbPerfectPitch = new QRadioButton("Perfect Pitch (PPS; slow)", box);
    rbPerfectPitch->setObjectName("rbPerfectPitch");
    pitchGroup_ = new QButtonGroup(this);
    // These ids are what idClicked hands to PitchQualityClick: 0 for normal, 1 for perfect pitch.
    pitchGroup_->addButton(rbNormalPitch, 0);
    pitchGroup_->addButton(rbPerfectPitch, 1);
    pitch->addWidget(rbNormalPitch);
    pitch->addWidget(rbPerfectPitch);
    pitch->addStretch();
    grid->addLayout(pitch, kBars + 1, 0, 1, 4);

    auto* bus = new QHBoxLayout;
    auto* busCaption = new QLabel("FxBus chain:", box);
    cbFxBus = new QComboBox(box);
    cbFxBus->setObjectName("cbFxBus");
    for (const std::string& item : BusItems())
        cbFxBus->addItem(QString::fromStdString(item));
    busCaption->setBuddy(cbFxBus);
    btnPanSpread = CommandButton(box, "btnPanSpread", "Pan spread");
    bus->addWidget(busCaption);
    bus->addWidget(cbFxBus);
    bus->addStretch();
    bus->addWidget(btnPanSpread);
    grid->addLayout(bus, kBars + 2, 0, 1, 4);
    return box;
}

bool TTrackEditForm::HasStrip(int track) const {
    // Volume, pan and the other mixer values are offered only for a track that has a strip;
    // SetData, BarScrolled and CustomClick all ask here.
    return MixerOf(main_).Panel->Strip(track) != nullptr;
}

void TTrackEditForm::ShowValue(int bar, int value) {
    BarLabels[size_t(bar)]->setText(QString::fromStdString(TrackEditText(KindOfBar(bar), value)));
}

// Loads a track into the controls without changing the song. A number outside 1 to NumTracks means
// no track: with three tracks, 4 sets ThisTrack to 0, shows the values of a default record and
// disables the mixer controls. It also serves to reread the current track after a command has run.
void TTrackEditForm::SetData(int track) {
    const SongGlobals& song = Song();
    const bool valid = track >= 1 && track <= song.NumTracks;
    ThisTrack = valid ? track : 0;
    static const TrackInfoRec none;
    const TrackInfoRec& ti = valid ? song.TrackInfo[size_t(track)] : none;
    const bool strip = valid && HasStrip(track);
    const int values[kBars] = {ti.NewVol, ti.NewPan, ti.Transpose, ti.VelDyn, ti.LPFIlterAmount};
    for (int i = 0; i < kBars; ++i) {
        // Without the block setValue would reach BarScrolled, which would write the value back to
        // the song and mark the arrangement as changed merely because another track was shown.
        QSignalBlocker block(Bars[size_t(i)]);
        Bars[size_t(i)]->setValue(values[i]);
        Bars[size_t(i)]->setEnabled(strip);
        ShowValue(i, values[i]);
    }
    rbNormalPitch->setEnabled(strip);
    rbPerfectPitch->setEnabled(strip);
    {
        QSignalBlocker block(pitchGroup_);
        (ti.PerfectPitch ? rbPerfectPitch : rbNormalPitch)->setChecked(true);
    }
    // The bus table is indexed by MIDI channel, so a channel outside 0 to 63 must not reach it;
    // the combo box then keeps its last entry.
    if (ti.MidiChnl >= 0 && ti.MidiChnl < 64) {
        QSignalBlocker block(cbFxBus);
        cbFxBus->setCurrentIndex(int(main_.Doc.MidiChnlToVSTBus[size_t(ti.MidiChnl)]));
    }
    cbFxBus->setEnabled(strip);
    if (valid) {
        // The solo state comes from the picture on the grid row's button, where images 3 and 5
        // count as solo. With no track or no such button the box stays as it was. setChecked emits
        // no clicked signal, so the solo command does not run.
        if (const QToolButton* solo = main_.TrackInfoGrid->RowButtons(track).btnSolo) {
            const int image = solo->property("image").toInt();
            cbSolo->setChecked(image == 3 || image == 5);
        }
    }
    const TrackEditButtons b = valid ? DecideTrackEditButtons(ti) : TrackEditButtons{};
    for (const char* name : {"btnVSTi", "btnSoundFont", "btnPreset"})
        if (auto* w = findChild<QWidget*>(name)) w->setEnabled(b.Sounds);
    if (auto* w = findChild<QWidget*>("btnMidiChnlSlot")) w->setEnabled(b.MidiOut);
    if (auto* w = findChild<QWidget*>("btnMergeSplit"))
        w->setEnabled(valid && bool(hooks.ShowMergeSplit));
    RestCommandlessButtons();
}

void TTrackEditForm::UpdateCaption() {
    const SongDocument& doc = ws_.Doc;
    // The arrangement's file name goes before the MIDI file's when the song has an arrangement.
    const std::string& file = doc.HasArrangement ? doc.ArrFileName : doc.MidiFileName;
    setWindowTitle(QString::fromStdString("Track editor - " + ExtractFileName(file)));
}

// ---- Mute controllers ----

bool TTrackEditForm::NoPianoHold() const {
    return cbNoHoldPedal->isChecked();
}

bool TTrackEditForm::NoLegato() const {
    return cbNoLegato->isChecked();
}

void TTrackEditForm::ReadMuteControllers() {
    const DirectIniFile ini(Common().IniFileName);
    holdTag_ = ini.ReadBool("Options", "No Piano Hold", false);
    legatoTag_ = ini.ReadBool("Options", "No Legato", false);
    // setChecked emits toggled only when the state changes, so boxes that already match the file
    // would publish nothing; the call at the end covers that case.
    cbNoHoldPedal->setChecked(holdTag_);
    cbNoLegato->setChecked(legatoTag_);
    PublishMuteControllers();
}

// The song render reads the boxes from the engine's live values, at its start and per block.
void TTrackEditForm::PublishMuteControllers() {
    engine::LiveValues().NoHoldPedal = cbNoHoldPedal->isChecked();
    engine::LiveValues().NoLegato = cbNoLegato->isChecked();
}

// An arrangement opens with both boxes cleared, after their state is saved in the tags; a song
// without one gets the tags back. With Piano Hold checked, opening an arrangement sets holdTag_ to
// true and clears the box, and opening a plain MIDI file next checks it again. The boxes change
// from code here, so the clicked handlers that also write the tags do not run.
void TTrackEditForm::SongOpened(bool hasArrangement) {
    if (hasArrangement) {
        holdTag_ = cbNoHoldPedal->isChecked();
        legatoTag_ = cbNoLegato->isChecked();
        cbNoHoldPedal->setChecked(false);
        cbNoLegato->setChecked(false);
    } else {
        cbNoHoldPedal->setChecked(holdTag_);
        cbNoLegato->setChecked(legatoTag_);
    }
    PublishMuteControllers();
    UpdateCaption();
    SetData(main_.GetFocusedTrack());
}

// ---- Floating ----

void TTrackEditForm::Showontop(int x, int y) {
    if (Floating()) return;
    // Read before the panel leaves its page, because Qt hides a widget that is given another
    // parent.
    const bool wasVisible = isVisible();
    LiftOutOfPage(page_, this, main_);
    resize(sizeHint());
    UpdateCaption();
    PlaceFloating(*this, x, y, lastX, lastY, main_);
    if (wasVisible || main_.isVisible()) show();
}

void TTrackEditForm::DockBack() {
    if (!Floating()) return;
    // The position has to be taken while the panel is still a window; once docked, x() and y() are
    // relative to its parent. Showontop passes the saved pair to PlaceFloating the next time.
    lastX = x();
    lastY = y();
    DockIntoPage(page_, this);
    if (QTabWidget* pages = SynthPageControlOf(main_); pages && page_)
        pages->setCurrentWidget(page_);
}

void TTrackEditForm::closeEvent(QCloseEvent* event) {
    if (!Floating()) {
        QWidget::closeEvent(event);
        return;
    }
    // Closing the floating window means docking it. The event is ignored so that Qt does not hide
    // the panel that DockBack has just put into its page. A docked panel takes the normal way
    // above.
    event->ignore();
    DockBack();
}

// ---- Colours ----

void TTrackEditForm::SetColorScheme(int scheme) {
    const QColor moneyGreen(192, 220, 192), silver(192, 192, 192), skyBlue(166, 202, 240);
    // A scheme number without a case keeps the button colour of the current palette for both the
    // groups and the gradient.
    QColor panels = palette().color(QPalette::Button);
    QColor gradient = panels;
    switch (scheme) {
    case 0:
        panels = QColor(223, 238, 223);
        gradient = moneyGreen;
        break;
    case 1:
    // Schemes 1 and 3 share the silver panels and differ in the text: 1 takes the palette's text
    // colour, 3 black.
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
    // The gradient is measured in pixels from the top of the panel: it reaches the window colour
    // at 400 and stays there below.
    QLinearGradient fill(0, 0, 0, 400);
    fill.setColorAt(0, gradient);
    // Taken from the application's palette, since after the first call the panel's own Window
    // entry is a gradient brush and no longer a plain colour.
    fill.setColorAt(1, QApplication::palette(this).color(QPalette::Window));
    back.setBrush(QPalette::Window, fill);
    setPalette(back);
    for (QFrame* group : groups_) {
        QPalette p = group->palette();
        p.setColor(QPalette::Window, panels);
        // Disabled controls keep their greyed text.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(g, role, text);
        group->setPalette(p);
    }
}

void TTrackEditForm::SetHeadGradient(const QColor& start, const QColor& end) {
    // QColor::name() gives the #rrggbb form that a style sheet accepts, and the gradient runs from
    // left to right. Setting the sheet replaces the header's earlier one, so repeated calls do not
    // add up.
    const QString sheet =
        QString("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2);"
                "font-weight: bold;")
            .arg(start.name(), end.name());
    for (QLabel* header : headers_)
        header->setStyleSheet(sheet);
}

} // namespace tv
