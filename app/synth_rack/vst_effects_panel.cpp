/*
 * Shows one effect chain at a time as a check list and turns clicks, menu picks and loaded songs
 * into edits of chains_, the open plug-ins of each bus. Handlers use a list row as the index into
 * the shown chain, so both have to change together. After an edit, NewEffects stores and publishes
 * the chains and raises newVSTEffects, while MarkChanged flags the arrangement. settingControls_
 * is set while code changes the list, so that the check handler ignores it. For a song,
 * RecreateEffect runs for the stored entries first and SongOpened then takes the chains over.
 */
#include "app/synth_rack/vst_effects_panel.h"

#include "app/hosts/render_vst_sources.h"
#include "app/hosts/vst_editor_host.h"
#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/synth_form.h"
#include "app/windows/main_window_setup.h"
#include "core/common.h"
#include "core/song.h"
#include "engine/render_settings.h"
#include "options/ui/setup_form.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"
#include "vst/chains/effect_opener.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/effect_chooser.h"
#include "vst/ui/vst_editor_window.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr const char* kListHint = "Add effects here.\r\nClick effect to show the edit window.\r\n"
                                  "Note: edit windows may be hidden behind each other.";

// Rounds to the nearest pixel, with halves going to the even neighbour in the default rounding
// mode: 5 at scale 1.5 is 7.5 and gives 8, at scale 2.5 it is 12.5 and gives 12.
int Scaled(int pixels) {
    return int(std::nearbyint(pixels * Common().ScreenScale));
}

// A stored editor coordinate, or 5 scaled pixels when it is negative or would put the
// window past the screen's far edge.
int EditorCoordinate(int stored, int size, int screenEnd) {
    // With size 400 and screenEnd 1920, a stored 1520 just fits and is kept, while 1600 would end
    // at 2000 and falls back.
    return stored < 0 || stored + size > screenEnd ? Scaled(5) : stored;
}

QString BusCaption(int bus) {
    if (bus < 0) return "Main X";
    if (bus == 0) return "Main";
    return QString("Bus %1").arg(bus);
}

} // namespace

// The order matters: BuildMenus attaches its menus to buttons made by BuildControls, and
// SelectVSTBus needs the bus actions and the list to exist.
TVstEffectsPanel::TVstEffectsPanel(Workspace& ws, TMainForm& main, TSynthForm& rack)
    : QGroupBox("VST effects", &rack), ws_(ws), main_(main), rack_(rack) {
    setObjectName("gbVSTEffects");
    BuildControls();
    BuildMenus();
    VSTIdleTimer = new QTimer(this);
    VSTIdleTimer->setObjectName("VSTIdleTimer");
    VSTIdleTimer->setInterval(100);
    connect(VSTIdleTimer, &QTimer::timeout, this, &TVstEffectsPanel::VSTIdleTimerTimer);
    VSTIdleTimer->start();
    SelectVSTBus(0);
}

TVstEffectsPanel::~TVstEffectsPanel() = default;

