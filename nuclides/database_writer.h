#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "nuclides/library.h"

namespace orvane::nuclides {

// The tables, views and indexes of the nuclide database. `nuc` holds one row per nuclide state, `eng` one row per
// line, `build_info` one row naming the data source; the views q_nuc, q_eng_order_id (lines joined with their nuclide,
// in energy order) and q_eng_order_id2 (lines with their nuclide key, by nuclide and line number) answer the queries
// of the programs. Element symbols compare without trailing blanks, so "elm_name ='I '" finds iodine.
std::string_view databaseSchemaSql();
std::string_view databaseIndexSql();

// Writes the library as a new database file: the file is made under a temporary name in the same directory and
// renamed over `file` only when complete. Returns an error message naming the file, empty on success.
std::string writeLibrary(const NuclideLibrary& library, const std::filesystem::path& file);

// The SQL that fills the starter database: the eleven default standard nuclides with their principal lines.
std::string_view starterSql();

// Writes the starter database (the schema filled by starterSql()) to `file`, whole or not at all.
std::string writeStarterDatabase(const std::filesystem::path& file);

}  // namespace orvane::nuclides
