/*
 * Maps table columns to the Settings members that hold their widths through ColumnWidthKeys. It
 * uses that map to apply stored widths, store live widths back, and collect widths for saving.
 */
#include "results/column_widths.h"

#include "app/settings_store.h"
#include "results/result_table.h"

namespace pixtally {

int Settings::*ColumnWidthSetting(int column)
{
    for (const ColumnWidthKey &entry : ColumnWidthKeys()) {
        if (entry.column == column)
            return entry.member;
    }
    return nullptr;
}

void ApplyColumnWidthSettings(ResultTable &table, const Settings &settings)
{
    for (int column = 0; column < kColumnCount; ++column) {
        const auto member = ColumnWidthSetting(column);
        // A column with no member gets DefaultColumnWidth instead of a stored value.
        table.setColumnWidth(column, member ? settings.*member : DefaultColumnWidth(column));
    }
}

void StoreColumnWidthSettings(const ResultTable &table, Settings &settings)
{
    for (int column = 0; column < kColumnCount; ++column) {
        if (const auto member = ColumnWidthSetting(column))
            settings.*member = table.columnWidth(column);
    }
}

ColumnWidths LiveColumnWidths(const ResultTable &table)
{
    ColumnWidths widths{};
    // Starts at column 1 and skips column 0, so widths[0] holds column 1's width.
    for (int column = 1; column <= kWidthColumnCount; ++column)
        widths[size_t(column - 1)] = table.columnWidth(column);
    return widths;
}

} // namespace pixtally
