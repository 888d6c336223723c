// Popup hints of the whole program on or off: while off, tool tips are not shown anywhere.
#pragma once
#include <QObject>

namespace tv {

class HintSwitch : public QObject {
public:
    explicit HintSwitch(QObject* parent = nullptr);
    ~HintSwitch() override;
    void SetShowHints(bool show) { show_ = show; }
    bool ShowHints() const { return show_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool show_ = true;
};

} // namespace tv
