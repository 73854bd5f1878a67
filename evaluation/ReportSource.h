#pragma once
// Where the reports read from: the program's loaded nutrient properties and
// the main database, opened read-only on a connection of the report's own.

#include "core/NutritionProperty.h"
#include "platform/db/Database.h"

#include <QString>

#include <memory>
#include <vector>

namespace zz::calc {

// Copies of the loaded properties in display order (empty before start-up loads them).
std::vector<NutritionProperty> loadedNutritionProperties();
// The main database of the running program; empty when there is none.
QString defaultMainDatabase();
// Opens path read-only; raises zz::db::DbError for an empty path.
std::unique_ptr<zz::db::Connection> openReportConnection(const QString& path);

} // namespace zz::calc
