// The segmented LED-style level meter: TDrawBox keeps an off-screen image of the control's size
// and copies it on paint; TFBVUMeter draws its segments into that image and touches only the
// segments between the old and the new level.
#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

#include <array>
#include <vector>

namespace tv {

class TDrawBox : public QWidget {
    Q_OBJECT
public:
    explicit TDrawBox(QWidget* parent = nullptr);

    QColor BackGroundColor() const { return FBackGroundColor; }
    void SetBackGroundColor(const QColor& color);
    // The off-screen image (tests read its pixels).
    const QImage& Bitmap() const { return theBitmap; }

signals:
    void clicked();

protected:
    // Draws the whole image anew; the base draws the two diagonals of the box.
    virtual void Redraw();
    // The size changed: derived boxes rebuild what depends on it.
    virtual void ChildResize() {}
    void ClearBmp();
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    QColor FBackGroundColor{0xC0, 0xC0, 0xC0}; // silver
    int myWidth = 0, myHeight = 0;
    QImage theBitmap;

private:
    void ResizeBitmap();
};

class TFBVUMeter : public TDrawBox {
    Q_OBJECT
public:
    explicit TFBVUMeter(QWidget* parent = nullptr);

    // Levels in sample units (32767 = full scale); a drop falls by 10 % per call.
    void SetValue(float left, float right);
    // The held maxima in sample units, marked by a white line.
    void SetMaxValue(float left, float right);
    // Displayed values to 0; with all also the held maxima.
    void NullMax(bool all);

    void SetlevelMax(int db);
    void SetlevelMin(int db);
    void SetlevelHigh(int db);
    void SetlevelMed(int db);
    void SetcolorHigh(const QColor& color);
    void SetcolorMed(const QColor& color);
    void SetcolorLow(const QColor& color);
    void Setstereo(bool stereo);
    void SetpenWidth(int width);

    int numberLevels() const { return numberLevels_; }
    // Threshold of segment i as a fraction of full scale, and its lit colour.
    float Level(int i) const { return levels[size_t(i)]; }
    QColor LitColor(int i) const { return lvlColor[size_t(i)]; }
    // The displayed value and the first unlit segment of a side (0 left, 1 right).
    float Value(int side) const { return side ? FRight : FLeft; }
    float MaxValue(int side) const { return side ? FRightMax : FLeftMax; }
    int Current(int side) const { return current_[size_t(side)]; }
    // The y of segment i's line in the image.
    int SegmentY(int i) const { return height() - 3 * i - 2; }
    // The column of a side: first and last x.
    int ColumnStart(int side) const { return x1_[size_t(side)]; }
    int ColumnEnd(int side) const { return x2_[size_t(side)]; }

protected:
    void Redraw() override;
    void ChildResize() override { BuildLevels(); }

private:
    void BuildLevels();
    void UnlitColors();
    void DrawSegment(QPainter& p, int side, int i, bool lit);
    void MoveTo(int side, float v);
    void DrawMaxMark(int side, float max, const QColor& color);
    int Columns() const { return FStereo ? 2 : 1; }

    float FLeft = 0, FRight = 0;
    float FLeftMax = 0, FRightMax = 0;
    int FMax = 0, FMin = -50;
    int FHighLevel = -6, FMedLevel = -12;
    int FPenWIdth = 2;
    bool FStereo = true;
    std::array<int, 2> x1_{}, x2_{};
    std::array<int, 2> current_{};
    QColor FHigh{255, 0, 0}, FMed{255, 255, 0}, FLow{0, 255, 0};
    QColor FDHigh, FDMed, FDLow;
    std::vector<float> levels;
    std::vector<QColor> lvlColor, lvlDColor;
    int numberLevels_ = 0;
    bool FCreated = false;
};

} // namespace tv
