// The extended mixer's stepper (udMixer3): two small arrow buttons over one position in a
// range. Before each step the owner may change the increment (stepping); after it the new
// position is announced (clicked). Its tag names the field being stepped.
#pragma once
#include <QWidget>

class QToolButton;

namespace tv {

class MixerUpDown : public QWidget {
    Q_OBJECT
public:
    explicit MixerUpDown(QWidget* parent = nullptr);
    void SetRange(int min, int max);
    // Sets the position without announcing it.
    void SetPosition(int position);
    int Position() const { return position_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Increment = 12;
    int Tag = 0; // 0 none, 1 Vol, 2 Pan, 3 Dyn, 4 Tra
    // One step as a click on the up or down arrow does.
    void Step(bool up);
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void stepping(bool up); // before the step: the increment may change
    void clicked(bool up);  // after the step

private:
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 0, max_ = 100, position_ = 0;
};

} // namespace tv
