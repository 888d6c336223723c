/*
 * Paints a pitch analysis as a curve with peak and root key markers over a frequency grid.
 * SetState copies the view state and asks for a repaint; paintEvent does the drawing and leaves
 * two marker positions for the getters. The copied state still points to the caller's analysis,
 * which must therefore outlive the painting. Curve and markers get their x from the same
 * SpectrumFrame, so they line up.
 */
#include "editors/soundfont/ui/spectrum_view.h"

#include "core/names.h"
#include "editors/soundfont/spectrum_layout.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace tv {
namespace {

QString PeakLabel(const char* which, double hz, int key) {
    return QString::asprintf("%s: %d Hz - %d %s", which, static_cast<int>(std::lround(hz)), key,
                             NoteName(key).c_str());
}

void DrawMarker(QPainter& p, const SpectrumFrame& f, int x, int top, const QPen& pen) {
    p.setPen(pen);
    p.drawLine(x, f.Baseline, x, top);
}

} // namespace

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(100, 100);
}

void SpectrumView::SetState(const SpectrumViewState& state) {
    state_ = state;
    update();
}

void SpectrumView::paintEvent(QPaintEvent*) {
    // Reset before the early returns, so that a painting without a spectrum reports no markers.
    firstPeakX_ = rootKeyX_ = -1;
    const PitchAnalysis* a = state_.Analysis;
    if (!a || a->FMax1 == 0 || a->FSize == 0) return;
    QPainter p(this);
    const SpectrumFrame f =
        SpectrumFrameOf(width(), height(), a->FSize, state_.ViewStart, state_.ViewStop);
    p.fillRect(rect(), Qt::black);
    p.setPen(Qt::white);
    p.drawRect(QRect(QPoint(10, 5), QPoint(width() - 10, f.Baseline + 1)));
    if (f.Empty) return;
    p.drawLine(width() - 10, f.Baseline, width() - 10, 15);

    const double scale = SpectrumScale(f, a->FMax1, state_.GainPosition, state_.LogScale);
    QPolygon curve;
    for (int bin = f.ViewStart; bin <= f.ViewStop; ++bin)
        curve << QPoint(f.X(bin), SpectrumY(f, a->FFTSpectrum[bin], scale, state_.LogScale));
    p.drawPolyline(curve);

    const double nyquist = a->SampleRate / 2;
    // Bins spread evenly from 0 to half the sample rate. With FSize 4096 at 44100 Hz, 440 Hz lies
    // at 440 * 4096 / 22050, about bin 81.7. Without a positive FFTFreq, FMax1_I stands in.
    const double firstBin = a->FFTFreq > 0 ? a->FFTFreq * a->FSize / nyquist : a->FMax1_I;
    firstPeakX_ = f.X(firstBin);
    DrawMarker(p, f, firstPeakX_, 5, QPen(Qt::red));
    // The labels start at different heights (10, 25, 45, 65), so those of neighbouring markers do
    // not cover each other.
    p.drawText(firstPeakX_, 10 + p.fontMetrics().ascent(),
               PeakLabel("1st", std::max(a->FFTFreq, 0.0), a->FFTRootKey));
    // Equal bins mean there is no separate second peak to mark.
    if (a->FMax2_I != a->FMax1_I) {
        const double f2 = double(a->FMax2_I) / a->FSize * nyquist;
        const int x = f.X(a->FMax2_I);
        DrawMarker(p, f, x, 5, QPen(QColor(0xA6, 0xCA, 0xF0)));
        p.drawText(x, 25 + p.fontMetrics().ascent(), PeakLabel("2nd", f2, NearestKey(f2)));
    }

    const double rootPitch = KeyPitch(state_.WorkingRoot, state_.WorkingCorrection);
    rootKeyX_ = f.X(PitchBin(a->FSize, rootPitch, a->SampleRate));
    DrawMarker(p, f, rootKeyX_, 5, QPen(Qt::green, 1, Qt::DashLine));
    p.drawText(rootKeyX_ + 2, 45 + p.fontMetrics().ascent(), "root key");
    if (const auto split = SplitRootPitch(state_.WorkingRoot, state_.SplitRoot,
                                          state_.SplitCoarseTune, state_.SplitFineTune)) {
        const int x = f.X(PitchBin(a->FSize, *split, a->SampleRate));
        // A split marker on the same pixel column would cover the root key's, so it is left out.
        if (x != rootKeyX_) {
            DrawMarker(p, f, x, 5, QPen(QColor(0xAA, 0xFF, 0xAA), 1, Qt::DashDotLine));
            p.drawText(x + 2, 65 + p.fontMetrics().ascent(), "Split root key");
        }
    }

    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    p.setFont(small);
    for (const SpectrumGridLine& line :
         SpectrumGrid(f, a->FSize, a->SampleRate, state_.ZoomLevel)) {
        // Grid lines beyond the 10 pixel side margins would fall outside the frame.
        if (line.X < 10 || line.X > width() - 10) continue;
        if (!line.Labelled) {
            DrawMarker(p, f, line.X, 15, QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine));
            continue;
        }
        DrawMarker(p, f, line.X, f.Baseline - 6, QPen(Qt::red));
        p.drawText(line.X, f.Baseline + 2 + p.fontMetrics().ascent(),
                   QString::number(line.Frequency));
    }
}

} // namespace tv
