#include "app/synth_rack/synth_pages.h"

#include "app/main_window.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// The page control a page belongs to.
QTabWidget* PagesOf(QWidget* page) {
    QWidget* stack = page ? page->parentWidget() : nullptr;
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

QVBoxLayout* Column(QWidget* w) {
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// The strip between the rack and the right view: its close button puts the view back.
QWidget* BuildHideRight(QWidget* parent) {
    auto* strip = new QWidget(parent);
    strip->setObjectName("paHideRight");
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(2, 2, 2, 2);
    auto* close = new QToolButton(strip);
    close->setObjectName("btnCloseRight");
    close->setIcon(strip->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip("Hide the right view");
    auto* hint = new QLabel("<-Click button to hide the right view", strip);
    hint->setObjectName("laCloseRight");
    hint->setWordWrap(true);
    hint->setFixedWidth(hint->fontMetrics().horizontalAdvance("to hide the") + 4);
    column->addWidget(close, 0, Qt::AlignHCenter);
    column->addWidget(hint);
    column->addStretch();
    strip->hide();
    return strip;
}

// The right view's panel: "Show here" chooses what shows beside the rack.
QWidget* BuildPlugPlay2(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName("paPlugPlay2");
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    auto* group = new QGroupBox("Show here", panel);
    group->setObjectName("rgChooseRight");
    auto* items = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    buttons->setObjectName("rgChooseRightItems");
    const char* const captions[] = {"Nothing", "Track Edit", "Other options", "VU Meters"};
    for (int i = 0; i < 4; ++i) {
        auto* item = new QRadioButton(captions[i], group);
        item->setObjectName(QString("rgChooseRight%1").arg(i));
        buttons->addButton(item, i);
        items->addWidget(item);
    }
    buttons->button(0)->setChecked(true);
    column->addWidget(group);
    column->addStretch();
    return panel;
}

// "Synth Rack": the scroll box with the rack on the left and the right view beside it. The
// box scrolls, so the rack's panels keep their sizes however small the main window is.
void BuildSynthRackPage(QWidget* page) {
    auto* box = new QScrollArea(page);
    box->setObjectName("sboxTwoPanels");
    box->setWidgetResizable(true);
    box->setFrameShape(QFrame::NoFrame);
    auto* inside = new QWidget(box);
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* holder = new QWidget(inside);
    holder->setObjectName("paSynthRack");
    Column(holder);
    row->addWidget(holder);
    row->addWidget(BuildHideRight(inside));
    row->addWidget(BuildPlugPlay2(inside), 1);
    box->setWidget(inside);
    page->layout()->addWidget(box);
}

} // namespace

QTabWidget* BuildSynthPageControl(QWidget* parent) {
    auto* pages = new QTabWidget(parent);
    pages->setObjectName("SynthPageControl");
    const char* const names[][2] = {
        {"tabSynthRack", "Synth Rack"},       {"tabTrackEdit", "Track Edit"},
        {"tabOtherOptions", "Other options"}, {"tabVuMeters", "VU Meters"},
        {"tabPresetData", "Preset data"},     {"tabInstruments", "Instruments"}};
    for (const auto& [name, caption] : names) {
        auto* page = new QWidget(pages);
        page->setObjectName(name);
        Column(page);
        pages->addTab(page, caption);
    }
    BuildSynthRackPage(pages->widget(kSynthRackPage));
    // A docked form's width must not hold the main window wide: the window may be narrower
    // than Track Edit, whose right part is then cut off until the window widens again.
    pages->setMinimumWidth(1);
    return pages;
}

QTabWidget* SynthPageControlOf(TMainForm& main) {
    return main.findChild<QTabWidget*>("SynthPageControl");
}

QWidget* SynthPage(TMainForm& main, int index) {
    QTabWidget* pages = SynthPageControlOf(main);
    return pages ? pages->widget(index) : nullptr;
}

QWidget* SynthRackHolder(TMainForm& main) {
    QWidget* page = SynthPage(main, kSynthRackPage);
    return page ? page->findChild<QWidget*>("paSynthRack") : nullptr;
}

QWidget* PageHolding(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (stack && qobject_cast<QTabWidget*>(stack->parentWidget())) return w;
    }
    return nullptr;
}

void SetPageTabVisible(QWidget* page, bool visible) {
    if (QTabWidget* pages = PagesOf(page)) pages->setTabVisible(pages->indexOf(page), visible);
}

bool PageTabVisible(QWidget* page) {
    QTabWidget* pages = PagesOf(page);
    return pages && pages->isTabVisible(pages->indexOf(page));
}

void DockIntoPage(QWidget* page, QWidget* form) {
    if (!page || !form) return;
    form->hide();
    form->setParent(page, Qt::Widget);
    page->layout()->addWidget(form);
    form->show();
    SetPageTabVisible(page, true);
}

void LiftOutOfPage(QWidget* page, QWidget* form, QWidget& mainWindow) {
    form->hide();
    SetPageTabVisible(page, false);
    form->setParent(&mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint);
}

} // namespace tv