void TVstEffectsPanel::BuildControls() {
    auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        return b;
    };
    btnBusChain = button("btnBusChain", "Main", "The effect chain shown");
    btnPreProc = button("btnPreProc", "Both", "Where the Main X chain is used");
    cbBypassAllEffects = new QCheckBox("Bypass all", this);
    cbBypassAllEffects->setObjectName("cbBypassAllEffects");
    cklVSTEffects = new QListWidget(this);
    cklVSTEffects->setObjectName("cklVSTEffects");
    cklVSTEffects->setToolTip(kListHint);
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // miss the clicks on an empty list.
    cklVSTEffects->viewport()->installEventFilter(this);
    // Room for four text lines plus a small margin.
    cklVSTEffects->setMinimumHeight(4 * cklVSTEffects->fontMetrics().height() + Scaled(8));
    btnAddEffect = button("btnAddEffect", "Add Fx", "Add a VST effect to the chain");
    btnDropEffect = button("btnDropEffect", "Drop effect", "Remove the selected effect");
    btnDropALLEffects = button("btnDropALLEffects", "Drop all", "Remove every effect of the chain");
    btnVSTEffUp = button("btnVSTEffUp", "Up", "Move the selected effect up");
    btnVSTEffDn = button("btnVSTEffDn", "Down", "Move the selected effect down");
    btnVSTBus = button("btnVSTBus", "Assign Bus", "The selected tracks play through this bus");
    btnVSTSetAsDefault = button("btnVSTSetAsDefault", " Set default",
                                "Store the chains as defaults for songs without arrangement");
    btnVSTEffUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnVSTEffDn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));

    // The chain and its switches on top, the commands in one row, the chain's lines below.
    auto* top = new QHBoxLayout;
    top->addWidget(btnBusChain);
    top->addWidget(btnPreProc);
    top->addWidget(cbBypassAllEffects);
    top->addStretch();
    top->addWidget(btnVSTBus);
    top->addWidget(btnVSTSetAsDefault);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b :
         {btnAddEffect, btnDropEffect, btnDropALLEffects, btnVSTEffUp, btnVSTEffDn})
        commands->addWidget(b);
    commands->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(commands);
    column->addWidget(cklVSTEffects, 1);

    connect(btnAddEffect, &QPushButton::clicked, this, &TVstEffectsPanel::btnAddEffectClick);
    connect(btnDropEffect, &QPushButton::clicked, this, &TVstEffectsPanel::btnDropEffectClick);
    connect(btnDropALLEffects, &QPushButton::clicked, this,
            &TVstEffectsPanel::btnDropALLEffectsClick);
    connect(btnVSTEffUp, &QPushButton::clicked, this, &TVstEffectsPanel::btnVSTEffUpClick);
    connect(btnVSTEffDn, &QPushButton::clicked, this, &TVstEffectsPanel::btnVSTEffDnClick);
    connect(btnVSTBus, &QPushButton::clicked, this, &TVstEffectsPanel::btnVSTBusClick);
    // clicked comes from the user and not from setChecked, so code that changes the box has to
    // call the handler itself if it wants the effects of a click.
    connect(cbBypassAllEffects, &QCheckBox::clicked, this,
            [this] { cbBypassAllEffectsClick(true); });
    // itemChanged also fires when code alters an item's text, flags or check state;
    // settingControls_ tells those changes from the user's.
    connect(cklVSTEffects, &QListWidget::itemChanged, this,
            &TVstEffectsPanel::cklVSTEffectsClickCheck);
    connect(cklVSTEffects, &QListWidget::itemClicked, this, [this] { cklVSTEffectsClick(); });
    connect(cklVSTEffects, &QListWidget::currentRowChanged, this, [this] { EnableUpDown(); });
}

void TVstEffectsPanel::BuildMenus() {
    pmVSTBus = new QMenu(this);
    pmVSTBus->setObjectName("pmVSTBus");
    // The group is exclusive by default, so one ticked action stands for the shown bus;
    // mAnyVSTBus(nullptr) relies on that.
    auto* group = new QActionGroup(pmVSTBus);
    for (int bus = kMainExBus; bus <= kLastBus; ++bus) {
        QAction* item = pmVSTBus->addAction(bus < 0    ? "Main X"
                                            : bus == 0 ? "Main"
                                                       : BusCaption(bus));
        item->setData(bus);
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { mAnyVSTBus(item); });
    }
    btnBusChain->setMenu(pmVSTBus);

    pmUseMode = new QMenu(this);
    pmUseMode->setObjectName("pmUseMode");
    // The number is the use mode handed to UseModeClick and also the index into its captions, so
    // it does not follow the menu order.
    const std::pair<const char*, int> modes[] = {
        {"Use when playing to speakers", 1}, {"Use when playing to file", 2}, {"Use for both", 0}};
    for (const auto& [text, tag] : modes) {
        QAction* item = pmUseMode->addAction(text);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] { UseModeClick(tag); });
    }
    btnPreProc->setMenu(pmUseMode);

    pmSaveDefault = new QMenu(this);
    pmSaveDefault->setObjectName("pmSaveDefault");
    const char* saves[] = {"Save All", "Save Main", "Save Main Extended", "Save all Aux buses",
                           "Save current Aux bus"};
    // The position in saves is the choice number SaveFxDefaultClick switches on; reordering the
    // texts alone would save the wrong chains.
    for (int which = 0; which < 5; ++which) {
        QAction* item = pmSaveDefault->addAction(saves[which]);
        connect(item, &QAction::triggered, this, [this, which] { SaveFxDefaultClick(which); });
        if (which == 4) SaveCurrAuxBus = item;
    }
    SaveCurrAuxBus->setObjectName("SaveCurrAuxBus");
    pmSaveDefault->addSeparator();
    QAction* erase = pmSaveDefault->addAction("Erase all");
    erase->setObjectName("EraseAllDefVSTFx");
    connect(erase, &QAction::triggered, this, &TVstEffectsPanel::EraseAllDefVSTFx);
    btnVSTSetAsDefault->setMenu(pmSaveDefault);
}

