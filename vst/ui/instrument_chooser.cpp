/*
 * Offers the registry's instruments as checkable buttons for one track. CreateList does the
 * building: it drops the old buttons, filters by bitness, checks the button of the track's present
 * instrument and lays the window out. The work of choosing is split over two signals: the press
 * records the entry and may open the instance menu, and the click that follows closes the dialog
 * when noMenu is set. Button ids are registry indexes throughout, so InstNr and the registry's
 * InstrumentRow need no translation.
 */
#include "vst/ui/instrument_chooser.h"

#include "core/common.h"
#include "core/song.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/chooser_buttons.h"
#include "vst/ui/vst_instance_menu.h"
#include "vst/vst_plugin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {
namespace {

// Doubles & so that Qt does not take it as a shortcut mark, and adds the mark that the 64 bit
// check box explains: a 64 bit "R&B" becomes "R&&B{*}", shown as "R&B{*}".
QString Caption(const TVstRecord& record) {
    QString caption = QString::fromStdString(record.Name).replace("&", "&&");
    if (record.DLLType == T64BIT) caption += "{*}";
    return caption;
}

// The track's instrument library, or "" when it has none.
std::string InstrumentPath(int track) {
    // Tracks count from 1. Testing the range first lets CreateList pass 0 for "no track" without
    // indexing TrackInfo.
    if (track < 1 || track > Song().NumTracks) return {};
    const TVSTPlugin* plugin = Song().TrackInfo[size_t(track)].VSTInstrument;
    return plugin ? plugin->FVSTFileName : std::string();
}

} // namespace

TfVSTInstruments::TfVSTInstruments(TPluginRegistry& registry, QWidget* parent)
    : QDialog(parent), registry_(registry) {
    setObjectName("TfVSTInstruments");
    setWindowTitle("Select VST Instrument");
    bgVSTis = new QButtonGroup(this);
    // Checking one button unchecks the one before, so at most one entry is marked.
    bgVSTis->setExclusive(true);

    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName("ToolBar1");
    btnManage = ChooserToolButton(ToolBar1, "btnManage", "Manage VST Instruments",
                                  QStyle::SP_FileDialogDetailedView);
    btnRemove = ChooserToolButton(ToolBar1, "btnRemove", "Remove VSTi from track",
                                  QStyle::SP_DialogDiscardButton);
    cb32Bit = ChooserCheckBox(ToolBar1, "cb32Bit", "32 bit");
    cb64Bit = ChooserCheckBox(ToolBar1, "cb64Bit", "64 bit {*}");
    cbVST3 = ChooserCheckBox(ToolBar1, "cbVST3", "VST3 {~}");
    cbVST3->setChecked(false);
    buttonPanel_ = new QWidget;
    scroll_ = ChooserColumn(this, ToolBar1, buttonPanel_, "bgVSTis");

    instanceMenu_ = new QMenu(this);
    instanceMenu_->setObjectName("pmVSTIInstance");

    connect(btnManage, &QToolButton::clicked, this, [this] { btnManageClick(); });
    connect(btnRemove, &QToolButton::clicked, this, [this] { btnRemoveClick(); });
    for (QCheckBox* box : {cb32Bit, cb64Bit, cbVST3})
        connect(box, &QCheckBox::clicked, this, [this] { CreateList(TrackNr); });
}

void TfVSTInstruments::ClearButtons() {
    // The loop runs over a list of its own while the group shrinks. The buttons die at once, so a
    // button's own signal must not lead here.
    for (QAbstractButton* b : bgVSTis->buttons()) {
        bgVSTis->removeButton(b);
        delete b;
    }
}

