#pragma once

#include <QString>

// What the window says and offers around saving, importing and exporting a
// list, so the commands and the tests do not spell it again.

namespace pixtally {

QString NothingToSaveMessage();
QString SaveWithoutCustomerQuestion();
QString ReplaceExistingQuestion(const QString &path);
QString ListSavedMessage();
// The list was saved but its side file (customer, note, scan time) was not.
QString ListSavedWithoutTextsMessage(const QString &error);
QString ImportReplacesRowsQuestion();
QString NoLastListMessage();
// Asked when the list could not be kept at closing; `error` says why.
QString LastListNotKeptQuestion(const QString &error);
// Filters of the save and open dialogs, in QFileDialog's form.
QString ListFileSaveFilter();
QString ListFileOpenFilter();

QString NothingToExportMessage();
// The name the save dialog proposes for either export.
QString ExportDefaultName();
QString TextExportFilter();
QString TextExportDoneQuestion();
QString XlsxExportFilter();
QString XlsxExportDoneQuestion();
// Shown (with the error icon) above the reason when a workbook could not be
// written.
QString XlsxExportFailedMessage();

} // namespace pixtally