// The registry belongs to the Setup form, so the result is null while that form does not exist and
// callers have to check it.
TPluginRegistry* TVstEffectsPanel::Registry() const {
    TSetupForm1* form = main_.Windows.Get<TSetupForm1>();
    return form ? &form->VstRegistry() : nullptr;
}

std::string TVstEffectsPanel::ShownName(const TVSTPlugin& fx) const {
    return GetEffectName(&fx, true);
}

bool TVstEffectsPanel::Bypassed() const {
    return cbBypassAllEffects->isChecked();
}

void TVstEffectsPanel::MarkChanged() {
    if (ws_.Doc.HasArrangement) main_.ArrHasChanged(true);
}

// Settings and live values are filled before newVSTEffects is raised, so that whoever reacts to
// the flag finds the finished state. The bypass state is copied from the check box, which must
// therefore be right before this call.
void TVstEffectsPanel::NewEffects() {
    chains_.StoreInto(ws_.Settings, [](const TVSTPlugin& fx) { return GetEffectName(&fx, false); });
    ws_.Settings.BypassAll = Bypassed();
    engine::LiveValues().BypassAll = Bypassed();
    PublishVstEffectChains(ws_);
    engine::LiveValues().newVSTEffects = true;
}

// Searches the shown chain only; a plug-in in another chain changes nothing here and gets its text
// when that chain's list is rebuilt.
void TVstEffectsPanel::ChainLineChanged(const TVSTPlugin& fx, const std::string& line) {
    const auto& chain = chains_.At(VstBusChain);
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i] == &fx)
            if (QListWidgetItem* item = cklVSTEffects->item(int(i))) {
                // setText emits itemChanged, which would otherwise be taken for a tick by the
                // user.
                settingControls_ = true;
                item->setText(QString::fromStdString(line));
                settingControls_ = false;
            }
}

// --- Showing a chain -----------------------------------------------------------------------

void TVstEffectsPanel::mAnyVSTBus(QAction* item) {
    // Without an action the ticked one is used again, which serves as a refresh after the chains
    // changed behind the list.
    if (!item) {
        for (QAction* a : pmVSTBus->actions())
            if (a->isChecked()) item = a;
        if (!item) return;
    }
    const int bus = item->data().toInt();
    btnBusChain->setText(BusCaption(bus));
    VstBusChain = bus;
    // The use mode concerns the Main X chain alone.
    btnPreProc->setEnabled(bus == kMainExBus);
    RebuildList();
    // Matches SaveFxDefaultClick, which refuses choice 4 for Main and Main X.
    SaveCurrAuxBus->setEnabled(bus > 0);
}

// setChecked does not emit triggered, so mAnyVSTBus is called directly. A bus number without a
// menu action leaves the display as it is.
void TVstEffectsPanel::SelectVSTBus(int bus) {
    for (QAction* a : pmVSTBus->actions())
        if (a->data().toInt() == bus) {
            a->setChecked(true);
            mAnyVSTBus(a);
            return;
        }
}

void TVstEffectsPanel::RebuildList() {
    settingControls_ = true;
    cklVSTEffects->clear();
    // The chain is checked before its pointers are followed for names and programs.
    CheckVSTEffectsBusStatus(VstBusChain);
    for (TVSTPlugin* fx : chains_.At(VstBusChain)) {
        const std::string name = ShownName(*fx);
        if (!name.empty()) AddListLine(fx, name);
    }
    settingControls_ = false;
    EnableUpDown();
}

void TVstEffectsPanel::AddListLine(TVSTPlugin* fx, const std::string& name) {
    const std::string program = fx ? fx->GetProgramName() : "UNK";
    auto* item = new QListWidgetItem(QString::fromStdString(name + " (" + program + ")"));
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    // Under bypass the line lacks the enabled flag, which SwapSelected and cklVSTEffectsClickCheck
    // test before they change anything.
    if (!Bypassed()) flags |= Qt::ItemIsEnabled;
    item->setFlags(flags);
    item->setCheckState(fx && fx->chk ? Qt::Checked : Qt::Unchecked);
    cklVSTEffects->addItem(item);
    // Each added line becomes the current one, so after a rebuild the last effect of the chain is
    // selected.
    cklVSTEffects->setCurrentItem(item);
}

