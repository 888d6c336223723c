/*
 * Lays out a master group and one column per MIDI channel in a scroll area and feeds their meters.
 * CreateMeter and DeleteMeters keep ChnlMap and the widget arrays in step: 255 and null pointers
 * mean no group, and the other methods test for them. AddChnlVolLevels queues a level pair per
 * metered channel and ShowVolLevels later takes one pair from each queue, so the channel meters
 * can follow the master queue handed in. Check boxes write straight to the engine's equalizer and
 * reverb settings, while buttons and clicks on a channel go out through hooks.
 */
#include "player/ui/vu_meters_form.h"

#include "core/core_options.h"
#include "core/song.h"
#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_settings.h"
#include "engine/output/render_output_host.h"
#include "engine/render_globals.h"
#include "platform/file_util.h"
#include "player/track_texts.h"
#include "player/ui/floating_position.h"
#include "player/ui/vertical_label.h"
#include "player/ui/vu_meter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>
#include <vector>

namespace tv {
namespace {

constexpr int kStep = 54;      // one channel group's width
constexpr int kChnlsLeft = 84; // the channels panel, right of the master group
constexpr int kMeterTop = 64;  // the meters' panels
constexpr int kMeterHeight = 160;
const QColor kLime(0, 255, 0);

QPushButton* SmallButton(const char* caption, QWidget* parent, int x, int y) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, 21, 20);
    // Focus comes by Tab only, so a click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void SetTextColor(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}

// The range comes before the marks because SetlevelMed clamps to it.
void MeterScale(TFBVUMeter* meter, int levelMax) {
    meter->SetBackGroundColor(Qt::black);
    meter->SetlevelMin(-50);
    meter->SetlevelMax(levelMax);
    meter->SetlevelHigh(0);
    meter->SetlevelMed(-12);
}

} // namespace

TfVUMeters::TfVUMeters(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("fVUMeters");
    setWindowTitle("Channel output level");
    // The array starts as zeros, which would read as a group at position 0 for each channel.
    ChnlMap.fill(255);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setWidgetResizable(false);
    auto* content = new QWidget;
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, QColor(32, 32, 32));
    pal.setColor(QPalette::WindowText, Qt::white);
    content->setPalette(pal);
    content->setAutoFillBackground(true);
    content->resize(kChnlsLeft + 8, kMeterTop + kMeterHeight + 12);
    ScrollBox1->setWidget(content);
    paChnls = new QWidget(content);
    paChnls->setGeometry(kChnlsLeft, 0, 0, content->height());
    BuildMaster();
    wantedWidth_ = kChnlsLeft + 24;
}

void TfVUMeters::BuildMaster() {
    QWidget* content = ScrollBox1->widget();
    auto* main = new QLabel("Main", content);
    main->setGeometry(30, 4, 44, 16);
    main->setAlignment(Qt::AlignCenter);
    btnEQMain = SmallButton("EQ", content, 31, 22);
    btnREMain = SmallButton("RV", content, 52, 22);
    btnEQMain->setToolTip("Equalizer");
    btnREMain->setToolTip("Reverb");
    cbEQMain = new QCheckBox(content);
    cbREMain = new QCheckBox(content);
    cbEQMain->setGeometry(34, 44, 16, 16);
    cbREMain->setGeometry(55, 44, 16, 16);
    VUMeterMain = new TFBVUMeter(content);
    VUMeterMain->setObjectName("VUMeterMain");
    VUMeterMain->setGeometry(36, kMeterTop + 2, 30, kMeterHeight);
    MeterScale(VUMeterMain, 12);
    // Decibel marks left of the master meter.
    for (int db : {12, 0, -12, -24, -50}) {
        // The master range of -50 to 12 dB spans 62 dB, the one given to MeterScale above. For 0
        // dB, at is 0.806, int(0.806 * 156) is 125 and y is 224 - 125 = 99; the label of height 14
        // starts at 92 to be centred on it.
        const double at = (db + 50) / 62.0;
        const int y = kMeterTop + 2 + kMeterHeight - 2 - int(at * (kMeterHeight - 4));
        auto* mark = new QLabel(db > 0 ? QString("+%1").arg(db) : QString::number(db), content);
        mark->setGeometry(2, y - 7, 30, 14);
        mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = mark->font();
        f.setPointSizeF(f.pointSizeF() * 0.8);
        mark->setFont(f);
    }
    connect(btnEQMain, &QPushButton::clicked, this, [this] {
        FlagChnl(-1);
        hooks.ShowEqualizer(-1);
    });
    connect(btnREMain, &QPushButton::clicked, this, [this] {
        FlagChnl(-1);
        hooks.ShowReverb(-1);
    });
    // setChecked does not emit clicked, so SetEQState and SetReverbState can set a box without
    // running these handlers.
    connect(cbEQMain, &QCheckBox::clicked, this, [this](bool on) { cbEQsClick(-1, on); });
    connect(cbREMain, &QCheckBox::clicked, this, [this](bool on) { cbREsClick(-1, on); });
    SetEQState(-1, engine::Equalizers()[0].Enabled);
    SetReverbState(-1, engine::ReverbSettings(-1).Enabled);
}

