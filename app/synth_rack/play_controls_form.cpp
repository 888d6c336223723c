#include "app/synth_rack/play_controls_form.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/synth_form.h"
#include "core/common.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tv {
namespace {

constexpr const char* kSection = "Play Control";
constexpr int kCollapsedHeight = 24, kExpandedHeight = 54;
constexpr const char* kHideQuestion =
    "Do you want the Play Control window to be hidden in the future?\r\nTo change this setting "
    "later, go to Setup or menu item View.";

int Scaled(int designPixels) {
    return int(std::nearbyint(designPixels * double(Common().ScreenScale)));
}

DirectIniFile Ini() {
    return DirectIniFile(Common().IniFileName);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& hint,
                    QStyle::StandardPixmap icon, const QString& caption = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    if (caption.isEmpty()) b->setIcon(parent->style()->standardIcon(icon));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(Scaled(22));
    return b;
}

} // namespace

TPlayControlsForm::TPlayControlsForm(Workspace& ws, TMainForm& main)
    : QWidget(nullptr, Qt::Tool), ws_(ws), main_(main) {
    setObjectName("PlayControlsForm");
    setWindowTitle("Play Controls");
    BuildControls();
    FormCreate();
}

void TPlayControlsForm::BuildControls() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 1, 2, 1);
    column->setSpacing(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    btnBackward = Button(this, "btnBackward", "Back to start", QStyle::SP_MediaSkipBackward);
    btnBackwardBars = Button(this, "btnBackwardBars", "Back one bar (Ctrl: 10 bars)",
                             QStyle::SP_MediaSeekBackward);
    btnPlay = Button(this, "btnPlay", "Play / stop", QStyle::SP_MediaPlay);
    btnPause = Button(this, "btnPause", "Press to pause", QStyle::SP_MediaPause);
    btnForwardBars = Button(this, "btnForwardBars", "Forward one bar (Ctrl: 10 bars)",
                            QStyle::SP_MediaSeekForward);
    btnForward = Button(this, "btnForward", "To the next marker", QStyle::SP_MediaSkipForward);
    btnAddMarkerNow = Button(this, "btnAddMarkerNow", "Add a marker here", {}, "M");
    btnPlayNextSong = Button(this, "btnPlayNextSong", "Play the next song", {}, ">>|");
    btnAlphaBlend = Button(this, "btnAlphaBlend", "Show or hide the transparency and position",
                           QStyle::SP_TitleBarUnshadeButton);
    for (QPushButton* b : {btnBackward, btnBackwardBars, btnPlay, btnPause, btnForwardBars,
                           btnForward, btnAddMarkerNow, btnPlayNextSong, btnAlphaBlend})
        row->addWidget(b);
    column->addLayout(row);

    expanded_ = new QWidget(this);
    auto* second = new QHBoxLayout(expanded_);
    second->setContentsMargins(0, 0, 0, 0);
    TrackBar1 = new QSlider(Qt::Horizontal, expanded_);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, 255);
    TrackBar1->setValue(255);
    TrackBar1->setToolTip("Transparency");
    TrackBar1->setFocusPolicy(Qt::NoFocus);
    TrackBar1->setMaximumWidth(Scaled(80));
    stRenderInfo = new QLabel(expanded_);
    stRenderInfo->setObjectName("stRenderInfo");
    second->addWidget(TrackBar1);
    second->addWidget(stRenderInfo, 1);
    column->addWidget(expanded_);

    auto* menu = new QMenu(btnAlphaBlend);
    Alwaysontop1 = menu->addAction("Always on top");
    Alwaysontop1->setObjectName("Alwaysontop1");
    Allowsemitransparency1 = menu->addAction("Allow semi-transparency");
    Allowsemitransparency1->setObjectName("Allowsemitransparency1");
    Alwaysopaquewhenactiveted1 = menu->addAction("Always opaque when activated");
    Alwaysopaquewhenactiveted1->setObjectName("Alwaysopaquewhenactiveted1");
    for (QAction* a : {Alwaysontop1, Allowsemitransparency1, Alwaysopaquewhenactiveted1})
        a->setCheckable(true);
    btnAlphaBlend->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnAlphaBlend, &QWidget::customContextMenuRequested, this, [this, menu] {
        menu->popup(btnAlphaBlend->mapToGlobal(QPoint(0, btnAlphaBlend->height())));
    });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addActions(menu->actions());

    Timer1 = new QTimer(this);
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    auto forward = [this](QPushButton* b, void (TSynthForm::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] {
            if (TSynthForm* rack = Rack()) (rack->*handler)();
        });
    };
    forward(btnPlay, &TSynthForm::btnPlayClick);
    forward(btnPause, &TSynthForm::btnPauseClick);
    forward(btnForward, &TSynthForm::btnForwardClick);
    forward(btnBackward, &TSynthForm::btnBackwardClick);
    forward(btnAddMarkerNow, &TSynthForm::btnAddMarkerNowClick);
    forward(btnPlayNextSong, &TSynthForm::btnPlayNextSongClick);
    auto ctrl = [] {
        return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    };
    connect(btnForwardBars, &QPushButton::clicked, this, [this, ctrl] {
        if (TSynthForm* rack = Rack()) rack->btnForwardBarsClick(ctrl());
    });
    connect(btnBackwardBars, &QPushButton::clicked, this, [this, ctrl] {
        if (TSynthForm* rack = Rack()) rack->btnBackwardBarsClick(ctrl());
    });
    connect(btnAlphaBlend, &QPushButton::clicked, this, [this] { btnAlphaBlendClick(); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) { SetAlphaValue(v); });
    connect(TrackBar1, &QSlider::sliderPressed, Timer1, &QTimer::stop);
    connect(TrackBar1, &QSlider::sliderReleased, Timer1, qOverload<>(&QTimer::start));
    connect(Allowsemitransparency1, &QAction::triggered, this,
            [](bool on) { Ini().WriteBool(kSection, "Use Alphablend", on); });
    connect(Alwaysopaquewhenactiveted1, &QAction::triggered, this, [this](bool on) {
        Ini().WriteBool(kSection, "Opaque when Activated", on);
        SetAlphaBlend(!on);
    });
    connect(Alwaysontop1, &QAction::triggered, this, [this] { Alwaysontop1Click(true); });
}

