#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace talvik::ui::play {

// The Game Boy's screen, enlarged by the largest whole factor that fits and centred on black, so
// that every console pixel is a square of whole screen pixels.
class ScreenView final : public QWidget {
public:
    static constexpr int kLargestStartScale = 3;

    explicit ScreenView(QWidget* parent = nullptr);

    // A frame of 0x00BBGGRR pixels, 160 a line; it is shown at the next paint.
    void showFrame(const std::vector<std::uint32_t>& frame);
    int scale() const;
    // The enlargement the view asks for at first; the window makes it smaller on a small screen.
    void setStartScale(int scale);
    QRect screenRect() const;
    // Frames handed over and frames painted since the view was made.
    std::uint64_t framesShown() const { return m_framesShown; }
    std::uint64_t framesPainted() const { return m_framesPainted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    int m_startScale = kLargestStartScale;
    std::uint64_t m_framesShown = 0;
    std::uint64_t m_framesPainted = 0;
};

}  // namespace talvik::ui::play
