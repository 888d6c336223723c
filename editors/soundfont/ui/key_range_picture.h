// The key-range picture of the preset or instrument page: silver boxes on white, one per layer
// or zone, with the names of their low and high keys.
#pragma once
#include <QWidget>

namespace tv {

struct RPresetData;
struct RInstData;

class KeyRangePicture : public QWidget {
    Q_OBJECT
public:
    explicit KeyRangePicture(QWidget* parent = nullptr);
    // What the picture shows; both null draw the empty frame.
    void Show(const RPresetData* preset, const RInstData* inst);
    void SetMiddleC(bool c3);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const RPresetData* preset_ = nullptr;
    const RInstData* inst_ = nullptr;
    bool middleC3_ = true;
};

} // namespace tv