void TPlayControlsForm::FormCreate() {
    if (ws_.Program.Terminating) return;
    const DirectIniFile ini = Ini();
    const bool blend = ini.ReadBool(kSection, "Use Alphablend", false);
    Allowsemitransparency1->setChecked(blend);
    Alwaysopaquewhenactiveted1->setChecked(ini.ReadBool(kSection, "Opaque when Activated", false));
    // Values below 127 would make the window hard to find again: they are ignored.
    const int value = ini.ReadInteger(kSection, "Alphablend Value", 255);
    if (value >= 127 && value <= 255) {
        alphaValue_ = value;
        TrackBar1->setValue(value);
    }
    SetAlphaBlend(blend);
    Alwaysontop1->setChecked(ini.ReadBool(kSection, "Always on top", false));
    if (Alwaysontop1->isChecked()) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    TransportPlaying(false);
    SetClientHeight(kCollapsedHeight);
}

TSynthForm* TPlayControlsForm::Rack() const {
    return main_.Windows.Get<TSynthForm>();
}

void TPlayControlsForm::TransportPlaying(bool playing) {
    for (QPushButton* b : {btnBackward, btnForward, btnForwardBars, btnBackwardBars,
                           btnAddMarkerNow, btnPause, btnPlayNextSong})
        b->setEnabled(playing);
}

void TPlayControlsForm::SetPauseLook(int image, const QString& hint) {
    btnPause->setProperty("imageIndex", image);
    btnPause->setToolTip(hint);
    btnPause->setIcon(TransportIcon(*btnImages_, hint.contains("continue") ? 4 : 6));
}

