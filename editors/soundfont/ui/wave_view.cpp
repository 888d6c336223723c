/*
 * Shows a sample's wave with zoom, scrolling, gain and loop controls, all working on one viewport,
 * view_. Zoom buttons, wheel, scroll bar and new samples change view_ and then call ViewChanged,
 * which updates the scroll bar and caption and asks for a repaint. The paint box then calls back
 * into PlanPicture, which may correct the visible range. While a spectrum is shown the same
 * viewport moves over its bins, and repaints go to a callback instead of the paint box.
 */
#include "editors/soundfont/ui/wave_view.h"

#include "editors/soundfont/ui/wave_paint_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>

namespace tv {

// The order matters: Connect needs the widgets from BuildLayout, and ViewChanged reads and updates
// them.
TWaveView::TWaveView(QWidget* parent) : QWidget(parent) {
    BuildLayout();
    Connect();
    PaintBox1->Plan = [this](int w, int h) { return PlanPicture(w, h); };
    ViewChanged();
}

TWaveView::~TWaveView() {
    // Ends a running play while the widgets and members it uses still exist.
    Stop();
}

void TWaveView::BuildLayout() {
    PaintBox1 = new WavePaintBox(this);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    YScrollBar = new QScrollBar(Qt::Vertical, this);
    // Set before Connect runs, so the starting value triggers no repaint. The value 99 puts the
    // slider at the bottom of the bar.
    YScrollBar->setRange(0, 99);
    YScrollBar->setValue(99);
    YScrollBar->setToolTip("Gain");
    btnZoom11 = new QPushButton("1:1", this);
    btnZoomIn = new QPushButton("+", this);
    btnZoomIn->setToolTip("Zoom in");
    btnZoomOut = new QPushButton("-", this);
    btnZoomOut->setToolTip("Zoom out");
    for (QPushButton* b : {btnZoom11, btnZoomIn, btnZoomOut})
        b->setFixedWidth(36);
    stZoomLevel = new QLabel("1:1", this);
    stZoomLevel->setMinimumWidth(48);
    cbLoopOverlay = new QCheckBox("Loop overlay", this);

    // wheelEvent casts layout() back to this grid and takes cell (0, 0) as the picture's place, so
    // changing the layout type or that cell means changing it there too.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(PaintBox1, 0, 0);
    grid->addWidget(YScrollBar, 0, 1);
    grid->addWidget(ScrollBar1, 1, 0);
    auto* zoomRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnZoom11, btnZoomIn, btnZoomOut, stZoomLevel,
                                                      cbLoopOverlay})
        zoomRow->addWidget(w);
    zoomRow->addStretch();
    LoopPanel = BuildLoopPanel();
    zoomRow->addWidget(LoopPanel);
    // The zoom row runs under the "Sound" group too, which keeps the view narrow.
    grid->addLayout(zoomRow, 2, 0, 1, 3);
    SoundGroup = BuildSoundGroup();
    grid->addWidget(SoundGroup, 0, 2, 2, 1);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
}

QWidget* TWaveView::BuildLoopPanel() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto arrow = [panel](Qt::ArrowType type, const char* tip) {
        auto* b = new QToolButton(panel);
        b->setArrowType(type);
        b->setToolTip(tip);
        // Holding the button down repeats clicked, and each repeat runs Spin once more.
        b->setAutoRepeat(true);
        return b;
    };
    btnLoopStartDown = arrow(Qt::LeftArrow, "Loop start -1");
    btnLoopStartUp = arrow(Qt::RightArrow, "Loop start +1");
    btnLoopEndDown = arrow(Qt::LeftArrow, "Loop end -1");
    btnLoopEndUp = arrow(Qt::RightArrow, "Loop end +1");
    btnRemoveLoop = new QPushButton("Remove loop", panel);
    row->addWidget(new QLabel("Loop start", panel));
    row->addWidget(btnLoopStartDown);
    row->addWidget(btnLoopStartUp);
    row->addSpacing(8);
    row->addWidget(new QLabel("Loop end", panel));
    row->addWidget(btnLoopEndDown);
    row->addWidget(btnLoopEndUp);
    row->addSpacing(8);
    row->addWidget(btnRemoveLoop);
    return panel;
}

