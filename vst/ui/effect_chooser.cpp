/*
 * Shows the registry's effects as a panel of push buttons and reports the user's choice through
 * the dialog's result code. Each showing runs FormShow, which deletes the old buttons, filters the
 * registry by the two check boxes and sizes the window to fit. A button's group id is its registry
 * index, so a click can hand that index straight to VSTEix. The window's place is read in the
 * constructor and written back in the destructor.
 */
#include "vst/ui/effect_chooser.h"

#include "core/common.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/chooser_buttons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace tv {
namespace {

constexpr const char* kPlaceSection = "VST effects menu";
constexpr int kSideMargin = 22;

} // namespace

TfVSTEffects::TfVSTEffects(TPluginRegistry& registry, std::string iniFileName, QWidget* parent)
    : QDialog(parent), registry_(registry), iniFileName_(std::move(iniFileName)) {
    setObjectName("TfVSTEffects");
    setWindowTitle("Select VST Effect");
    bgVSTFxs = new QButtonGroup(this);

    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName("ToolBar1");
    btnManage = ChooserToolButton(ToolBar1, "btnManage", "Manage VST Effects",
                                  QStyle::SP_FileDialogDetailedView);
    btnAddDefault = ChooserToolButton(ToolBar1, "btnAddDefault", "Add default VST Effects",
                                      QStyle::SP_FileDialogStart);
    cb32Bit = ChooserCheckBox(ToolBar1, "cb32Bit", "32 bit");
    cb64Bit = ChooserCheckBox(ToolBar1, "cb64Bit", "64 bit");
    buttonPanel_ = new QWidget;
    scroll_ = ChooserColumn(this, ToolBar1, buttonPanel_, "bgVSTFxs");

    connect(btnManage, &QToolButton::clicked, this, [this] { done(mrYes); });
    connect(btnAddDefault, &QToolButton::clicked, this, [this] { done(mrYesToAll); });
    for (QCheckBox* box : {cb32Bit, cb64Bit})
        connect(box, &QCheckBox::clicked, this, [this] { FormShow(); });

    // The stored place: left, top, client width and height.
    const std::string place = MemIniFile(iniFileName_).ReadString(kPlaceSection, "Pos Size", "");
    int x = 0, y = 0, w = 0, h = 0;
    char end = 0;
    // The extra %c catches trailing text: "10,20,300,400" converts four fields and is used,
    // "10,20,300,400x" converts five and is ignored.
    if (std::sscanf(place.c_str(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &end) == 4) {
        move(x, y);
        // This size holds until FormShow fixes the window to the layout's size.
        resize(std::max(w, 1), std::max(h, 1));
    }
}

// The place is stored once, when the dialog object is destroyed, and not at each closing.
TfVSTEffects::~TfVSTEffects() {
    MemIniFile ini(iniFileName_);
    ini.WriteString(kPlaceSection, "Pos Size", Format("%d,%d,%d,%d", x(), y(), width(), height()));
    ini.UpdateFile();
}

void TfVSTEffects::ClearButtons() {
    // buttons() returns a list of its own, so removing from the group does not disturb the loop.
    // The buttons are deleted at once, so this must not run from a button's own signal.
    for (QAbstractButton* b : bgVSTFxs->buttons()) {
        bgVSTFxs->removeButton(b);
        delete b;
    }
}

void TfVSTEffects::FormShow() {
    ClearButtons();
    // setChecked does not emit clicked, so ticking the boxes here does not call FormShow again.
    if (!cb32Bit->isChecked() && !cb64Bit->isChecked()) {
        cb32Bit->setChecked(true);
        cb64Bit->setChecked(true);
    }
    int widest = 0;
    for (int ix = 0; ix < registry_.NumVSTeffs(); ++ix) {
        const TVstRecord& record = *registry_.VstEffects[size_t(ix)];
        // Everything that is not marked T64BIT counts as 32 bit.
        const bool wanted = record.DLLType == T64BIT ? cb64Bit->isChecked() : cb32Bit->isChecked();
        if (!wanted) continue;
        // Qt reads a single & as a shortcut mark, so "R&B" must be passed as "R&&B" to show as
        // written.
        auto* b =
            new QPushButton(QString::fromStdString(record.Name).replace("&", "&&"), buttonPanel_);
        b->setFocusPolicy(Qt::StrongFocus);
        // Made while the window shows (or already shows): a new child stays hidden unless told.
        b->show();
        // With a filter on, the id differs from the button's position: the second button shown may
        // be registry entry 5.
        bgVSTFxs->addButton(b, ix);
        widest = std::max(widest, ChooserCaptionWidth(*this, b->text()));
        connect(b, &QPushButton::clicked, this, [this, ix] {
            // Set by a click alone; after any other result VSTEix still holds an earlier choice,
            // so the caller must look at the result first.
            VSTEix = ix;
            done(mrOk);
        });
    }
    const int count = int(bgVSTFxs->buttons().size());
    const double scale = Common().ScreenScale;
    // The bar's height at the width the buttons give.
    const ChooserLayout first = LayoutChooser(count, widest, 0, scale, kSideMargin);
    // The first layout can pass a bar height of 0 because the width does not depend on it. That
    // width decides the bar's height, which the second layout then adds.
    const int bar = PlaceChooserToolBar(ToolBar1, {btnManage, btnAddDefault, cb32Bit, cb64Bit},
                                        first.ClientWidth, scale);
    layout_ = LayoutChooser(count, widest, bar, scale, kSideMargin);
    PlaceChooserButtons(bgVSTFxs->buttons(), layout_, buttonPanel_);
    setFixedSize(layout_.ClientWidth, layout_.ClientHeight);
    // value(0) gives null when no effect passed the filter.
    if (QAbstractButton* b = bgVSTFxs->buttons().value(0)) b->setFocus();
}

QAbstractButton* TfVSTEffects::ButtonOf(int ix) const {
    return bgVSTFxs->button(ix);
}

std::vector<int> TfVSTEffects::ShownEntries() const {
    std::vector<int> entries;
    for (QAbstractButton* b : bgVSTFxs->buttons())
        entries.push_back(bgVSTFxs->id(b));
    return entries;
}

void TfVSTEffects::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Escape ends with mrAbort, any other key that is not listed below with mrCancel.
void TfVSTEffects::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        done(mrAbort);
        return;
    }
    // Modifiers alone and the keys that move between the buttons keep the window open.
    const bool moves = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                       key == Qt::Key_Meta || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                       key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                       key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter ||
                       key == Qt::Key_Space;
    if (moves) {
        QDialog::keyPressEvent(event);
        return;
    }
    done(mrCancel);
}

} // namespace tv
