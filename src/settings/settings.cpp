#include "settings/settings.h"

namespace pixtally {

ColumnWidths DefaultColumnWidths()
{
    ColumnWidths widths;
    widths.fill(90);
    widths[0] = 50;  // row number
    widths[1] = 200; // folder name
    widths[2] = 200; // file name
    widths[13] = 0;  // width in centimetres, never shown
    widths[14] = 0;  // height in centimetres, never shown
    return widths;
}

} // namespace pixtally
