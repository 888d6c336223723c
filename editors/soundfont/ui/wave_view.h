// The wave area of the wave editor: the wave picture `PaintBox1` with its scroll bar, gain bar
// and zoom buttons, loop points set with the mouse and the loop spin buttons, and the "Sound"
// group that plays the sample through `TPlayAudio`. The editor gives it the loaded sample as a
// `WaveViewSample` and hears of loop changes and the play state through callbacks.
#pragma once
#include "editors/soundfont/sample_player.h"
#include "editors/soundfont/wave_pyramid.h"
#include "editors/soundfont/wave_view_picture.h"
#include "editors/soundfont/wave_view_sample.h"
#include "editors/soundfont/wave_view_zoom.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;
class QToolButton;

namespace tv {

class WavePaintBox;

class TWaveView : public QWidget {
    Q_OBJECT
public:
    explicit TWaveView(QWidget* parent = nullptr);
    ~TWaveView() override;

    // A new sample: a running play stops, the view shows the whole sample at 1:1, and the
    // sample plays when "Auto-play when sample selected" is checked.
    void ShowSample(const WaveViewSample& sample);
    void ClearSample();
    // The working wave changed (an edit of the wave editor): the picture follows, the view and
    // a running play stay.
    void SetWorkingWave(std::span<const int16_t> wave, int64_t workingLength);
    // The split's offsets (grey outside them) and "Show Offsets ('Ofs') region only".
    void SetSplitOffsets(int64_t startOffset, int64_t stopPosition);
    void SetOffsetsOnly(bool on);
    // Loop points by mouse are off while the spectrum or the "Split parameters" page is shown.
    void SetLoopMouseEnabled(bool on) { loopMouse_ = on; }
    const WaveLoop& Loop() const { return sample_.Loop; }
    void SetLoop(const WaveLoop& loop);
    const WaveViewport& Viewport() const { return view_; }
    // "Frequency spectrum": the zoom buttons, wheel and scroll bar move over fsize + 1 bins
    // instead of the wave (0: back to the whole wave at 1:1).
    void ShowSpectrumRange(int fsize);
    bool SpectrumShown() const { return spectrumBins_ > 0; }
    const WaveViewSample& Sample() const { return sample_; }
    void Repaint();

    void Play();
    void Stop();
    bool WavePlaying() const { return wavePlaying_; }

    enum class LoopEdit { Mouse, Spin };
    // The loop points changed: the editor enables its update and undo buttons, shows "Loop S-E"
    // and runs its trim rule.
    std::function<void(LoopEdit)> LoopPointsChanged = [](LoopEdit) {};
    std::function<void(bool playing)> PlayingChanged = [](bool) {};
    // The bins shown changed while the spectrum is shown: it is drawn again.
    std::function<void()> SpectrumViewChanged = [] {};
    // True while Play creates the player, false once it is created (or could not be).
    std::function<void(bool creating)> CreatingPlayer = [](bool) {};
    // Whether a SoundFont is current, which playing needs.
    std::function<bool()> CanPlay = [] { return true; };
    // The output the sample plays on (the program's speakers); none gives the open error.
    std::function<std::unique_ptr<AudioDevice>()> MakeDevice;

    WavePaintBox* PaintBox1 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QScrollBar* YScrollBar = nullptr;
    QPushButton* btnZoom11 = nullptr;
    QPushButton* btnZoomIn = nullptr;
    QPushButton* btnZoomOut = nullptr;
    QLabel* stZoomLevel = nullptr;
    QCheckBox* cbLoopOverlay = nullptr;
    // The loop spin buttons and "Remove loop", in a panel the editor may place on its page.
    QWidget* LoopPanel = nullptr;
    QToolButton* btnLoopStartDown = nullptr;
    QToolButton* btnLoopStartUp = nullptr;
    QToolButton* btnLoopEndDown = nullptr;
    QToolButton* btnLoopEndUp = nullptr;
    QPushButton* btnRemoveLoop = nullptr;
    // The "Sound" group.
    QWidget* SoundGroup = nullptr;
    QPushButton* btnPlayWave = nullptr;
    QPushButton* btnStopPlay = nullptr;
    QCheckBox* cbLooped = nullptr;
    QCheckBox* cbPlayStereo = nullptr;
    QCheckBox* cbPlaySine = nullptr;
    QCheckBox* cbSineOnly = nullptr;
    QCheckBox* cbAutoPlay = nullptr;
    QSlider* tbSoundVolume = nullptr;
    QPushButton* btnVolumeZero = nullptr;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildSoundGroup();
    QWidget* BuildLoopPanel();
    void Connect();
    WavePicture PlanPicture(int width, int height);
    bool HasData() const;
    // What the zoom and the scroll bar move over: the spectrum's bins or the working length.
    int64_t Extent() const;
    // The view changed: scroll bar, zoom caption, published fields, repaint.
    void ViewChanged();
    void SyncScrollBar();
    void OverlayRule();
    void Zoom(void (*step)(WaveViewport&, int64_t));
    double Pixel() const;
    void MousePress(QMouseEvent* event);
    void MouseMove(QMouseEvent* event);
    void MouseRelease(QMouseEvent* event);
    void MouseToLoopPoint();
    void Spin(LoopSpin spin);
    void EnableLoopBoxes();
    void PublishControls();
    PlayChannels TakeChannels() const;
    void EndOfPlay();

    WaveViewSample sample_;
    WavePyramid pyramid_;
    WaveViewport view_;
    int64_t spectrumBins_ = 0; // bins of the spectrum shown, 0 while the wave is shown
    bool offsetsOnly_ = false;
    bool loopMouse_ = true;
    bool showLoopStart_ = true;
    bool showLoopStop_ = true;
    int mx_ = -1;
    int mouseXPos_ = 0;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    bool syncing_ = false;
    bool wavePlaying_ = false;
    std::shared_ptr<WavePlayControls> controls_ = std::make_shared<WavePlayControls>();
    std::unique_ptr<TPlayAudio> player_;
};

} // namespace tv
