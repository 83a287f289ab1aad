/*
 * Declares program types, an enum nested in a result type and std::optional<QString> to Qt's
 * meta-type system, so tests can hold them in QVariant values such as data table columns.
 */
#pragma once

// The program's types that tests put in data tables, declared once.

#include "measure/image_properties.h"
#include "pricing/customer.h"
#include "pricing/customer_file_edit.h"
#include "pricing/customer_store.h"
#include "results/result_columns.h"
#include "results/result_table.h"
#include "results/row_merging.h"
#include "settings/chooser_folders.h"
#include "settings/length_unit.h"
#include "settings/settings.h"
#include "settings/ui_language.h"

#include <QMetaType>
#include <QString>

#include <optional>

// Q_DECLARE_METATYPE belongs at global scope, outside the namespace, and each type it names has to
// be declared by one of the includes above.
Q_DECLARE_METATYPE(pixtally::ResultRow)
Q_DECLARE_METATYPE(pixtally::ColumnWidths)
Q_DECLARE_METATYPE(pixtally::Totals)
Q_DECLARE_METATYPE(pixtally::LengthUnit)
Q_DECLARE_METATYPE(pixtally::Settings)
Q_DECLARE_METATYPE(pixtally::LanguageChoice)
Q_DECLARE_METATYPE(pixtally::UiLanguage)
Q_DECLARE_METATYPE(pixtally::MergeOption)
Q_DECLARE_METATYPE(pixtally::ImageProperties)
Q_DECLARE_METATYPE(pixtally::Customer)
Q_DECLARE_METATYPE(pixtally::CustomerMessage)
Q_DECLARE_METATYPE(pixtally::CustomerStoreResult::Outcome)
Q_DECLARE_METATYPE(pixtally::ChooserKind)
Q_DECLARE_METATYPE(std::optional<QString>)
