/*
 * Carries out a pitch change on a sample and, when given, its partner. One plan, computed from the
 * main sample's working header, serves both channels. Resampling runs before the bank gate is
 * entered, and just the exchange of wave data and header values goes through hooks.WriteBank; the
 * working header follows afterwards.
 */
#include "editors/soundfont/pitch_change_run.h"

#include "platform/ui_host.h"

#include <cmath>
#include <memory>

namespace tv {
namespace {

// Resamples one channel and rewrites its header and working header.
void WorkNow(PitchChangeChannel c, const PitchPlan& plan, int newRoot,
             const PitchChangeHooks& hooks) {
    const TWaveArr* wave = c.Sample->Wave();
    if (!wave) return;
    // The shorter of header length and stored wave bounds the span, so nothing past the data is
    // read.
    const size_t n = std::min<size_t>(c.Sample->NumSamples, wave->size());
    auto out =
        std::make_unique<TWaveArr>(ResampleWave(std::span<const int16_t>(wave->data(), n), plan));
    // Taken before out is moved into the sample, after which out is null. The gate must run its
    // callback once, before it returns, since the callback captures locals by reference.
    const auto count = static_cast<uint32_t>(out->size());
    hooks.WriteBank([&] {
        c.Sample->FreeWave();
        c.Sample->SetWave(std::move(out));
        const PitchHeader h =
            PitchedHeader({c.Sample->NumSamples, c.Sample->Startloop, c.Sample->Endloop,
                           c.Sample->OriginalKey, c.Sample->Correction},
                          plan.R, newRoot, count);
        c.Sample->NumSamples = h.NumSamples;
        c.Sample->Startloop = h.Startloop;
        c.Sample->Endloop = h.Endloop;
        c.Sample->OriginalKey = h.OriginalKey;
        c.Sample->Correction = h.Correction;
        c.Sample->wChanged = true;
    });
    if (c.Working) *c.Working = PitchedHeader(*c.Working, plan.R, newRoot, count);
}

} // namespace

bool ApplyPitchChange(double newRoot, double newCorrection, PitchChangeChannel sample,
                      PitchChangeChannel partner, bool& yesToAll, const PitchChangeHooks& hooks) {
    if (!sample.Sample || !sample.Sample->Wave() || !sample.Working) return false;
    const double r = PitchLengthFactor(newRoot, sample.Working->OriginalKey, newCorrection);
    PitchPlan plan;
    const PitchPlanResult result = PlanPitchChange(r, sample.Working->NumSamples, plan);
    if (result == PitchPlanResult::NothingToDo) {
        MessageDlg(kPitchNothingToDo, DlgType::Information, mbOK);
        return false;
    }
    // Comes before the limit errors, so a Yes to All is remembered even if the change is then
    // refused.
    if (!yesToAll) {
        const int answer =
            MessageDlg(kPitchQuestion, DlgType::Confirmation, mbYes | mbCancel | mbYesToAll);
        if (answer == mrCancel) return false;
        if (answer == mrYesToAll) yesToAll = true;
    }
    if (result != PitchPlanResult::Ready) {
        MessageDlg(result == PitchPlanResult::TooLarge ? kPitchTooLarge : kPitchTooSmall,
                   DlgType::Error, mbOK);
        return false;
    }
    const int root = static_cast<int>(std::lround(newRoot));
    WorkNow(sample, plan, root, hooks);
    // The partner's output is capped by the limit from the main sample's length. If its wave can't
    // be loaded it stays as it was, and the result is still true.
    if (partner.Sample && hooks.LoadWave(*partner.Sample)) WorkNow(partner, plan, root, hooks);
    return true;
}

} // namespace tv