// Of three lines, row 0 can only go down, row 2 only up and row 1 both ways; with no current row
// (-1) or a single line both buttons are off.
void TVstEffectsPanel::EnableUpDown() {
    const int row = cklVSTEffects->currentRow();
    btnVSTEffUp->setEnabled(row > 0);
    btnVSTEffDn->setEnabled(row >= 0 && row < cklVSTEffects->count() - 1);
}

// --- Opening and adding ----------------------------------------------------------------------

TVSTPlugin* TVstEffectsPanel::GetVSTEffect(const std::string& filename, int xpos, int ypos,
                                           int progNum) {
    TPluginRegistry* registry = Registry();
    if (!registry) return nullptr;
    bool opened = false;
    TVSTPlugin* fx = OpenChainEffect(*registry, filename, ws_.Options.SamplesPerSec, opened);
    // Position and program are applied only when this call opened the plug-in; for one that was
    // open already the caller has to see to its editor.
    if (fx && opened) CreateVSTEditor(fx, xpos, ypos, progNum);
    return fx;
}

// Makes the editor if there is none and selects the program in either case. A window that already
// existed is not moved.
void TVstEffectsPanel::CreateVSTEditor(TVSTPlugin* fx, int xpos, int ypos, int progNum) {
    if (!fx || !fx->PVSTEffect) return;
    const bool existed = TVSTEWindow::Of(*fx) != nullptr;
    TVSTEWindow& window = EditorWindowFor(main_, *fx);
    // Both coordinates at -1 mean no stored place, so the window stays where it was created. With
    // only one at -1, such as -1 and 200, x falls back to 5 scaled pixels and y stays 200 if the
    // window fits.
    if (!existed && (xpos != -1 || ypos != -1)) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        // QRect::right() and bottom() name the last pixel inside the area, so 1 is added to get
        // the edge.
        window.move(EditorCoordinate(xpos, window.width(), area.right() + 1),
                    EditorCoordinate(ypos, window.height(), area.bottom() + 1));
    }
    window.SelectProg(progNum);
}

// Copies the plug-in's fields into its editor's controls; without an editor it does nothing.
void TVstEffectsPanel::ApplyToEditor(TVSTPlugin& fx) {
    TVSTEWindow* window = TVSTEWindow::Of(fx);
    if (!window) return;
    if (fx.xpos >= 0 && fx.ypos >= 0) window->move(fx.xpos, fx.ypos);
    window->cbActive->setChecked(fx.chk);
    window->cbActive->setEnabled(!Bypassed());
    // Replace mode shows only when it is both wished for and supported by the plug-in; otherwise
    // the editor shows mix.
    window->rbReplace->setChecked(fx.replace && fx.CanReplacing);
    window->rbMix->setChecked(!(fx.replace && fx.CanReplacing));
    window->lblMix->setText(QString("%1%").arg(fx.MixVal));
    // The mix buttons follow the radio button, so they are set after it.
    window->btnMixUp->setEnabled(window->rbMix->isChecked());
    window->btnMixDown->setEnabled(window->rbMix->isChecked());
}

// Appends a plug-in to a chain and brings its fields, list line and editor in step. A null
// plug-in, an invalid bus or a moment when NotAllowedNow objects leaves everything unchanged.
void TVstEffectsPanel::AddVSTEffect(int bus, const std::string& name, TVSTPlugin* fx,
                                    bool replacemode, bool checked, int progNum, int x, int y,
                                    bool addToCheckList, bool isVisible, int mixVal) {
    if (!fx || !TEffectChainSet::ValidBus(bus) || rack_.NotAllowedNow("Cannot add effects now!"))
        return;
    fx->inUse = true;
    // The bus is shown before the append: its rebuild lists the old chain and AddListLine then
    // adds the new line. After the append the rebuild would list the effect too, and it would
    // appear twice.
    if (addToCheckList) SelectVSTBus(bus);
    // The same object can stand in one chain only once; a second copy needs an instance of its
    // own, as btnAddEffectClick arranges.
    if (chains_.Contains(bus, fx)) return;
    // The size before the append is the index the new effect gets: in a chain of two it becomes
    // number 2.
    const int index = int(chains_.At(bus).size());
    if (fx->FnumPrograms <= 0) progNum = 0;
    fx->SetProgram(progNum);
    chains_.Append(bus, fx);
    fx->Bus = static_cast<int16_t>(bus);
    fx->chk = checked;
    fx->replace = replacemode && fx->CanReplacing;
    fx->xpos = static_cast<int16_t>(x);
    fx->ypos = static_cast<int16_t>(y);
    fx->MixVal = static_cast<int16_t>(mixVal);
    if (addToCheckList) {
        settingControls_ = true;
        AddListLine(fx, name);
        settingControls_ = false;
        EnableUpDown();
    }
    // Runs after the fields above are set, since ApplyToEditor reads place, switches and mix from
    // them.
    if (TVSTEWindow* window = TVSTEWindow::Of(*fx)) {
        window->SelectProg(progNum);
        window->ReadSavedProgsFile(progNum);
        ApplyToEditor(*fx);
    }
    if (isVisible) ShowVSTEditor(bus, index);
    // Stores the chains without raising newVSTEffects, so a caller adding several effects can
    // finish with a single NewEffects.
    chains_.StoreInto(ws_.Settings, [](const TVSTPlugin& p) { return GetEffectName(&p, false); });
    MarkChanged();
}

