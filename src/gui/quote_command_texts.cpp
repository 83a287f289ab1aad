/*
 * Returns the message, question and file-filter texts of the list-file and export commands. Each
 * text goes through Qt's tr under one of two translation contexts, ListFileTexts or ExportTexts,
 * so translations are looked up under those class names. Functions that take an argument put it in
 * the %1 placeholder.
 */
#include "gui/quote_command_texts.h"

#include <QCoreApplication>

namespace pixtally {

namespace {

// Q_DECLARE_TR_FUNCTIONS gives this plain class a static tr whose translation context is the class
// name; only that tr is used.
class ListFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(ListFileTexts)
};

class ExportTexts
{
    Q_DECLARE_TR_FUNCTIONS(ExportTexts)
};

} // namespace

QString NothingToSaveMessage()
{
    return ListFileTexts::tr("没有需要保存的数据！");
}

QString SaveWithoutCustomerQuestion()
{
    return ListFileTexts::tr("未设置客户名，是否以没有客户名保存当前清单？");
}

QString ReplaceExistingQuestion(const QString &path)
{
    return ListFileTexts::tr("%1 已经存在，要替换它吗？").arg(path);
}

QString ListSavedMessage()
{
    return ListFileTexts::tr("清单已经保存成功！如果要重新打开清单，请选择【导入清单】。");
}

QString ListSavedWithoutTextsMessage(const QString &error)
{
    return ListFileTexts::tr("清单已经保存成功，但客户名称和备注未能保存：\n%1").arg(error);
}

QString ImportReplacesRowsQuestion()
{
    return ListFileTexts::tr("当前清单中已有数据，导入新清单将会清空已有的数据，是否继续导入?");
}

QString NoLastListMessage()
{
    return ListFileTexts::tr("没有可以恢复的上次清单！");
}

QString LastListNotKeptQuestion(const QString &error)
{
    return ListFileTexts::tr(
               "%1\n\n当前清单未能保存为上次清单，仍然关闭吗？选择“否”可以先用【保存清单】另存当前清单。")
        .arg(error);
}

QString ListFileSaveFilter()
{
    return ListFileTexts::tr("清单文件 (*.vlf);;All files (*)");
}

QString ListFileOpenFilter()
{
    return ListFileTexts::tr("清单文件(*.vlf);;所有文件 (*)");
}

QString NothingToExportMessage()
{
    return ExportTexts::tr("没有导出的数据。");
}

QString ExportDefaultName()
{
    return ExportTexts::tr("导出内容");
}

// Not passed through tr, so this filter reads the same in every language.
QString TextExportFilter()
{
    return QStringLiteral("*.txt (*.txt)");
}

QString TextExportDoneQuestion()
{
    return ExportTexts::tr("导出成功，是否现在查看导出内容？");
}

QString XlsxExportFilter()
{
    return ExportTexts::tr("Excel文件 (*.xlsx)");
}

QString XlsxExportDoneQuestion()
{
    return ExportTexts::tr("数据已成功导出到Excel表格中！是否现在查看?");
}

QString XlsxExportFailedMessage()
{
    return ExportTexts::tr("导出数据错误！");
}

} // namespace pixtally
