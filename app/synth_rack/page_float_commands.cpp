#include "app/synth_rack/page_float_commands.h"

#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/synth_rack/synth_page_change.h"
#include "app/synth_rack/synth_page_forms.h"
#include "app/synth_rack/synth_pages.h"

#include <QPushButton>
#include <QTabWidget>

namespace tv {
namespace {

QPushButton* CornerButton(QTabWidget* pages, const char* name) {
    auto* button = new QPushButton("Show tab in separate window", pages);
    button->setObjectName(name);
    button->setToolTip("Show the current page in a window of its own");
    button->setFocusPolicy(Qt::TabFocus);
    pages->setCornerWidget(button, Qt::TopRightCorner);
    return button;
}

} // namespace

MainPageFloatHooks& MainPageFloats() {
    static MainPageFloatHooks hooks;
    return hooks;
}

void btnShowtabWindowClick(TMainForm& main) {
    QTabWidget* pages = SynthPageControlOf(main);
    if (!pages) return;
    const int floating = pages->currentIndex();
    for (int page = kSynthRackPage; page <= kVuMetersPage; ++page)
        if (page != floating && pages->isTabVisible(page)) {
            pages->setCurrentIndex(page);
            break;
        }
    if (floating <= kVuMetersPage)
        if (const SynthPageForm* form = SynthPageFormOf(main, floating)) form->Float();
    SynthPageControlChange(main, true);
}

void btnShowFloatingClick(TMainForm& main) {
    MainPageFloatHooks& hooks = MainPageFloats();
    switch (main.PageControl1->currentIndex()) {
    case kFilesPage:
        hooks.FloatPlayList();
        break;
    case kEventsPage:
        hooks.FloatEventList();
        break;
    case kPianoRollPage:
        hooks.PauseFollow(true);
        hooks.FloatPianoRoll();
        hooks.PauseFollow(false);
        break;
    case kCopyPage:
        hooks.FloatCopyWindow();
        break;
    default:
        break;
    }
    PageControl1Change(main);
}

void InstallPageFloatCommands(TMainForm& main) {
    if (QTabWidget* pages = SynthPageControlOf(main)) {
        QPushButton* button = CornerButton(pages, "btnShowtabWindow");
        QObject::connect(button, &QPushButton::clicked, &main,
                         [&main] { btnShowtabWindowClick(main); });
    }
    QPushButton* button = CornerButton(main.PageControl1, "btnShowFloating");
    QObject::connect(button, &QPushButton::clicked, &main, [&main] { btnShowFloatingClick(main); });
}

} // namespace tv