QString TfVUMeters::ChannelCaption(int chnl) const {
    // Channel 0 reads "CH 1" when MidiChannelBase is above 0, else "CH 0".
    return QString("CH %1").arg(chnl + (Options().MidiChannelBase > 0 ? 1 : 0));
}

void TfVUMeters::CreateMeter(int chnl) {
    // Several tracks can share a channel, and RebuildFromTracks calls this for each of them, so a
    // repeat has to be ignored. A track's channel outside 0 to 63 gets no group either.
    if (chnl < 0 || chnl > 63 || ChnlMap[size_t(chnl)] != 255 || addChnls >= kMaxGroups) return;
    const size_t c = size_t(chnl);
    const int x = kStep * addChnls;
    auto* label = new QLabel(ChannelCaption(chnl), paChnls);
    label->setGeometry(x, 4, kStep - 2, 16);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    auto* panel = new QWidget(paChnls);
    panel->setGeometry(x + 2, kMeterTop, 50, kMeterHeight + 4);
    auto* preset = new VerticalLabel("N/A", panel);
    preset->setGeometry(0, 2, 17, kMeterHeight);
    preset->setCursor(Qt::PointingHandCursor);
    auto* meter = new TFBVUMeter(panel);
    meter->setGeometry(18, 2, 30, kMeterHeight);
    MeterScale(meter, 3);
    meter->setCursor(Qt::PointingHandCursor);
    auto* eq = SmallButton("EQ", paChnls, x + 6, 22);
    auto* rv = SmallButton("RV", paChnls, x + 27, 22);
    eq->setToolTip(btnEQMain->toolTip() + " " + QString::number(chnl));
    rv->setToolTip(btnREMain->toolTip() + " " + QString::number(chnl));
    auto* cbEq = new QCheckBox(paChnls);
    auto* cbRe = new QCheckBox(paChnls);
    cbEq->setGeometry(x + 9, 44, 16, 16);
    cbRe->setGeometry(x + 30, 44, 16, 16);
    cbEq->setToolTip(eq->toolTip());
    cbRe->setToolTip(rv->toolTip());
    cbEq->setChecked(engine::Equalizers()[c + 1].Enabled);
    cbRe->setChecked(engine::ReverbSettings(chnl).Enabled);

    // QLabel has no click signal, so eventFilter catches the press and reads the channel from this
    // property.
    label->installEventFilter(this);
    label->setProperty("chnl", chnl);
    connect(preset, &VerticalLabel::clicked, this, [this, chnl] { ChannelClicked(chnl); });
    connect(meter, &TFBVUMeter::clicked, this, [this, chnl] { ChannelClicked(chnl); });
    connect(eq, &QPushButton::clicked, this, [this, chnl] {
        FlagChnl(chnl);
        hooks.ShowEqualizer(chnl);
    });
    connect(rv, &QPushButton::clicked, this, [this, chnl] {
        FlagChnl(chnl);
        hooks.ShowReverb(chnl);
    });
    connect(cbEq, &QCheckBox::clicked, this, [this, chnl](bool on) { cbEQsClick(chnl, on); });
    connect(cbRe, &QCheckBox::clicked, this, [this, chnl](bool on) { cbREsClick(chnl, on); });

    AllLabels[c] = label;
    AllPanels[c] = panel;
    AllMidiProgs[c] = preset;
    AllVUMeters[c] = meter;
    btnEQs[c] = eq;
    btnREs[c] = rv;
    cbEQs[c] = cbEq;
    cbREs[c] = cbRe;
    ChnlMap[c] = uint8_t(addChnls);
    // Children added to a parent that is already visible stay hidden until shown.
    for (QWidget* w :
         {static_cast<QWidget*>(label), panel, static_cast<QWidget*>(eq), static_cast<QWidget*>(rv),
          static_cast<QWidget*>(cbEq), static_cast<QWidget*>(cbRe)})
        w->show();
    ++addChnls;
    // The scroll area does not resize its content, so each new group widens it by hand: one group
    // gives a panel of 58, content of 150 and a wanted width of 174.
    paChnls->resize(kStep * addChnls + 4, paChnls->height());
    ScrollBox1->widget()->resize(kChnlsLeft + paChnls->width() + 8, ScrollBox1->widget()->height());
    wantedWidth_ = ScrollBox1->widget()->width() + 24;
    SetEQState(-1, engine::Equalizers()[0].Enabled);
    SetReverbState(-1, engine::ReverbSettings(-1).Enabled);
}

