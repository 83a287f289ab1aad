#pragma once

namespace pixtally {

class LiveSettings;
class ResultListView;
class ResultTable;

// The list follows the settings, whoever changes them: the rows are computed
// again in a unit or with decimals the operator chose (the headings alone
// follow when undo or redo put them back), the alert marks follow the alert
// switch and threshold, and a column shown or hidden takes its width.
void FollowSettings(const LiveSettings &settings, ResultTable &table, ResultListView &list);

} // namespace pixtally
