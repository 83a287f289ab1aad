#pragma once

#include <QByteArray>
#include <QDateTime>

#include <vector>

// The parts of a one-sheet workbook around its worksheet: the package's
// content types and relationships, the document properties, the workbook
// naming the sheet, and the cell formats the sheet's cells refer to.

namespace pixtally {

class ZipPackage;

// Where the sheet is in the package.
inline constexpr char kSheetPart[] = "xl/worksheets/sheet1.xml";

// The cell formats of the styles part, by index: the default, the bold of
// the headings, then one per number format in the order given to
// AddStylesPart().
inline constexpr int kDefaultStyle = 0;
inline constexpr int kHeadingStyle = 1;
inline constexpr int kFirstNumberStyle = 2;

// Adds the parts that do not depend on the cells to `package`: those a
// reader looks for first. `created` is the time the document properties
// give.
void AddPackageParts(ZipPackage &package, const QDateTime &created);

// Adds the cell formats. `decimals` lists the number formats the sheet
// uses ("0" for 0, "0.00" for 2, …), known once the sheet is written.
void AddStylesPart(ZipPackage &package, const std::vector<int> &decimals);

} // namespace pixtally
