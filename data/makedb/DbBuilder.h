#pragma once
// Builds the shipped database files (see main.cpp). Plain C++ on the SQLite C
// API: it runs at build time, before any program library is needed.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct sqlite3;

namespace zz::makedb {

// One saved query (a TEMP view's SELECT) or trigger (a full CREATE TEMP TRIGGER).
struct SavedQuery {
    std::string name;
    std::string sql;
    bool trigger = false;
};

// Expands {{NUTRIENTS:template}} (once per nutrient property, joined by commas)
// and {{INTAKE_TABLES:template}} (once per reference-intake table, one after
// another); {col} inside a template is the column or table name.
std::string expandTemplates(const std::string& text, const std::vector<std::string>& nutrients,
                            const std::vector<std::string>& intakeTables);

// Splits a query file into its queries: each starts at a line
// "-- query: Name" or "-- trigger: Name" and runs to the next such line.
std::vector<SavedQuery> parseQueryFile(const std::string& text);

// Reads a tab-separated seed file: header line, then rows. "\N" is NULL.
struct SeedTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};
SeedTable readSeed(const std::filesystem::path& path);

class DbBuilder {
public:
    DbBuilder(std::filesystem::path dataDir, std::filesystem::path outDir);
    void build();

private:
    std::filesystem::path m_data, m_out, m_work;
    std::vector<std::string> m_nutrients;     // NutritionPropertysBase.Col in Jun order
    std::vector<std::string> m_intakeTables;  // IBNutritionPropertysBase.Col after the first
    std::map<std::string, std::string> m_afterSeed; // file -> statements run after the seeds

    void readProperties();
    void createSchemas();
    void loadSeeds();
    void fillCatalogue();
    void storeQueries();
    void checkQueries();
    void moveIntoPlace();
};

} // namespace zz::makedb
