// The envelope preview of the generator editor: the volume or modulation envelope drawn from the
// amounts its spin buttons show (applied or not), with the example sustain time and axis length.
#pragma once
#include "editors/soundfont/envelope_plan.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace tv {

class EnvelopePreview : public QWidget {
    Q_OBJECT
public:
    explicit EnvelopePreview(QWidget* parent = nullptr);

    // Reads the amounts to draw (delay, attack, hold, decay, release, sustain).
    std::function<EnvelopeAmounts()> Amounts = [] { return EnvelopeAmounts{}; };
    // Recomputes the plan, rewrites the two labels and repaints.
    void Refresh();
    const EnvelopePlan& Plan() const { return plan_; }

    QLabel* laSusTime = nullptr; // "Example envelope for a note that stays in sustain for ..."
    QLabel* laTMax = nullptr;    // the axis length

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EnvelopePlan plan_;
};

} // namespace tv
