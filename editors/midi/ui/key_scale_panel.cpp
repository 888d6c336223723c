/*
 * Keeps three things in step: the chosen root and scale, twelve tone boxes, and the set of pitch
 * classes announced to the roll. Choosing a scale or root fills the boxes from the scale's mask
 * and announces the set; ticking a box goes the other way and looks for a scale with that pattern.
 * User scales live in the settings file, which is read again when needed, so a new scale must be
 * written before it is selected. A flag stops the box handler while the panel itself sets the
 * boxes.
 */
#include "editors/midi/ui/key_scale_panel.h"

#include "core/common.h"
#include "core/midi_io.h"
#include "core/names.h"
#include "core/song.h"
#include "editors/midi/scale_masks.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tv {
namespace {

constexpr const char* kLabels[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                     "F#", "G",  "G#", "A",  "A#", "B"};

// The settings file the user scales live in; an empty one without a file name.
MemIniFile SettingsFile() {
    return Common().IniFileName.empty() ? MemIniFile() : MemIniFile(Common().IniFileName);
}

// Returns the widget it named, so that creating, naming and storing fit in one expression.
template <typename W> W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

TKeyScalePanel::TKeyScalePanel(const MemIniFile& settings, QWidget* parent) : QWidget(parent) {
    setObjectName("TKeyScalePanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* first = new QHBoxLayout;
    cbSnapScale = Named(new QCheckBox("Show scale:", this), "cbSnapScale");
    first->addWidget(cbSnapScale);
    clScaleRoot = Named(new QComboBox(this), "clScaleRoot");
    for (const char* root : kScaleRoots)
        clScaleRoot->addItem(root);
    clScaleRoot->setToolTip("Root (key note) of the scale");
    first->addWidget(clScaleRoot);
    clScaleMode = Named(new QComboBox(this), "clScaleMode");
    // The built-in scales come first and the user scales after them, so a row below
    // kBuiltInScaleCount is a built-in scale and also its index in kBuiltInScales. The handlers
    // below depend on this order.
    for (const BuiltInScale& scale : kBuiltInScales)
        clScaleMode->addItem(scale.Name);
    for (const UserScale& scale : ReadUserScales(settings))
        clScaleMode->addItem(QString::fromStdString(scale.Name));
    first->addWidget(clScaleMode);
    btnAddScale = Named(new QPushButton("Add", this), "btnAddScale");
    btnAddScale->setToolTip("Store the ticked tones as a scale of your own");
    btnDelScale = Named(new QPushButton("Del", this), "btnDelScale");
    btnDelScale->setToolTip("Delete this scale of your own");
    first->addWidget(btnAddScale);
    first->addWidget(btnDelScale);
    btnFindKey = Named(new QPushButton("Find Key and Scale", this), "btnFindKey");
    first->addWidget(btnFindKey);
    first->addStretch(1);
    column->addLayout(first);

    auto* keys = new QGridLayout;
    keys->setHorizontalSpacing(6);
    keys->setVerticalSpacing(0);
    for (int n = 0; n < 12; ++n) {
        laKeys[size_t(n)] = Named(new QLabel(kLabels[n], this), QString("laKey%1").arg(n + 1));
        laKeys[size_t(n)]->setAlignment(Qt::AlignCenter);
        laKeys[size_t(n)]->setToolTip("Tick or untick this tone");
        // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
        laKeys[size_t(n)]->installEventFilter(this);
        KeyCheckBox[size_t(n)] = Named(new QCheckBox(this), QString("cbKey%1").arg(n + 1));
        keys->addWidget(laKeys[size_t(n)], 0, n);
        keys->addWidget(KeyCheckBox[size_t(n)], 1, n);
    }
    cbScale_Tuning = Named(new QCheckBox("Apply Key to Scale Tuning also", this), "cbScale_Tuning");
    cbScale_Tuning->setEnabled(false);
    btnSeeScaleTuning = Named(new QPushButton("Scale Tuning...", this), "btnSeeScaleTuning");
    btnSeeScaleTuning->setEnabled(false);
    // The empty column 12, after the twelve tones, takes the spare width and keeps the boxes
    // together on the left.
    keys->setColumnStretch(12, 1);
    column->addLayout(keys);
    auto* tuning = new QHBoxLayout;
    tuning->addWidget(cbScale_Tuning);
    tuning->addWidget(btnSeeScaleTuning);
    tuning->addStretch(1);
    column->addLayout(tuning);
    Connect();
    // Fills the boxes for the scale first in the list. The signal it emits has no listener yet
    // during construction, so an owner reads the starting state from ScaleSet() and ShowScale().
    clScaleModeChange();
}

void TKeyScalePanel::SetHooks(KeyScaleHooks hooks) {
    hooks_ = std::move(hooks);
    cbScale_Tuning->setEnabled(bool(hooks_.ApplyTuningRoot));
    btnSeeScaleTuning->setEnabled(bool(hooks_.ShowScaleTuning));
}

void TKeyScalePanel::Connect() {
    // activated and clicked come from the user, not from setCurrentIndex. Code that changes a
    // combo box therefore has to call the matching handler itself.
    connect(clScaleMode, &QComboBox::activated, this, [this] { clScaleModeChange(); });
    connect(clScaleRoot, &QComboBox::activated, this, [this] { clScaleRootChange(); });
    connect(cbSnapScale, &QCheckBox::clicked, this, [this] { cbSnapScaleClick(); });
    // toggled, unlike clicked, also fires when code sets a box. This lets a click on a tone label
    // work like a click on its box, and it is why changing_ is needed.
    for (QCheckBox* box : KeyCheckBox)
        connect(box, &QCheckBox::toggled, this, [this] { cbKey1Change(); });
    connect(btnAddScale, &QPushButton::clicked, this, [this] { btnAddScaleClick(); });
    connect(btnDelScale, &QPushButton::clicked, this, [this] { btnDelScaleClick(); });
    connect(btnFindKey, &QPushButton::clicked, this, [this] { btnFindKeyClick(); });
    connect(cbScale_Tuning, &QCheckBox::clicked, this, [this] { cbScale_TuningClick(); });
    connect(btnSeeScaleTuning, &QPushButton::clicked, this, [this] {
        if (hooks_.ShowScaleTuning) hooks_.ShowScaleTuning();
    });
}

bool TKeyScalePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        for (size_t n = 0; n < 12; ++n)
            if (watched == laKeys[n]) {
                // The toggle reaches cbKey1Change through the box's own signal; returning true
                // ends the handling of the release.
                KeyCheckBox[n]->toggle();
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

int TKeyScalePanel::Root() const {
    // A combo box without a selection reports -1, which counts as root 0.
    return std::max(clScaleRoot->currentIndex(), 0);
}

bool TKeyScalePanel::ShowScale() const {
    return cbSnapScale->isChecked();
}

// Bit n stands for the tone n semitones above the root, not for a fixed pitch. Boxes 0, 2, 4, 5,
// 7, 9 and 11, the major scale, give 0xAB5.
uint16_t TKeyScalePanel::BoxMask() const {
    uint16_t mask = 0;
    for (size_t n = 0; n < 12; ++n)
        if (KeyCheckBox[n]->isChecked()) mask = uint16_t(mask | (1u << n));
    return mask;
}

void TKeyScalePanel::Announce(bool repaint) {
    emit scaleChanged(ShowScale(), scaleSet_, repaint);
}

// Brings the boxes, the buttons and the painted set in line with the selected root and scale, then
// announces the result. It also serves as the common refresh after a root change, an added or
// deleted scale and a click on "Show scale:".
void TKeyScalePanel::clScaleModeChange() {
    // setChecked calls the box handler at once. Without the flag it would run on a half-filled
    // pattern and could switch to another scale in the middle of the loop.
    changing_ = true;
    const int index = clScaleMode->currentIndex();
    const int root = Root();
    btnDelScale->setEnabled(index >= kBuiltInScaleCount);
    btnAddScale->setEnabled(false);
    // The captions move with the root: with root 2, box 0 is named for note 2 and box 11 for note
    // 13.
    for (int n = 0; n < 12; ++n)
        KeyCheckBox[size_t(n)]->setText(QString::fromStdString(NoteName(root + n)));
    // The set stays empty when nothing is selected or the user scale has no entry in the settings;
    // the boxes then keep their former ticks.
    scaleSet_ = 0;
    if (index >= 0 && index < kBuiltInScaleCount) {
        const uint16_t mask = kBuiltInScales[size_t(index)].Mask;
        // The implicit conversion to bool makes a nonzero bit a tick.
        for (size_t n = 0; n < 12; ++n)
            KeyCheckBox[n]->setChecked(mask & (1u << n));
        scaleSet_ = PaintingSet(mask, root);
    } else if (index >= kBuiltInScaleCount) {
        const MemIniFile ini = SettingsFile();
        const std::string name = clScaleMode->currentText().toStdString();
        if (ini.ValueExists(kUserScalesSection, name)) {
            const uint16_t mask = TickedMask(ini.ReadString(kUserScalesSection, name));
            for (size_t n = 0; n < 12; ++n)
                KeyCheckBox[n]->setChecked(mask & (1u << n));
            scaleSet_ = PaintingSet(mask, root);
        }
    }
    changing_ = false;
    Announce(ShowScale() || forceShow_);
}

void TKeyScalePanel::cbSnapScaleClick() {
    // Unticking needs a repaint too, to remove the painted scale, but ShowScale() is already false
    // by then. The flag asks for that repaint and is taken back right after.
    forceShow_ = true;
    clScaleModeChange();
    forceShow_ = false;
}

void TKeyScalePanel::clScaleRootChange() {
    clScaleModeChange();
    // Passes the new root on to the tuning; without the tick or the hook this does nothing.
    cbScale_TuningClick();
}

// Runs after a tone box changed. A pattern that matches a listed scale selects that scale; any
// other pattern can be added as a new one.
void TKeyScalePanel::cbKey1Change() {
    if (changing_) return;
    const uint16_t mask = BoxMask();
    const std::optional<int> found = FindScale(mask, ReadUserScales(SettingsFile()));
    btnAddScale->setEnabled(!found);
    // The index comes from the settings file as it is now, which can hold more scales than the
    // list did when it was filled, hence the check against count().
    if (found && *found != clScaleMode->currentIndex() && *found < clScaleMode->count()) {
        clScaleMode->setCurrentIndex(*found);
        clScaleModeChange();
    }
    if (ShowScale()) {
        // Needed for a pattern that matches no scale: the list still names the former scale, so
        // the set is taken from the boxes.
        scaleSet_ = PaintingSet(mask, Root());
        Announce(true);
    }
}

void TKeyScalePanel::btnAddScaleClick() {
    // The pattern is taken first, because the scale change at the end rewrites the boxes.
    const std::string value = UserScaleValue(BoxMask());
    // Declared outside the loop, so a refused name is carried into the next prompt.
    std::string name;
    for (;;) {
        if (!Ui().InputQuery("Make your own scale", "Name", name)) return;
        const ScaleNameCheck check = CheckScaleName(name, ReadUserScales(SettingsFile()));
        if (check == ScaleNameCheck::Invalid) {
            MessageDlg("A scale name must not be empty nor hold \"=\" or a line break.",
                       DlgType::Error, mbOK);
            continue;
        }
        if (check == ScaleNameCheck::BuiltIn) {
            MessageDlg("You cannot overwrite one of the inbuilt scales. Give it a new name.",
                       DlgType::Error, mbOK);
            continue;
        }
        if (check == ScaleNameCheck::Existing &&
            MessageDlg("Scale exists. Overwrite?", DlgType::Confirmation, mbYes | mbNo) != mrYes)
            continue;
        break;
    }
    const QString key = QString::fromStdString(std::string(TrimControls(name)));
    int index = -1;
    // The search starts after the built-in rows. A match reuses its row, and the write below uses
    // that row's own spelling, so the existing key is replaced and no second one is added.
    for (int i = kBuiltInScaleCount; i < clScaleMode->count(); ++i)
        if (SameText(clScaleMode->itemText(i).toStdString(), key.toStdString())) index = i;
    if (index < 0) {
        clScaleMode->addItem(key);
        index = clScaleMode->count() - 1;
    }
    // The value is written before the scale change reads it back into the boxes.
    if (!Common().IniFileName.empty()) {
        MemIniFile ini(Common().IniFileName);
        ini.WriteString(kUserScalesSection, clScaleMode->itemText(index).toStdString(), value);
        ini.UpdateFile();
    }
    clScaleMode->setCurrentIndex(index);
    clScaleModeChange();
    btnAddScale->setEnabled(false);
}

void TKeyScalePanel::btnDelScaleClick() {
    const int index = clScaleMode->currentIndex();
    // Covers the built-in scales as well as an empty selection, which is -1.
    if (index < kBuiltInScaleCount) return;
    if (!Common().IniFileName.empty()) {
        MemIniFile ini(Common().IniFileName);
        ini.DeleteKey(kUserScalesSection, clScaleMode->itemText(index).toStdString());
        ini.UpdateFile();
    }
    clScaleMode->removeItem(index);
    // The row above always exists, since index is at least kBuiltInScaleCount: deleting the first
    // user scale selects the last built-in one.
    clScaleMode->setCurrentIndex(index - 1);
    clScaleModeChange();
}

void TKeyScalePanel::cbScale_TuningClick() {
    if (cbScale_Tuning->isChecked() && hooks_.ApplyTuningRoot) hooks_.ApplyTuningRoot(Root());
}

void TKeyScalePanel::btnFindKeyClick() {
    TMidiIO* io = Song().MidiIO.get();
    // The tests run from left to right, so the analysis starts only with a MidiIO and at least one
    // track. If it fails, the root and scale stay as they are.
    if (!io || Song().NumMidiTracks <= 0 || !io->GetKeySignature()) return;
    const int mode = io->KeySignature.Mode;
    // A mode outside the built-in scales keeps the selected scale and changes just the root.
    if (mode >= 0 && mode < kBuiltInScaleCount) clScaleMode->setCurrentIndex(mode);
    // The octave is dropped: key 14 selects row 2.
    clScaleRoot->setCurrentIndex(io->KeySignature.Key % 12);
    // One call refreshes for both the new scale and the new root, and passes the root to the
    // tuning.
    clScaleRootChange();
}

} // namespace tv