void TfVUMeters::DeleteMeters() {
    for (size_t c = 0; c < 64; ++c) {
        if (ChnlMap[c] == 255) continue;
        for (QWidget* w : {static_cast<QWidget*>(btnEQs[c]), static_cast<QWidget*>(btnREs[c]),
                           static_cast<QWidget*>(cbEQs[c]), static_cast<QWidget*>(cbREs[c]),
                           static_cast<QWidget*>(AllLabels[c]), AllPanels[c]})
            delete w; // the panel takes its preset label and meter
        // Cleared pointers make later calls such as SetEQState or FlagChnl pass over the channel.
        btnEQs[c] = btnREs[c] = nullptr;
        cbEQs[c] = cbREs[c] = nullptr;
        AllLabels[c] = nullptr;
        AllPanels[c] = nullptr;
        AllMidiProgs[c] = nullptr;
        AllVUMeters[c] = nullptr;
        ChnlMap[c] = 255;
    }
    addChnls = 0;
    paChnls->resize(0, paChnls->height());
}

void TfVUMeters::RebuildFromTracks() {
    DeleteMeters();
    const SongGlobals& song = Song();
    std::vector<int> tracks;
    for (int t = 1; t <= song.NumTracks; ++t)
        if (song.TrackInfo[size_t(t)].GridRow > 0 && !song.TrackInfo[size_t(t)].AudioData)
            tracks.push_back(t);
    // Stable, so tracks with equal rows stay in track order.
    std::stable_sort(tracks.begin(), tracks.end(), [&song](int a, int b) {
        return song.TrackInfo[size_t(a)].GridRow < song.TrackInfo[size_t(b)].GridRow;
    });
    for (int t : tracks) {
        CreateMeter(song.TrackInfo[size_t(t)].MidiChnl);
        // Runs for each track, so with a shared channel the label ends up with the name of the
        // last one in grid order.
        ShowPreset(t);
    }
    ResizeWindow();
}

void TfVUMeters::ResizeWindow() {
    // Only a floating window sizes itself; when docked it is a child and is left alone.
    if (!isWindow()) return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : wantedWidth_;
    resize(std::min(wantedWidth_, screenWidth), height());
}

