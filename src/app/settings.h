#pragma once

#include "measure/length_unit.h"

#include <QString>

namespace pixtally {

// The in-memory copy of Config.dat, section Setting: one member per key,
// named as the key. Defaults are the values a missing key yields.
struct Settings
{
    bool imenucheck1 = false;  // merge rows of the same printed size
    bool imenucheck2 = false;  // merge only within one folder
    bool blRunByMenu = false;  // file-manager "scan this folder" entry installed
    bool blAlertColor = false; // mark rows below AlertPix
    int AlertPix = 254;

    // Column widths as loaded (columns 1, 2, 12, 3…11); after loading, the
    // result table's own widths are the live values.
    int blFloderName = 200;
    int blFileName = 200;
    int blMoney = 90;
    int blWidth = 90;
    int blHeight = 90;
    int blNum = 90;
    int blPixWH = 90;
    int blPixPer = 90;
    int blColorBit = 90;
    int blArea = 90;
    int blPrice = 90;
    int blFilePath = 90;

    bool blPrintTime = true;
    QString PrintTile;
    QString PrintName; // stored form: line breaks as "[回车]"
    int PrintLineHeight = 55;

    LengthUnit dw = LengthUnit::Centimetre;
    int je = 2; // amount decimals
    int mj = 4; // area decimals
};

} // namespace pixtally
