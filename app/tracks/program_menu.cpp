/*
 * Fills one shared menu for whichever track's button was clicked and applies the entry that is
 * chosen. Wire connects a button to PopupFor, which has pmProgramsPopup rebuild the entries before
 * the menu opens; a choice then arrives in TimeProgMenuClick. The entry travels as a tag, but the
 * track does not: it is read back as the grid's focused track, so the popup has to move the grid
 * row first.
 */
#include "app/tracks/program_menu.h"

#include "app/main_window.h"
#include "banks/selection.h"
#include "banks/sound_assignment.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "player/program_menu_items.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <exception>

namespace tv {
namespace {

constexpr int kFixedItems = 2; // the column header line and a separator
// Tags start above 0 because an action without data reads as 0, which must not pass for an entry.
constexpr int kFirstEntryTag = 100;

TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

} // namespace

ProgramMenu::ProgramMenu(TMainForm& form) : QObject(&form), form_(form) {
    setObjectName("ProgramMenu");
    pmPrograms = new QMenu(&form);
    pmPrograms->setObjectName("pmPrograms");
    QAction* header =
        pmPrograms->addAction("Tick   Bar.Bt: Bnk:Prg-Program => Sound file / Preset");
    header->setEnabled(false);
    pmPrograms->addSeparator();
}

void ProgramMenu::pmProgramsPopup(int track) {
    if (track < 1 || track > Song().NumTracks) return;
    form_.SetTracksInfoGridRow(track);
    const QList<QAction*> items = pmPrograms->actions();
    // The list is a copy, so deleting actions does not disturb the loop; a deleted QAction also
    // leaves its menu.
    for (qsizetype i = kFixedItems; i < items.size(); ++i)
        delete items[i];
    // Groups are children of the menu and would pile up with each opening if the old one stayed.
    qDeleteAll(pmPrograms->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    ProgramMenuList list;
    try {
        list = ListProgramChanges(track, form_.Ws.Options.ChannelNumbers);
    } catch (const std::exception& e) {
        // The menu keeps what it has; the track's list is shown in the event list anyway.
        ods("pmProgramsPopup: %s", e.what());
        return;
    }
    if (list.LeftOut > 0)
        MessageDlg(TooManyProgramChangesText(list.Count), DlgType::Information, mbOK);
    auto* group = new QActionGroup(pmPrograms);
    group->setExclusive(true);
    for (size_t j = 0; j < list.Captions.size(); ++j) {
        QAction* item = pmPrograms->addAction(QString::fromStdString(list.Captions[j]));
        item->setCheckable(true);
        item->setActionGroup(group);
        // Entry 0 gets tag 100, entry 7 gets 107; the click handler subtracts the same constant.
        const int tag = kFirstEntryTag + int(j);
        item->setData(tag);
        item->setChecked(int(j) == list.Checked);
        connect(item, &QAction::triggered, this, [this, tag] { TimeProgMenuClick(tag); });
    }
    if (list.LeftOut > 0)
        pmPrograms->addAction(QString::fromStdString(MoreProgramChangesText(list.LeftOut)));
}

void ProgramMenu::TimeProgMenuClick(int tag) {
    if (form_.RenderRunning() || tag < kFirstEntryTag) return;
    const int track = form_.GetFocusedTrack();
    if (track < 1 || track > Song().NumTracks) return;
    TrackInfoRec& ti = Track(track);
    const int entry = tag - kFirstEntryTag;
    // This is stored for VST tracks too; the sound lookup below is for SoundFont tracks whose
    // Progs reach that far.
    ti.currProg = uint16_t(entry);
    if (!ti.VSTInstrument && entry < int(ti.Progs.size())) {
        TProgsRec& p = ti.Progs[size_t(entry)];
        form_.Assignment.Show_Preset(track, entry);
        Views.MoveCursor(track, p.When);
        // A program without a resolved preset is looked up now, and the result stays in the
        // track's record for the next choice.
        if (!p.PPreset) {
            TSf2Riff* bank = p.Sf2;
            form_.Assignment.Find_Preset(track, bank, p.ArrPreset, p.ArrBank, true, ti.IgnoreBanks,
                                         p.PPreset, false);
            if (!p.PPreset) return;
        }
        // The instrument selection belongs to the preset selected before, so it is dropped when
        // the preset changes.
        if (p.PPreset != Selection().SelectedPreset) {
            Selection().SelectedPreset = p.PPreset;
            Selection().SelectedInstrument = nullptr;
        }
    }
    Views.SelectProgramEvent(track);
    // The group is exclusive, so checking this entry unchecks the former one; the closing "more"
    // line has no tag and never matches.
    for (QAction* item : pmPrograms->actions())
        if (item->data().toInt() == tag) item->setChecked(true);
}

void ProgramMenu::PopupFor(int track) {
    const QToolButton* button = form_.TrackInfoGrid->RowButtons(track).btnMidiProgs;
    if (!button) return;
    pmProgramsPopup(track);
    pmPrograms->popup(button->mapToGlobal(button->rect().bottomLeft()));
}

void ProgramMenu::Wire(int track) {
    QToolButton* button = form_.TrackInfoGrid->RowButtons(track).btnMidiProgs;
    // Both a grid rebuild and the creation hook can reach the same button; the property stops a
    // second connection, which would open the menu twice per click.
    if (!button || button->property("programMenu").toBool()) return;
    button->setProperty("programMenu", true);
    connect(button, &QToolButton::clicked, this, [this, track] { PopupFor(track); });
}

ProgramMenu& ProgramMenuOf(TMainForm& form) {
    if (auto* menu = form.findChild<ProgramMenu*>("ProgramMenu")) return *menu;
    return *new ProgramMenu(form);
}

void InstallProgramMenu(TMainForm& form) {
    // The hook below is global and may outlive the window, so it holds a guarded pointer and tests
    // it before use.
    QPointer<ProgramMenu> menu = &ProgramMenuOf(form);
    QObject::connect(form.TrackInfoGrid, &TrackList::rebuilt, menu, [menu] {
        for (int t = 1; t <= Song().NumTracks; ++t)
            menu->Wire(t);
    });
    // Buttons made for tracks added later are wired as they come.
    auto made = Hooks().Views.CreateTrackButtons;
    // The earlier hook runs first because it makes the button that Wire then looks up.
    Hooks().Views.CreateTrackButtons = [made, menu](int track) {
        made(track);
        if (menu) menu->Wire(track);
    };
}

} // namespace tv
