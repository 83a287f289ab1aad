#include "thumbnails/upright.h"

#include <QTransform>

namespace pixtally {

bool TurnsSideways(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QSize UprightSize(QSize stored, int orientation)
{
    return TurnsSideways(orientation) ? stored.transposed() : stored;
}

QImage TurnUpright(const QImage &stored, int orientation)
{
    // Each orientation as a mirroring across, a mirroring down, then a
    // quarter turn clockwise; 8 is a quarter turn anticlockwise alone.
    struct Steps
    {
        bool across;
        bool down;
        int degrees;
    };
    static constexpr Steps kSteps[] = {
        {false, false, 0},  // 1
        {true, false, 0},   // 2
        {true, true, 0},    // 3
        {false, true, 0},   // 4
        {false, true, 90},  // 5
        {false, false, 90}, // 6
        {true, false, 90},  // 7
        {false, false, -90} // 8
    };
    if (stored.isNull() || orientation < 2 || orientation > 8)
        return stored;
    const Steps &steps = kSteps[orientation - 1];
    QImage image = stored.mirrored(steps.across, steps.down);
    if (steps.degrees != 0)
        image = image.transformed(QTransform().rotate(steps.degrees));
    return image;
}

} // namespace pixtally