void TVstEffectsPanel::ShowVSTEditor(int bus, int index) {
    // The bus is tested before At uses it. An index of -1, which the list gives when no row is
    // current, ends here too.
    if (!TEffectChainSet::ValidBus(bus) || index < 0 || size_t(index) >= chains_.At(bus).size())
        return;
    TVSTPlugin* fx = chains_.At(bus)[size_t(index)];
    if (!isVstOk(fx)) {
        btnDropEffectClick();
        MessageDlg("The VST effect does not exist!", DlgType::Error, mbOK);
        return;
    }
    const bool existed = TVSTEWindow::Of(*fx) != nullptr;
    // A missing editor is rebuilt from the place and program the plug-in holds.
    if (!existed) CreateVSTEditor(fx, fx->xpos, fx->ypos, fx->GetProgram());
    TVSTEWindow& window = EditorWindowFor(main_, *fx);
    window.show();
    window.raise();
}

void TVstEffectsPanel::btnAddEffectClick() {
    TPluginRegistry* registry = Registry();
    if (!registry) return;
    // The chooser is made at the first use and kept for later ones, with the main window as
    // parent.
    if (!chooser_) chooser_ = new TfVSTEffects(*registry, Common().IniFileName, &main_);
    bool manage = false;
    // With nothing registered the chooser is skipped, and OK leads straight to the Setup page.
    if (registry->NumVSTeffs() == 0) {
        manage = MessageDlg("You have no VST effects in the Setup list yet! You need to add some "
                            "at first.",
                            DlgType::Information, mbOK | mbCancel) == mrOk;
        if (!manage) return;
    } else {
        // Three results matter: mrYesToAll loads the default chains, mrOk adds the chosen effect
        // and mrYes opens the Setup page. Others change nothing.
        const int result = chooser_->exec();
        if (result == mrYesToAll) {
            ReadVSTDefaults(true);
            NewEffects();
        } else if (result == mrOk) {
            std::string name;
            TVSTPlugin* fx = registry->GetEffectNameInstance(chooser_->VSTEix, VstBusChain, name);
            // The registry's instance already stands in this chain, so another is fetched by file
            // name; its own name is read again for the list line.
            if (fx && chains_.Contains(VstBusChain, fx)) {
                fx = GetVSTEffect(fx->FVSTFileName, -1, -1, 0);
                if (fx) name = ShownName(*fx);
            }
            // Covers a plug-in that came without an editor. A null plug-in passes on to
            // AddVSTEffect, which refuses it.
            if (fx && !TVSTEWindow::Of(*fx)) CreateVSTEditor(fx, -1, -1, 0);
            AddVSTEffect(VstBusChain, name, fx, true, true, 0, -1, -1, true, true, 50);
            NewEffects();
        }
        manage = result == mrYes;
    }
    if (!manage) return;
    TSetupForm1* form = main_.Windows.Get<TSetupForm1>();
    if (!form) return;
    // The effects page is chosen before the form is shown.
    form->PageControl1->setCurrentWidget(form->VSTEffs);
    ShowSetupForm(main_);
}

// --- Dropping and ordering -------------------------------------------------------------------

void TVstEffectsPanel::HideEditor(TVSTPlugin& fx) {
    if (TVSTEWindow* window = TVSTEWindow::Of(fx)) window->hide();
}