void TfVUMeters::ShowPreset(int track) {
    if (track < 1 || track > 255) return;
    const int chnl = Song().TrackInfo[size_t(track)].MidiChnl;
    if (chnl < 0 || chnl > 63 || !AllMidiProgs[size_t(chnl)]) return;
    AllMidiProgs[size_t(chnl)]->setText(QString::fromStdString(GetCurrPresetName(track)));
}

void TfVUMeters::AddChnlVolLevels() {
    engine::ChannelLevels& levels = engine::ChannelLevelPairs();
    for (size_t c = 0; c < 64; ++c) {
        if (ChnlMap[c] == 255) continue;
        // Left and right are read one after the other without ordering, so a pair may mix two
        // updates.
        const TVolLevel pair{levels[c].left.load(std::memory_order_relaxed),
                             levels[c].right.load(std::memory_order_relaxed)};
        ChnlVolumes[c].push_back(pair);
        // Maxima grow when a pair is queued, not when it is shown, so a channel's mark can run
        // ahead of its bar.
        MaxChnlVolumes[c].Vol_L = std::max(MaxChnlVolumes[c].Vol_L, pair.Vol_L);
        MaxChnlVolumes[c].Vol_R = std::max(MaxChnlVolumes[c].Vol_R, pair.Vol_R);
    }
}

void TfVUMeters::ShowVolLevels(const std::deque<TVolLevel>& master) {
    if (master.empty()) return;
    const engine::RenderRunState& run = engine::RunState();
    VUMeterMain->SetValue(master.front().Vol_L, master.front().Vol_R);
    VUMeterMain->SetMaxValue(run.PeakLevelL.load(std::memory_order_relaxed),
                             run.PeakLevelR.load(std::memory_order_relaxed));
    for (size_t c = 0; c < 64; ++c) {
        if (ChnlMap[c] == 255 || ChnlVolumes[c].empty()) continue;
        // One pair per call, oldest first; a channel with an empty queue keeps its last reading.
        // The master queue is only read here.
        const TVolLevel pair = ChnlVolumes[c].front();
        ChnlVolumes[c].pop_front();
        AllVUMeters[c]->SetValue(pair.Vol_L, pair.Vol_R);
        AllVUMeters[c]->SetMaxValue(MaxChnlVolumes[c].Vol_L, MaxChnlVolumes[c].Vol_R);
    }
}

// Shows the peaks as bars rather than marks; SetValue takes a higher level at once, so no decay
// delays them.
void TfVUMeters::ShowMaxLevels() {
    const engine::RenderRunState& run = engine::RunState();
    VUMeterMain->SetValue(run.PeakLevelL.load(std::memory_order_relaxed),
                          run.PeakLevelR.load(std::memory_order_relaxed));
    for (size_t c = 0; c < 64; ++c)
        if (AllVUMeters[c])
            AllVUMeters[c]->SetValue(MaxChnlVolumes[c].Vol_L, MaxChnlVolumes[c].Vol_R);
}

void TfVUMeters::ResetLevels() {
    // NullMax(false) drops the bars but leaves the white marks, which stand until the next
    // SetMaxValue.
    VUMeterMain->NullMax(false);
    for (size_t c = 0; c < 64; ++c) {
        MaxChnlVolumes[c] = {};
        ChnlVolumes[c].clear();
        if (AllVUMeters[c]) AllVUMeters[c]->NullMax(false);
    }
}

// Clears the bars and marks on screen but not MaxChnlVolumes, so the next ShowVolLevels can bring
// the channel marks back.
void TfVUMeters::NullMax() {
    VUMeterMain->NullMax(true);
    for (TFBVUMeter* meter : AllVUMeters)
        if (meter) meter->NullMax(true);
}

