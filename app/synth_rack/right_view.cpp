/*
 * Moves one of three page forms into a panel beside the rack and back again. Each entry point
 * looks its widgets up afresh by object name and does no work when one is absent, so no widget
 * pointers are kept between calls. A click on the chooser and ChooseRight both end in
 * rgChooseRightClick, which sends home a form still on the right and then docks the chosen one, or
 * hides the strip for "Nothing". Only the path that starts with a click writes the choice to the
 * settings file.
 */
#include "app/synth_rack/right_view.h"

#include "app/main_window.h"
#include "app/startup/start_deferred.h"
#include "app/synth_rack/synth_page_change.h"
#include "app/synth_rack/synth_page_forms.h"
#include "app/synth_rack/synth_pages.h"
#include "core/common.h"
#include "platform/ini_file.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

namespace tv {
namespace {

// The right view's controls on the Synth Rack page.
struct RightParts {
    QScrollArea* Box = nullptr;
    QWidget* HideRight = nullptr;
    QWidget* PlugPlay2 = nullptr;
    QGroupBox* Chooser = nullptr;
    QButtonGroup* Items = nullptr;
    // PartsOf returns a partly filled struct when the page or a widget is absent, so callers test
    // this before they touch a member.
    bool Valid() const { return Box && HideRight && PlugPlay2 && Chooser && Items; }
};

RightParts PartsOf(TMainForm& main) {
    RightParts p;
    QWidget* page = SynthPage(main, kSynthRackPage);
    if (!page) return p;
    p.Box = page->findChild<QScrollArea*>("sboxTwoPanels");
    p.HideRight = page->findChild<QWidget*>("paHideRight");
    p.PlugPlay2 = page->findChild<QWidget*>("paPlugPlay2");
    p.Chooser = page->findChild<QGroupBox*>("rgChooseRight");
    p.Items = page->findChild<QButtonGroup*>("rgChooseRightItems");
    return p;
}

// -1 stands for kRightNothing and unknown ids, which have no page of their own.
int PageOfItem(int item) {
    switch (item) {
    case kRightTrackEdit:
        return kTrackEditPage;
    case kRightOtherOptions:
        return kOtherOptionsPage;
    case kRightVuMeters:
        return kVuMetersPage;
    default:
        return -1;
    }
}

// [Options] "View on right" of each item.
const char* SettingOfItem(int item) {
    switch (item) {
    case kRightTrackEdit:
        return "Track edit";
    case kRightOtherOptions:
        return "More options";
    case kRightVuMeters:
        return "VU meters";
    default:
        return "";
    }
}

void SaveChoice(int item) {
    // A settings file that cannot be written keeps its old choice; the view changes anyway.
    DirectIniFile ini(Common().IniFileName);
    // "Nothing" is stored as a missing key, not as an empty text.
    if (item == kRightNothing)
        ini.DeleteKey("Options", "View on right");
    else
        ini.WriteString("Options", "View on right", SettingOfItem(item));
}

// The form of another item still on the right goes home first.
void ClearRight(TMainForm& main, const RightParts& p) {
    // A form counts as shown on the right when its parent is PlugPlay2. A form that does not exist
    // or sits elsewhere is passed over, so a second call finds nothing to move.
    for (int item : {kRightTrackEdit, kRightOtherOptions, kRightVuMeters}) {
        const SynthPageForm* form = SynthPageFormOf(main, PageOfItem(item));
        if (form && form->Form->parentWidget() == p.PlugPlay2)
            DockIntoPage(SynthPage(main, PageOfItem(item)), form->Form);
    }
    p.Chooser->show();
}

int RackWidth(TMainForm& main) {
    const SynthPageForm* rack = SynthPageFormOf(main, kSynthRackPage);
    return rack ? rack->UsedWidth() : 0;
}

// The scroll box's horizontal range: the rack, the strip and the form on the right.
void SetScrollRange(const RightParts& p, int range) {
    if (QWidget* inside = p.Box->widget()) inside->setMinimumWidth(range);
}

// The item's form must exist: it is used here without a test, which rgChooseRightClick makes
// before the call.
void ShowOnRight(TMainForm& main, const RightParts& p, int item) {
    const int page = PageOfItem(item);
    const SynthPageForm* form = SynthPageFormOf(main, page);
    ClearRight(main, p);
    form->Form->hide();
    // setParent hides the widget, so the show() below is needed even if the form was visible
    // before.
    form->Form->setParent(p.PlugPlay2, Qt::Widget);
    // The cast holds only while the panel's layout is a QBoxLayout. Index 0 puts the form ahead of
    // the layout's other entries.
    static_cast<QBoxLayout*>(p.PlugPlay2->layout())->insertWidget(0, form->Form, 1);
    p.Chooser->hide();
    form->Form->show();
    SetPageTabVisible(SynthPage(main, page), false);
    // With a rack of 560, a form of 400 and a strip of 20 pixels, the contents are kept at least
    // 980 wide.
    SetScrollRange(p, RackWidth(main) + form->UsedWidth() + p.HideRight->sizeHint().width());
}

QToolButton* CloseButton(const RightParts& p) {
    return p.HideRight->findChild<QToolButton*>("btnCloseRight");
}

} // namespace

int RightItem(TMainForm& main) {
    RightParts p = PartsOf(main);
    // checkedId() is -1 when no button is checked; max turns that into 0, "Nothing".
    return p.Valid() ? std::max(0, p.Items->checkedId()) : 0;
}

void rgChooseRightClick(TMainForm& main, bool byUser) {
    RightParts p = PartsOf(main);
    if (!p.Valid()) return;
    const int item = std::max(0, p.Items->checkedId());
    if (item != kRightNothing && !SynthPageFormOf(main, PageOfItem(item))) {
        // Nothing can show there while that form does not exist.
        p.Items->button(kRightNothing)->setChecked(true);
        return;
    }
    // Stays off while a form is on the right; only the branch for "Nothing" turns it on again.
    SetShowTabEnabled(main, false);
    p.HideRight->show();
    if (item == kRightNothing) {
        ClearRight(main, p);
        SetShowTabEnabled(main, true);
        p.HideRight->hide();
        // A minimum of 0 lets the contents shrink again after a form has left.
        SetScrollRange(p, 0);
    } else {
        ShowOnRight(main, p, item);
    }
    if (byUser) SaveChoice(item);
    SynthPageControlChange(main, true);
}

void ChooseRight(TMainForm& main, int item) {
    RightParts p = PartsOf(main);
    if (!p.Valid() || !p.Items->button(item)) return;
    // setChecked does not raise idClicked, so the handler is called by hand.
    p.Items->button(item)->setChecked(true);
    rgChooseRightClick(main, false);
}

void btnCloseRightClick(TMainForm& main) {
    RightParts p = PartsOf(main);
    if (!p.Valid()) return;
    ClearRight(main, p);
    // ChooseRight does not save, so closing the view leaves the stored choice as it was.
    ChooseRight(main, kRightNothing);
}

void InstallRightView(TMainForm& main) {
    RightParts p = PartsOf(main);
    if (!p.Valid()) return;
    // A click is the user's choice; the program sets the item through ChooseRight.
    QObject::connect(p.Items, &QButtonGroup::idClicked, &main,
                     [&main](int) { rgChooseRightClick(main, true); });
    if (QToolButton* close = CloseButton(p))
        QObject::connect(close, &QToolButton::clicked, &main,
                         [&main] { btnCloseRightClick(main); });
    // The new hook refers to main, so the earlier one is kept and put back when main is destroyed;
    // otherwise the hook could reach a window that is gone.
    auto previous = DeferredStartHooks().ShowOnRight;
    DeferredStartHooks().ShowOnRight = [&main](int item) { ChooseRight(main, item); };
    QObject::connect(&main, &QObject::destroyed,
                     [previous] { DeferredStartHooks().ShowOnRight = previous; });
}

} // namespace tv
