#pragma once

namespace pixtally {

// The program's command numbers: buttons and menu commands keep the numbers
// older versions used, and every command reaches the window that owns it by
// number, never by name.
enum class Command : int {
    // Main window buttons
    Settings = 1000,
    Print = 1001,
    Export = 1003,
    DeleteRows = 1005,
    ClearTable = 1006,
    Exit = 1013,
    Merge = 1016,
    Preview = 1017,
    Apply = 1022,
    BlankRow = 1038,
    Help = 1039,
    SaveMenu = 1041,

    // Menu commands
    ApplyToSelectedRows = 32771,
    ApplyToAllRows = 32772,
    ExportText = 32773,
    ExportExcel = 32774,
    MergeSameSize = 32775,
    MergeSameFolder = 32776,
    LargeIcons = 32777,
    MediumIcons = 32778,
    SmallIcons = 32779,
    VisitHomePage = 32780,
    About = 32781,
    OpenFile = 32783,
    OpenFileFolder = 32784,
    SaveList = 32786,
    ImportList = 32787,
    RestoreLastList = 32788,

    CellEditor = 50001,
};

} // namespace pixtally