void TWaveView::Connect() {
    connect(btnZoom11, &QPushButton::clicked, this, [this] { Zoom(&ZoomOneToOne); });
    connect(btnZoomIn, &QPushButton::clicked, this, [this] { Zoom(&ZoomIn); });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] { Zoom(&ZoomOut); });
    // clicked, unlike toggled, does not fire when code sets the box, so only the user's click
    // recentres the view.
    connect(cbLoopOverlay, &QCheckBox::clicked, this, [this] { OverlayRule(); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int pos) {
        // SyncScrollBar moves the bar itself; without the syncing_ test that would come back here
        // as a user scroll and call ViewChanged again.
        if (syncing_ || Extent() <= 0) return;
        ScrollWaveTo(view_, pos, Extent());
        ViewChanged();
    });
    connect(YScrollBar, &QScrollBar::valueChanged, this, [this] { Repaint(); });
    connect(btnLoopStartDown, &QToolButton::clicked, this, [this] { Spin(LoopSpin::StartDown); });
    connect(btnLoopStartUp, &QToolButton::clicked, this, [this] { Spin(LoopSpin::StartUp); });
    connect(btnLoopEndDown, &QToolButton::clicked, this, [this] { Spin(LoopSpin::EndDown); });
    connect(btnLoopEndUp, &QToolButton::clicked, this, [this] { Spin(LoopSpin::EndUp); });
    connect(btnRemoveLoop, &QPushButton::clicked, this, [this] { Spin(LoopSpin::Remove); });
    PaintBox1->MousePressed = [this](QMouseEvent* e) { MousePress(e); };
    PaintBox1->MouseMoved = [this](QMouseEvent* e) { MouseMove(e); };
    PaintBox1->MouseReleased = [this](QMouseEvent* e) { MouseRelease(e); };
}

void TWaveView::ShowSample(const WaveViewSample& sample) {
    // Play ends before the sample under it is replaced.
    if (wavePlaying_) Stop();
    sample_ = sample;
    pyramid_.Build(sample_.Wave);
    // Leaves the spectrum before the viewport is reset, so that Extent answers with the wave's
    // length again.
    spectrumBins_ = 0;
    ResetWaveView(view_, sample_.WorkingLength);
    showLoopStart_ = showLoopStop_ = true;
    mx_ = -1;
    cbPlayStereo->setEnabled(!sample_.Partner.empty());
    EnableLoopBoxes();
    PaintBox1->SetCursorX(-1);
    ViewChanged();
    // Comes last, when the viewport, controls and cursor already belong to the new sample.
    if (cbAutoPlay->isChecked()) Play();
}

void TWaveView::ClearSample() {
    // Going through ShowSample also stops a running play and leaves the spectrum. With no wave,
    // HasData is false and no picture is planned.
    ShowSample(WaveViewSample{});
}

void TWaveView::SetWorkingWave(std::span<const int16_t> wave, int64_t workingLength) {
    // Only the span is kept, so the caller must keep the samples alive while they are on show, and
    // must call this again when the buffer moves or its contents change, since the pyramid is
    // built from them here.
    sample_.Wave = wave;
    sample_.WorkingLength = workingLength;
    pyramid_.Build(sample_.Wave);
    // The spectrum keeps its view; the wave is shown whole when it comes back.
    if (spectrumBins_ > 0) return;
    // The last sample index, but at least 1: a length of 1000 gives 999, and lengths 0 and 1 both
    // give 1.
    view_.ScrollMax = std::max<int64_t>(workingLength - 1, 1);
    if (workingLength > 0) ClampViewToLength(view_, workingLength);
    ViewChanged();
}

void TWaveView::ShowSpectrumRange(int fsize) {
    spectrumBins_ = std::max(fsize, 0);
    // One more position than fsize: 512 gives 513. Zero or a negative fsize goes back to the
    // wave's working length.
    ResetWaveView(view_, spectrumBins_ > 0 ? spectrumBins_ + 1 : sample_.WorkingLength);
    ViewChanged();
}

int64_t TWaveView::Extent() const {
    return spectrumBins_ > 0 ? spectrumBins_ + 1 : sample_.WorkingLength;
}

void TWaveView::SetSplitOffsets(int64_t startOffset, int64_t stopPosition) {
    sample_.StartOffset = startOffset;
    sample_.StopPosition = stopPosition;
    Repaint();
}

void TWaveView::SetOffsetsOnly(bool on) {
    offsetsOnly_ = on;
    Repaint();
}

// Does not call LoopPointsChanged, so an editor that passes its own loop points in gets no echo
// from here.
void TWaveView::SetLoop(const WaveLoop& loop) {
    sample_.Loop = loop;
    EnableLoopBoxes();
    PublishControls();
    Repaint();
}

void TWaveView::Repaint() {
    // The spectrum is drawn by whoever set the callback; the paint box is left alone meanwhile.
    if (spectrumBins_ > 0)
        SpectrumViewChanged();
    else
        PaintBox1->Invalidate();
}