void TVstEffectsPanel::btnDropEffectClick() {
    if (rack_.NotAllowedNow("Cannot drop effect now!")) return;
    const int row = cklVSTEffects->currentRow();
    if (chains_.At(VstBusChain).empty() || row < 0) return;
    settingControls_ = true;
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete cklVSTEffects->takeItem(row);
    settingControls_ = false;
    // The editor is hidden only when the plug-in is no longer marked in use after the removal.
    if (TVSTPlugin* fx = chains_.RemoveAt(VstBusChain, row); fx && !fx->inUse) HideEditor(*fx);
    // count() is already the reduced one: dropping row 2 of three selects min(2, 1) = 1, and
    // dropping row 0 selects the effect that moved up.
    if (cklVSTEffects->count() > 0)
        cklVSTEffects->setCurrentRow(std::min(row, cklVSTEffects->count() - 1));
    EnableUpDown();
    NewEffects();
    MarkChanged();
}

// Empties the shown chain only, taking its first entry until none is left; effects in other chains
// stay.
void TVstEffectsPanel::btnDropALLEffectsClick() {
    if (rack_.NotAllowedNow("Cannot drop effects now!")) return;
    settingControls_ = true;
    while (!chains_.At(VstBusChain).empty())
        if (TVSTPlugin* fx = chains_.RemoveAt(VstBusChain, 0); fx && !fx->inUse) HideEditor(*fx);
    cklVSTEffects->clear();
    settingControls_ = false;
    cklVSTEffects->setCurrentRow(-1);
    EnableUpDown();
    NewEffects();
    MarkChanged();
}

void TVstEffectsPanel::SwapSelected(int step) {
    // The chain is swapped first, and a refusal ends the command before the list moves, so both
    // keep the same order. With no current row item() gives null, and a bypassed line is not
    // enabled; both end here.
    const int row = cklVSTEffects->currentRow();
    const int other = row + step;
    QListWidgetItem* item = cklVSTEffects->item(row);
    if (!item || !(item->flags() & Qt::ItemIsEnabled) || !chains_.Swap(VstBusChain, row, other))
        return;
    settingControls_ = true;
    // Works for neighbours both ways. Moving row 1 down takes it out, so old row 2 slides to 1,
    // and the insertion at 2 lands behind it.
    QListWidgetItem* moved = cklVSTEffects->takeItem(row);
    cklVSTEffects->insertItem(other, moved);
    cklVSTEffects->setCurrentRow(other);
    settingControls_ = false;
    EnableUpDown();
    NewEffects();
    MarkChanged();
}

void TVstEffectsPanel::btnVSTEffUpClick() {
    if (!rack_.NotAllowedNow("Cannot re-arrange effect now!")) SwapSelected(-1);
}

void TVstEffectsPanel::btnVSTEffDnClick() {
    if (!rack_.NotAllowedNow("Cannot re-arrange effects now!")) SwapSelected(1);
}

// --- The check list --------------------------------------------------------------------------

void TVstEffectsPanel::cklVSTEffectsClick() {
    // A click on a check box arrives first as itemChanged and then as itemClicked. The flag
    // swallows that second signal, so ticking an effect does not also open its editor.
    if (checkChanged_) {
        checkChanged_ = false;
        return;
    }
    ShowVSTEditor(VstBusChain, cklVSTEffects->currentRow());
    EnableUpDown();
}

void TVstEffectsPanel::cklVSTEffectsClickCheck(QListWidgetItem* item) {
    // Ignores changes made by code, including the correction further down, which would otherwise
    // call this handler again.
    if (settingControls_ || !item) return;
    const int row = cklVSTEffects->row(item);
    const auto& chain = chains_.At(VstBusChain);
    TVSTPlugin* fx = row >= 0 && size_t(row) < chain.size() ? chain[size_t(row)] : nullptr;
    const bool on = item->checkState() == Qt::Checked;
    if (!fx || !(item->flags() & Qt::ItemIsEnabled) ||
        rack_.NotAllowedNow("Cannot change effect state now!")) {
        // The refused change goes back.
        settingControls_ = true;
        item->setCheckState(fx && fx->chk ? Qt::Checked : Qt::Unchecked);
        settingControls_ = false;
        return;
    }
    // Set only for an accepted change.
    checkChanged_ = true;
    MarkChanged();
    fx->chk = on;
    // The editor's own switch follows the list, and switching the effect off also hides an open
    // editor.
    if (TVSTEWindow* window = TVSTEWindow::Of(*fx)) {
        window->cbActive->setChecked(on);
        if (!on && window->isVisible()) window->hide();
    }
    EnableUpDown();
    NewEffects();
}

