/*
 * Ties a LiveSettings object's change signals to a result table and a list view, so that a change
 * from any source reaches both. FollowSettings is meant to run once per table and list, since each
 * call adds another set of connections.
 */
#include "gui/settings_followers.h"

#include "gui/result_list_view.h"
#include "results/result_table.h"
#include "results/row_arithmetic.h"
#include "settings/live_settings.h"

namespace pixtally {

void FollowSettings(const LiveSettings &settings, ResultTable &table, ResultListView &list)
{
    QObject::connect(&settings, &LiveSettings::unitOrDecimalsChanged, &table,
                     [&table, &settings](bool rowsFollow) {
                         // True recomputes every row's figures from the current values; false
                         // leaves the figures as they are and only renames the unit headings.
                         if (rowsFollow)
                             RecomputeAllRows(table, settings.values());
                         else
                             table.applyUnitHeadings();
                     });
    QObject::connect(&settings, &LiveSettings::alertChanged, &table, &ResultTable::updateAlertMarks);
    QObject::connect(&settings, &LiveSettings::columnShown, &list, &ResultListView::setColumnWidthOf);
}

} // namespace pixtally