bool TWaveView::HasData() const {
    return !sample_.Rom && !sample_.Wave.empty();
}

// Called by the paint box while it renders its cache, so it must not call ViewChanged or Repaint:
// each would mark the cache stale again and painting would never settle.
WavePicture TWaveView::PlanPicture(int width, int height) {
    if (!HasData() || spectrumBins_ > 0) return {};
    WavePictureInput in;
    in.Wave = &pyramid_;
    in.Width = width;
    in.Height = height;
    in.GainBar = YScrollBar->value();
    in.ViewStart = view_.ViewStart;
    in.ViewStop = view_.ViewStop;
    in.LoopStart = sample_.Loop.Start;
    in.LoopEnd = sample_.Loop.End;
    in.ShowLoopStart = showLoopStart_;
    in.ShowLoopStop = showLoopStop_;
    in.Overlay = cbLoopOverlay->isChecked();
    in.OffsetsOnly = offsetsOnly_;
    in.StartOffset = sample_.StartOffset;
    in.StopPosition = sample_.StopPosition;
    WavePicture pic = PlanWavePicture(in);
    if (pic.Draw) {
        // The planner may have adjusted the range; storing it makes later zooms and scrolls start
        // from what is really on screen.
        view_.ViewStart = pic.ViewStart;
        view_.ViewStop = pic.ViewStop;
    }
    btnZoomOut->setEnabled(view_.Level > 1);
    return pic;
}

void TWaveView::ViewChanged() {
    SyncScrollBar();
    stZoomLevel->setText(view_.Level == 1 ? QString("1:1") : QString("1:%1").arg(view_.Level));
    btnZoomOut->setEnabled(view_.Level > 1);
    PublishControls();
    Repaint();
}

void TWaveView::SyncScrollBar() {
    syncing_ = true;
    // The bar ends where the last page is in view: with ScrollMax 999 and a page of 400 it runs
    // from 0 to 599. The limits to INT32_MAX below are needed because the viewport counts in 64
    // bits and QScrollBar in int.
    const int64_t top = std::max<int64_t>(view_.ScrollMax - WavePage(view_), 0);
    ScrollBar1->setRange(0, int(std::min<int64_t>(top, INT32_MAX)));
    ScrollBar1->setPageStep(int(std::min<int64_t>(view_.LargeChange, INT32_MAX)));
    ScrollBar1->setValue(int(std::min<int64_t>(view_.ScrollPos, INT32_MAX)));
    syncing_ = false;
}

// Takes the zoom step as a function so the buttons and the wheel share one path. OverlayRule ends
// with ViewChanged, so the new level reaches the screen without another call.
void TWaveView::Zoom(void (*step)(WaveViewport&, int64_t)) {
    if (Extent() <= 0) return;
    step(view_, style()->pixelMetric(QStyle::PM_ScrollBarSliderMin));
    setFocus();
    OverlayRule();
}

void TWaveView::OverlayRule() {
    // With the overlay on, the view stays centred on the loop start after each zoom; spectrum bins
    // have no loop to centre on.
    if (cbLoopOverlay->isChecked() && sample_.WorkingLength > 0 && spectrumBins_ == 0)
        CentreOnLoopStart(view_, sample_.Loop.Start, sample_.WorkingLength);
    ViewChanged();
}

double TWaveView::Pixel() const {
    // Scale against 96 dpi: 96 gives 1.0 and 144 gives 1.5.
    return logicalDpiX() / 96.0;
}

void TWaveView::wheelEvent(QWheelEvent* event) {
    // Accepted even when nothing zooms, so the turn doesn't scroll a parent widget instead.
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0 || Extent() <= 0) return;
    Zoom(delta < 0 ? &ZoomOut : &ZoomIn);
    // The overlay keeps the loop start centred, so following the mouse would undo that. Otherwise
    // the range is shifted after the zoom, which is why ViewChanged runs a second time.
    if (!cbLoopOverlay->isChecked()) {
        // The spectrum sits in the picture's cell; the mouse is taken where the wheel turned.
        const QRect cell = static_cast<QGridLayout*>(layout())->cellRect(0, 0);
        const int mouseX = spectrumBins_ > 0 ? int(event->position().x()) - cell.x() : mouseXPos_;
        ZoomAtMouse(view_, mouseX, cell.width(), Pixel(), Extent());
        ViewChanged();
    }
}

void TWaveView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The paint box marks its own cache stale on a resize, so only the published values need
    // refreshing here.
    PublishControls();
}

} // namespace tv
