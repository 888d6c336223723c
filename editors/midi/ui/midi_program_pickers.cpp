/*
 * Shows a grid of buttons modally and returns the index of the one clicked. The base class lays
 * out the grid, runs the dialog and tells a click from a plain close, while the subclasses supply
 * the captions and the width rule. The two functions at the end translate between program numbers
 * and button indexes and reuse one picker per window.
 */
#include "editors/midi/ui/midi_program_pickers.h"

#include "core/common.h"
#include "core/names.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr int kDesignedButtonHeight = 22;

// The window's picker, made on first use and kept under it; without a window a passing one.
template <typename Picker>
std::optional<int> PickWith(QWidget* parent, int index, bool channelNumbers) {
    QWidget* owner = parent ? parent->window() : nullptr;
    // The temporary lives until Pick has returned, which covers the whole modal run.
    if (!owner) return Picker().Pick(index, channelNumbers);
    // The empty name matches a picker of this type under any name. Being a child of the window, it
    // is deleted with it.
    auto* picker = owner->findChild<Picker*>(QString(), Qt::FindDirectChildrenOnly);
    if (!picker) picker = new Picker(owner);
    return picker->Pick(index, channelNumbers);
}

} // namespace

ProgramPicker::ProgramPicker(QWidget* parent, const char* caption, int count, int columns)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(1);
    // Rounded up, so a last column that is not full still has room: 128 buttons in 8 columns give
    // 16 rows.
    const int rows = (count + columns - 1) / columns;
    const int height = int(std::lround(kDesignedButtonHeight * Common().ScreenScale));
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(this);
        button->setCheckable(true);
        // Enter is then not taken by the focused button but reaches keyPressEvent, which closes
        // the picker.
        button->setAutoDefault(false);
        button->setFixedHeight(height);
        connect(button, &QPushButton::clicked, this, [this, i] {
            btnIndex = i;
            clicked_ = true;
            accept();
        });
        // Filled column by column: with 16 rows, button 17 goes to row 1 of column 1.
        grid->addWidget(button, i % rows, i / rows);
        buttons_.push_back(button);
    }
}

void ProgramPicker::BuildCaptions(bool channelNumbers) {
    // baseOne_ is empty before the first call and so differs from either option, which makes the
    // first build certain.
    if (baseOne_ == channelNumbers) return;
    baseOne_ = channelNumbers;
    int widest = 0;
    for (int i = 0; i < ButtonCount(); ++i) {
        buttons_[size_t(i)]->setText(Caption(i, channelNumbers));
        widest = std::max(widest, buttons_[size_t(i)]->sizeHint().width());
    }
    if (!FitWidth()) return;
    for (QPushButton* button : buttons_)
        button->setFixedWidth(int(std::lround(widest * 1.1)));
}

std::optional<int> ProgramPicker::Pick(int index, bool channelNumbers) {
    BuildCaptions(channelNumbers);
    btnIndex = std::clamp(index, 0, ButtonCount() - 1);
    // The buttons are checkable but not exclusive, so the mark of the last click has to be cleared
    // here.
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[size_t(i)]->setChecked(i == btnIndex);
    buttons_[size_t(btnIndex)]->setFocus();
    // btnIndex holds the preselected button even after a close, so this flag alone tells a choice
    // from none.
    clicked_ = false;
    exec();
    if (!clicked_) return std::nullopt;
    return btnIndex;
}

void ProgramPicker::keyPressEvent(QKeyEvent* event) {
    event->accept();
    reject();
}

void ProgramPicker::mousePressEvent(QMouseEvent*) {
    reject();
}

TfMidiProgs::TfMidiProgs(QWidget* parent) : ProgramPicker(parent, "Choose Midi Program", 128, 8) {
    setObjectName("TfMidiProgs");
}

QString TfMidiProgs::Caption(int i, bool channelNumbers) const {
    return QString::asprintf("%.3d %s", i + (channelNumbers ? 1 : 0),
                             GMProgramNames()[size_t(i)].c_str());
}

TfMidiPercs::TfMidiPercs(QWidget* parent)
    : ProgramPicker(parent, "Choose Midi Program (Percussion)", 16, 2) {
    setObjectName("TfMidiPercs");
}

QString TfMidiPercs::Caption(int i, bool channelNumbers) const {
    const int program = DrumKitProgram(i);
    return QString::asprintf("%.3d=%s", program + (channelNumbers ? 1 : 0),
                             DrumPatch(program).c_str());
}

std::optional<int> ChooseMidiProgram(QWidget* parent, int program, bool channelNumbers) {
    // The mask keeps the index within the 128 buttons: 128 becomes 0 and -1 becomes 127.
    return PickWith<TfMidiProgs>(parent, program & 127, channelNumbers);
}

std::optional<int> ChooseMidiPercussion(QWidget* parent, int program, bool channelNumbers) {
    const std::optional<int> row =
        PickWith<TfMidiPercs>(parent, std::max(DrumKitIndex(program), 0), channelNumbers);
    if (!row) return std::nullopt;
    return DrumKitProgram(*row);
}

} // namespace tv
