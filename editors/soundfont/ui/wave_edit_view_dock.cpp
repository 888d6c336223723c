#include "editors/soundfont/ui/wave_edit_view_dock.h"

#include "editors/soundfont/ui/wave_edit_form.h"
#include "editors/soundfont/ui/wave_view.h"
#include "engine/output/render_output_host.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <memory>

namespace tv {
namespace {

WaveViewSample ViewSampleOf(const WaveEditState& s) {
    WaveViewSample v;
    v.Wave = s.Wave;
    v.Partner = s.PartnerWave;
    if (s.Partner) {
        v.PartnerLoopStart = s.Partner->Startloop;
        v.PartnerLoopEnd = s.Partner->Endloop;
    }
    v.SampleType = s.Sample->SampleType;
    v.SampleRate = s.SampleRate;
    v.WorkingLength = s.Length;
    v.Loop = {s.LoopStart, s.LoopEnd};
    v.StartOffset = s.StartOffset;
    v.StopPosition = s.StopPosition;
    v.Rom = s.Rom;
    v.RootKey = s.RootKey;
    v.Correction = s.Correction;
    return v;
}

} // namespace

TWaveView* DockWaveView(TWaveEdit& edit, std::function<bool()> canPlay) {
    auto* view = new TWaveView(edit.WaveArea);
    auto* layout = new QVBoxLayout(edit.WaveArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    // The view's own boxes take the place of the editor's; "Play as stereo" stays with the
    // link boxes and is mirrored.
    for (QWidget* w :
         {static_cast<QWidget*>(edit.cbLoopOverlay), static_cast<QWidget*>(edit.cbLooped),
          static_cast<QWidget*>(edit.cbAutoPlay)})
        w->hide();
    view->cbPlayStereo->hide();
    QObject::connect(edit.cbPlayStereo, &QCheckBox::toggled, view->cbPlayStereo,
                     &QCheckBox::setChecked);
    view->CanPlay = std::move(canPlay);
    view->MakeDevice = [] { return engine::DefaultSpeakers(); };
    view->LoopPointsChanged = [&edit, view](TWaveView::LoopEdit) {
        edit.LoopPointsEdited(view->Loop().Start, view->Loop().End);
    };
    WaveEditLinks links = edit.Links();
    links.StopPlay = [view] { view->Stop(); };
    links.StartPlay = [view] { view->Play(); };
    links.Repaint = [view] { view->Repaint(); };
    // The sample on show: a new one is shown afresh at 1:1, an edit of the same one keeps the
    // view.
    auto shownSample = std::make_shared<const RSampleData*>(nullptr);
    links.ShowView = [view, shownSample](const WaveEditState& s) {
        if (!s.Sample) {
            *shownSample = nullptr;
            view->ClearSample();
            return;
        }
        view->SetLoopMouseEnabled(s.LoopEditable);
        // A partner whose data were replaced is shown afresh too: the view reads its values.
        if (*shownSample != s.Sample || view->Sample().Partner.data() != s.PartnerWave.data()) {
            *shownSample = s.Sample;
            view->ShowSample(ViewSampleOf(s));
            return;
        }
        view->SetWorkingWave(s.Wave, s.Length);
        view->SetLoop({s.LoopStart, s.LoopEnd});
        view->SetSplitOffsets(s.StartOffset, s.StopPosition);
    };
    edit.SetLinks(std::move(links));
    return view;
}

} // namespace tv
