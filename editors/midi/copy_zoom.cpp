/*
 * Computes the pixel measures of a zoom by plain arithmetic, and returns the old view when a
 * quarter width or the ppqn is not positive.
 */
#include "editors/midi/copy_zoom.h"

#include "core/round_even.h"

namespace tv {

int CopyQuarterWidth(int zoom, double scale) {
    return RoundEven(zoom * scale);
}

int32_t CopyRange(int32_t fullStopWhen, int32_t ppqn, double tickWidth) {
    return RoundEven((int64_t{fullStopWhen} + 4 * int64_t{ppqn}) * tickWidth);
}

CopyZoomView ZoomCopyView(const CopyZoomView& old, int newQuarterWidth, int32_t ppqn,
                          int32_t fullStopWhen) {
    CopyZoomView view = old;
    if (ppqn <= 0 || newQuarterWidth <= 0 || old.QuarterWidth <= 0) return view;
    view.QuarterWidth = newQuarterWidth;
    view.PlayPosX = RoundEven(double(old.PlayPosX) / old.QuarterWidth * newQuarterWidth);
    view.TickWidth = double(newQuarterWidth) / ppqn;
    // Needs the new TickWidth, and ScrollPos needs this Range. At 16 pixels per quarter, ppqn 480
    // and a song of 7680 ticks it is 9600 / 30 = 320.
    view.Range = CopyRange(fullStopWhen, ppqn, view.TickWidth);
    view.ScrollPos = old.Range > 0 ? RoundEven(double(old.ScrollPos) / old.Range * view.Range) : 0;
    return view;
}

} // namespace tv