// Applies the check box state to the shown list, the engines and the shown chain's editors. Lines
// of other chains get their flag from AddListLine when they are next shown.
void TVstEffectsPanel::cbBypassAllEffectsClick(bool byUser) {
    const bool bypass = Bypassed();
    // setFlags emits itemChanged for each line, which must not count as a tick.
    settingControls_ = true;
    for (int i = 0; i < cklVSTEffects->count(); ++i) {
        QListWidgetItem* item = cklVSTEffects->item(i);
        item->setFlags(bypass ? item->flags() & ~Qt::ItemIsEnabled
                              : item->flags() | Qt::ItemIsEnabled);
    }
    settingControls_ = false;
    NewEffects();
    for (TVSTPlugin* fx : chains_.At(VstBusChain))
        if (TVSTEWindow* window = TVSTEWindow::Of(*fx)) window->cbActive->setEnabled(!bypass);
    if (byUser) MarkChanged();
}

void TVstEffectsPanel::btnVSTBusClick() {
    if (rack_.NotAllowedNow("Cannot change bus assignment now!")) return;
    // Main X is no bus of its own: its tracks play through Main.
    const int bus = std::max(VstBusChain, 0);
    SongGlobals& song = Song();
    // Tracks count from 1, and the second test keeps the index inside TrackInfo should NumTracks
    // be larger.
    for (int t = 1; t <= song.NumTracks && size_t(t) < song.TrackInfo.size(); ++t) {
        const TrackInfoRec& track = song.TrackInfo[size_t(t)];
        // The bus is kept per MIDI channel, not per track: a selected track on channel 5 also
        // moves the unselected tracks on that channel. Tracks with a channel outside 0 to 63 are
        // passed over.
        if (track.Selected && track.MidiChnl >= 0 && track.MidiChnl < 64)
            ws_.Doc.MidiChnlToVSTBus[size_t(track.MidiChnl)] = bus;
    }
    // Repaints the track list after the assignment.
    main_.TrackInfoGrid->viewport()->update();
    MarkChanged();
    NewEffects();
}

void TVstEffectsPanel::UseModeClick(int tag) {
    static const char* captions[] = {"Both", "Spkrs", "File"};
    // The tag indexes captions, so anything outside 0 to 2 is refused before use.
    if (tag < 0 || tag > 2) return;
    btnPreProc->setText(captions[tag]);
    ws_.Settings.PreProcUseMode = tag;
    // The chains themselves did not change, so they are published without being stored again.
    PublishVstEffectChains(ws_);
    engine::LiveValues().newVSTEffects = true;
    MarkChanged();
}