// Marks one caption in lime; -1, the main output, matches no channel and so returns all captions
// to the normal colour.
void TfVUMeters::FlagChnl(int chnl) {
    for (size_t c = 0; c < 64; ++c)
        if (AllLabels[c])
            SetTextColor(AllLabels[c], int(c) == chnl ? kLime
                                                      : ScrollBox1->widget()->palette().color(
                                                            QPalette::WindowText));
}

void TfVUMeters::ChangeChnlNumbers() {
    for (size_t c = 0; c < 64; ++c)
        if (AllLabels[c]) AllLabels[c]->setText(ChannelCaption(int(c)));
}

void TfVUMeters::UpdateCaption(const std::string& arrFileName, const std::string& midiFileName,
                               bool hasArrangement) {
    const std::string& file = hasArrangement ? arrFileName : midiFileName;
    setWindowTitle(QString::fromStdString("Channel output levels - " + ExtractFileName(file)));
}

void TfVUMeters::SetReverbState(int midiChl, bool checked) {
    // A negative number means the main box; a channel without a group has a null box and is passed
    // over, as is one above 63.
    QCheckBox* box = midiChl < 0 ? cbREMain : midiChl < 64 ? cbREs[size_t(midiChl)] : nullptr;
    if (box) box->setChecked(checked);
}

void TfVUMeters::SetEQState(int midiChl, bool checked) {
    QCheckBox* box = midiChl < 0 ? cbEQMain : midiChl < 64 ? cbEQs[size_t(midiChl)] : nullptr;
    if (box) box->setChecked(checked);
}

void TfVUMeters::cbEQsClick(int chnl, bool checked) {
    // The main output, -1, lands on entry 0 and channel 9 on entry 10.
    engine::Equalizers()[size_t(chnl + 1)].Enabled = checked;
    if (chnl < 0) hooks.MainEqualizerState(checked);
}

void TfVUMeters::cbREsClick(int chnl, bool checked) {
    engine::ReverbSettings(chnl).Enabled = checked;
    if (chnl < 0) hooks.MainReverbState(checked);
}

void TfVUMeters::ChannelClicked(int chnl) {
    const SongGlobals& song = Song();
    for (int t = 1; t <= song.NumTracks; ++t)
        if (song.TrackInfo[size_t(t)].MidiChnl == chnl) {
            hooks.SelectTrack(t);
            return;
        }
}

// The filter is installed on the channel captions, which carry the chnl property. The press is
// passed on rather than swallowed, so the label still gets it.
bool TfVUMeters::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->property("chnl").isValid())
        ChannelClicked(watched->property("chnl").toInt());
    return QWidget::eventFilter(watched, event);
}

void TfVUMeters::Showontop(int x, int y, QWidget* mainWindow) {
    // A docked widget on a page that is not showing has isVisible() false, so isHidden() tells
    // whether it was itself hidden. Read before hide() and setParent, which both hide the widget.
    const bool wasVisible = isWindow() ? isVisible() : !isHidden();
    hide();
    if (!isWindow()) {
        hooks.Undocked();
        setParent(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint);
    }
    const QScreen* screen = mainWindow && mainWindow->screen() ? mainWindow->screen()
                                                               : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : wantedWidth_;
    resize(std::min(wantedWidth_, screenWidth), 250);
    // x and y may be negative; PlaceFloating also gets the position closeEvent saved. Without a
    // main window a negative coordinate leaves the window where it is.
    if (mainWindow)
        PlaceFloating(*this, x, y, lastX, lastY, *mainWindow);
    else if (x >= 0 && y >= 0)
        move(x, y);
    if (wasVisible) show();
}

void TfVUMeters::closeEvent(QCloseEvent* event) {
    // Saved before DockBack, which may move the window into a page where x() and y() mean
    // something else.
    lastX = x();
    lastY = y();
    if (isWindow() && hooks.DockBack()) {
        // Ignoring the event stops Qt from hiding the window that has just been docked.
        event->ignore();
        return;
    }
    event->accept();
}

void TfVUMeters::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the scroll area, so it follows the window here.
    ScrollBox1->setGeometry(rect());
}

} // namespace tv
