#pragma once

#include "app/settings.h"
#include "app/settings_store.h"

namespace pixtally {

class ResultTable;

// The settings member that keeps a column's width in Config.dat (columns 1
// to 12); nullptr for the row number and the two centimetre columns, which
// are not kept.
int Settings::*ColumnWidthSetting(int column);

// When the main window opens: the row number at 50, columns 1 to 12 as
// loaded, the centimetre columns hidden.
void ApplyColumnWidthSettings(ResultTable &table, const Settings &settings);

// When it closes: the live widths of columns 1 to 12 into the record.
void StoreColumnWidthSettings(const ResultTable &table, Settings &settings);

// The live widths of columns 1 to 12, as the window hands them to the saves.
ColumnWidths LiveColumnWidths(const ResultTable &table);

} // namespace pixtally