// An empty list has no item to emit itemClicked, so the left button's release is caught here to
// explain what to do. Returning true consumes that event; others go on to the base class.
bool TVstEffectsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cklVSTEffects->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        cklVSTEffects->count() == 0) {
        MessageDlg("You need to insert some effects at first. Use the \"Add Effects..\" button.",
                   DlgType::Information, mbOK);
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

// --- Chain upkeep ----------------------------------------------------------------------------

void TVstEffectsPanel::CheckVSTEffectsBusStatus(int bus) {
    // Objects are freed only while no engine may be using them.
    if (main_.RenderRunning() || ws_.Live) {
        // While a render or live play runs, only pointers no longer found in VSTPlugins() are
        // taken out. They are compared and not followed, as their objects may be gone. A negative
        // bus, Main X included, goes over all chains.
        for (int b = kMainExBus; b <= kLastBus; ++b)
            if (bus < 0 || b == bus)
                std::erase_if(chains_.At(b), [](const TVSTPlugin* p) {
                    for (size_t i = 0; i < VSTPlugins().Count(); ++i)
                        if (VSTPlugins().At(i) == p) return false;
                    return true;
                });
        return;
    }
    chains_.CheckVSTEffectsBusStatus(bus);
}

void TVstEffectsPanel::ClearVSTUsage() {
    chains_.ClearVSTUsage();
}

// Unlike the drop commands this does not call NewEffects, so the chains stored in the settings are
// not overwritten with empty ones before SongOpened reads them.
void TVstEffectsPanel::ClearAllBuses() {
    chains_.ClearAll();
    cklVSTEffects->clear();
    SelectVSTBus(0);
}

void TVstEffectsPanel::DropEffectFromAllBuses(TVSTPlugin* fx) {
    // The shown bus is passed along, and a true result sends the display back to Main. NewEffects
    // follows in either case.
    if (chains_.DropEffectFromAllBuses(fx, VstBusChain)) SelectVSTBus(0);
    NewEffects();
}

// Counts only plug-ins that are in use and have an editor, since unsaved programs are known to the
// editor window.
bool TVstEffectsPanel::VSTHasChanged() const {
    for (size_t i = 0; i < VSTPlugins().Count(); ++i) {
        const TVSTPlugin* p = VSTPlugins().At(i);
        if (!p || !p->inUse) continue;
        if (const TVSTEWindow* window = TVSTEWindow::Of(*p); window && window->HasUnsavedProgs())
            return true;
    }
    return false;
}

// Raises the visible editors in the order of VSTPlugins(), so the last one ends on top.
void TVstEffectsPanel::BringVSTEditorsFront() {
    for (size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (TVSTPlugin* p = VSTPlugins().At(i); p && p->inUse)
            if (TVSTEWindow* window = TVSTEWindow::Of(*p); window && window->isVisible())
                window->raise();
}

void TVstEffectsPanel::VSTIdleTimerTimer() {
    // Stopped during the work, so a slow EditIdle cannot bring on the next tick; the new interval
    // starts after the last call.
    VSTIdleTimer->stop();
    if (!ws_.Program.Terminating) {
        for (int bus = kMainExBus; bus <= kLastBus; ++bus)
            for (TVSTPlugin* fx : chains_.At(bus))
                if (isVstOk(fx)) fx->EditIdle();
        SongGlobals& song = Song();
        // Instruments sit on the tracks and not in the chains, so they get their idle calls
        // separately.
        for (int t = 1; t <= song.NumMidiTracks && size_t(t) < song.TrackInfo.size(); ++t)
            if (TVSTPlugin* vsti = song.TrackInfo[size_t(t)].VSTInstrument) vsti->EditIdle();
    }
    VSTIdleTimer->start();
}

// --- The song's chains -----------------------------------------------------------------------

bool TVstEffectsPanel::RecreateEffect(const EffectEntry& entry) {
    if (entry.FileName.empty()) return false;
    // The object of the stored instance when it is open and free, else a new one that takes
    // the stored number, so that the render and the chains find it by library and instance.
    TVSTPlugin* fx = FindOpenEffect(entry);
    // An object already in use cannot serve a second entry, or two stored instances would share
    // one plug-in.
    if (!fx || fx->inUse) {
        fx = GetVSTEffect(entry.FileName, entry.Left, entry.Top, entry.Program);
        if (!fx) return false;
        // The stored number is taken only if no open effect has it already for this library. The
        // search uses the opened file's name, which may differ from the stored path.
        EffectEntry numbered = entry;
        numbered.FileName = fx->FVSTFileName;
        if (!FindOpenEffect(numbered)) fx->Instance = static_cast<uint16_t>(entry.Instance);
    }
    // Marked at once, so that the next entry for the same library does not pick this object again.
    fx->inUse = true;
    if (fx->FnumPrograms > 0) fx->SetProgram(entry.Program);
    CreateVSTEditor(fx, entry.Left, entry.Top, entry.Program);
    // The key is the entry as stored, not the path found, because SongOpened looks the objects up
    // by the stored entries.
    recreated_[{entry.FileName, entry.Instance}] = fx;
    return true;
}

void TVstEffectsPanel::SongOpened() {
    chains_.LoadFrom(ws_.Settings, [this](const EffectEntry& e) {
        // Objects re-created for this song come first; other entries are looked up among the open
        // effects.
        const auto it = recreated_.find({e.FileName, e.Instance});
        return it != recreated_.end() ? it->second : FindOpenEffect(e);
    });
    // The pointers serve one opening only; kept longer, they could name plug-ins freed since.
    recreated_.clear();
    for (int bus = kMainExBus; bus <= kLastBus; ++bus)
        for (TVSTPlugin* fx : chains_.At(bus)) {
            fx->Bus = static_cast<int16_t>(bus);
            ApplyToEditor(*fx);
        }
    settingControls_ = true;
    cbBypassAllEffects->setChecked(ws_.Settings.BypassAll);
    settingControls_ = false;
    static const char* captions[] = {"Both", "Spkrs", "File"};
    // The clamp keeps a stored mode within captions: 7 would show "File". The setting itself is
    // not altered.
    btnPreProc->setText(captions[std::clamp(ws_.Settings.PreProcUseMode, 0, 2)]);
    mAnyVSTBus(nullptr);
    // Comes after the check box is restored, because NewEffects copies the box into the settings
    // and would otherwise overwrite the song's bypass state with the previous one.
    NewEffects();
}

TVstEffectsPanel* EffectsPanelOf(TMainForm& main) {
    TSynthForm* rack = main.Windows.Get<TSynthForm>();
    return rack ? rack->findChild<TVstEffectsPanel*>() : nullptr;
}

} // namespace tv