void TPlayControlsForm::SetBtnImages(const TransportImageList& images) {
    btnImages_ = &images;
    QPushButton* const buttons[] = {btnBackward,     btnBackwardBars, btnPlay,
                                    btnPause,        btnForwardBars,  btnForward,
                                    btnAddMarkerNow, btnPlayNextSong};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        buttons[i]->setText({});
        buttons[i]->setIcon(TransportIcon(images, int(2 * i)));
    }
    SetPauseLook(btnPause->property("imageIndex").toInt(), btnPause->toolTip());
}

void TPlayControlsForm::SetRenderInfo(const QString& text) {
    stRenderInfo->setText(text);
}

void TPlayControlsForm::SetAlphaBlend(bool on) {
    alphaBlend_ = on;
    setWindowOpacity(on ? alphaValue_ / 255.0 : 1.0);
}

void TPlayControlsForm::SetAlphaValue(int value) {
    alphaValue_ = value;
    if (alphaBlend_) setWindowOpacity(value / 255.0);
}

bool TPlayControlsForm::Collapsed() const {
    return !expanded_->isVisibleTo(this);
}

void TPlayControlsForm::SetClientHeight(int designPixels) {
    expanded_->setVisible(designPixels == kExpandedHeight);
    setFixedHeight(Scaled(designPixels));
}

void TPlayControlsForm::btnAlphaBlendClick() {
    if (Collapsed()) {
        SetClientHeight(kExpandedHeight);
        if (!alphaBlend_) {
            SetAlphaBlend(true);
            Allowsemitransparency1->setChecked(true);
        }
        Timer1->stop();
    } else {
        SetClientHeight(kCollapsedHeight);
        Timer1->start();
    }
}

void TPlayControlsForm::Alwaysontop1Click(bool fromMenu, bool onTop) {
    if (fromMenu) {
        ws_.Options.PlayControlsOnTop = Alwaysontop1->isChecked();
        Ini().WriteBool(kSection, "Always on top", Alwaysontop1->isChecked());
    } else {
        Alwaysontop1->setChecked(onTop);
    }
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, Alwaysontop1->isChecked());
    if (wasVisible) show();
}

void TPlayControlsForm::Timer1Timer() {
    Timer1->stop();
    if (main_.isVisible() && !main_.isMinimized()) main_.activateWindow();
}

bool TPlayControlsForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        closingByEscape_ = false;
        if (Alwaysopaquewhenactiveted1->isChecked() && alphaBlend_) {
            SetAlphaBlend(false);
            Timer1->start();
        }
    } else if (e->type() == QEvent::WindowDeactivate) {
        Timer1->stop();
        SetClientHeight(kCollapsedHeight);
        SetAlphaBlend(true);
    }
    return QWidget::event(e);
}

void TPlayControlsForm::keyPressEvent(QKeyEvent* e) {
    const bool home = ws_.Options.UseHomeKey;
    if ((home && e->key() == Qt::Key_Home) || (!home && e->key() == Qt::Key_Space)) {
        if (TSynthForm* rack = Rack()) rack->btnPlayClick();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        closingByEscape_ = true;
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TPlayControlsForm::closeEvent(QCloseEvent* e) {
    // A program that ends for a restart closes every window: nothing is asked then.
    if (!closingByEscape_ && !askedThisRun_ && !ws_.Program.Terminating) {
        askedThisRun_ = true;
        if (MessageDlg(kHideQuestion, DlgType::Confirmation, mbYes | mbNo) == mrYes) {
            Ini().WriteBool(kSection, "Show", false);
            ws_.Options.ShowPlayControls = false;
        }
    }
    closingByEscape_ = false;
    QWidget::closeEvent(e);
}

void TPlayControlsForm::hideEvent(QHideEvent* e) {
    // Nothing goes into a settings file that a restart has just put aside.
    if (!ws_.Program.Terminating)
        Ini().WriteInteger(kSection, "Alphablend Value",
                           int(std::nearbyint(windowOpacity() * 255)));
    Timer1->stop();
    QWidget::hideEvent(e);
}

} // namespace tv