void TfVSTInstruments::CreateList(int track) {
    ClearButtons();
    // Kept so that a click on a check box can rebuild the list for the same track.
    TrackNr = track;
    const std::string current = InstrumentPath(track);
    // An empty filter would leave no buttons, so both boxes are ticked. setChecked does not emit
    // clicked, so this does not start another rebuild.
    if (!cb32Bit->isChecked() && !cb64Bit->isChecked()) {
        cb32Bit->setChecked(true);
        cb64Bit->setChecked(true);
    }
    int widest = 0;
    for (int ix = 0; ix < registry_.NumVSTInst(); ++ix) {
        const TVstRecord& record = *registry_.VstInsts[size_t(ix)];
        const bool wanted = record.DLLType == T64BIT ? cb64Bit->isChecked() : cb32Bit->isChecked();
        if (!wanted) continue;
        auto* b = new QPushButton(Caption(record), buttonPanel_);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::StrongFocus);
        bgVSTis->addButton(b, ix);
        widest = std::max(widest, ChooserCaptionWidth(*this, b->text()));
        // The match is on the whole library path, and setChecked emits neither pressed nor
        // clicked, so preselecting does not choose the instrument.
        if (!current.empty() && record.FilePath == current) b->setChecked(true);
        // The menu belongs at the mouse, but a press from the keyboard can come while the mouse is
        // elsewhere; the button's centre is used then.
        connect(b, &QPushButton::pressed, this, [this, b, ix] {
            const QPoint mouse = QCursor::pos();
            const bool under = b->rect().contains(b->mapFromGlobal(mouse));
            bgVSTisMouseDown(ix, under ? mouse : b->mapToGlobal(b->rect().center()));
        });
        connect(b, &QPushButton::clicked, this, [this] { bgVSTisClick(); });
    }
    // The bar's height at the width the buttons give.
    const ChooserLayout first =
        LayoutChooser(int(bgVSTis->buttons().size()), widest, 0, Common().ScreenScale);
    // Two passes: the width does not depend on the bar height, so the first layout passes 0 for
    // it. The bar is wrapped to that width, and its height completes the second layout.
    layout_ = LayoutChooser(int(bgVSTis->buttons().size()), widest, PlaceToolBar(first.ClientWidth),
                            Common().ScreenScale);
    PlaceButtons();
    setFixedSize(layout_.ClientWidth, layout_.ClientHeight);
    // Without a RenderRunning hook no render is assumed and the button stays enabled. The state is
    // read here, so it is as fresh as the last CreateList.
    btnRemove->setEnabled(!hooks.RenderRunning || !hooks.RenderRunning());
    if (QAbstractButton* selected = bgVSTis->checkedButton())
        scroll_->ensureWidgetVisible(selected);
}

void TfVSTInstruments::PlaceButtons() {
    PlaceChooserButtons(bgVSTis->buttons(), layout_, buttonPanel_);
}

int TfVSTInstruments::PlaceToolBar(int width) {
    return PlaceChooserToolBar(ToolBar1, {btnManage, btnRemove, cb32Bit, cb64Bit, cbVST3}, width,
                               Common().ScreenScale);
}

QAbstractButton* TfVSTInstruments::ButtonOf(int ix) const {
    return bgVSTis->button(ix);
}

std::vector<int> TfVSTInstruments::ShownEntries() const {
    std::vector<int> entries;
    for (QAbstractButton* b : bgVSTis->buttons())
        entries.push_back(bgVSTis->id(b));
    return entries;
}

// Can also be called directly, so the index is checked and the button is marked here as well. An
// entry hidden by the filter has no button but is still chosen.
void TfVSTInstruments::bgVSTisMouseDown(int ix, const QPoint& globalPos) {
    if (ix < 0 || ix >= registry_.NumVSTInst()) return;
    if (QAbstractButton* b = ButtonOf(ix)) b->setChecked(true);
    InstNr = ix;
    ods("VSTi: %s", registry_.VstInsts[size_t(ix)]->Name.c_str());
    // Must be set before FillInstanceMenu, which is given the registry and not the index.
    registry_.InstrumentRow = ix;
    if (noMenu) return;
    FillInstanceMenu(*instanceMenu_, registry_);
    // popup returns at once, so the press handler ends while the menu is still open.
    instanceMenu_->popup(globalPos);
}

void TfVSTInstruments::bgVSTisClick() {
    // The press has already stored InstNr, so the caller can read it after mrOk. With the menu in
    // use the dialog stays open.
    if (noMenu) done(mrOk);
}

void TfVSTInstruments::btnManageClick() {
    // Closes first, so that this dialog is no longer in front of whatever the hook opens. With no
    // hook set the button just closes.
    done(mrCancel);
    if (hooks.Manage) hooks.Manage();
}

void TfVSTInstruments::btnRemoveClick() {
    done(mrCancel);
    if (hooks.RemoveFromTrack) hooks.RemoveFromTrack();
}

} // namespace tv
