#pragma once

#include <QCoreApplication>
#include <QString>

// What the window says and offers around the two exports, so it does not
// spell them again.

namespace pixtally {

class ExportTexts
{
    Q_DECLARE_TR_FUNCTIONS(ExportTexts)
};

inline QString NothingToExportMessage()
{
    return ExportTexts::tr("没有导出的数据。");
}

// The name the save dialog proposes for either export.
inline QString ExportDefaultName()
{
    return ExportTexts::tr("导出内容");
}

inline QString TextExportFilter()
{
    return QStringLiteral("*.txt (*.txt)");
}

inline QString TextExportDoneQuestion()
{
    return ExportTexts::tr("导出成功，是否现在查看导出内容？");
}

inline QString XlsxExportFilter()
{
    return ExportTexts::tr("Excel文件 (*.xlsx)");
}

inline QString XlsxExportDoneQuestion()
{
    return ExportTexts::tr("数据已成功导出到Excel表格中！是否现在查看?");
}

// Shown (with the error icon) above the reason when a workbook could not be
// written.
inline QString XlsxExportFailedMessage()
{
    return ExportTexts::tr("导出数据错误！");
}

} // namespace pixtally
