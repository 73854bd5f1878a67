#pragma once
// Builds the shipped database files (see main.cpp) with the program's own
// database layer, and checks them the way the program opens them.

#include <QString>
#include <QStringList>

#include <vector>

namespace zz::makedb {

// One saved query (a TEMP view's SELECT) or trigger (a full CREATE TEMP TRIGGER).
struct SavedQuery {
    QString name;
    QString sql;
    bool trigger = false;
};

// Expands {{NUTRIENTS:template}} (once per nutrient property, joined by commas)
// and {{INTAKE_TABLES:template}} (once per reference-intake table, one after
// another); {col} inside a template is the column or table name.
QString expandTemplates(const QString& text, const QStringList& nutrients, const QStringList& intakeTables);

// Splits a query file into its queries: each starts at a line
// "-- query: Name" or "-- trigger: Name" and runs to the next such line;
// comment lines after a statement belong to the next query.
std::vector<SavedQuery> parseQueryFile(const QString& text);

// A tab-separated seed file: header line, then rows. "\N" is NULL.
struct SeedTable {
    QStringList columns;
    std::vector<QStringList> rows;
};
SeedTable readSeed(const QString& path);

// One line of text: backslash, newline, carriage return and tab written as
// \\, \n, \r and \t (core/backup/DataFileLayout.cpp reads it back).
QString escapeLine(const QString& text);

class DbBuilder {
public:
    // layoutPath, when given, receives the data files' layout (writeLayout).
    DbBuilder(const QString& dataDir, const QString& outDir, const QString& layoutPath = {});
    void build();

private:
    QString m_data, m_out, m_work, m_layout;
    QStringList m_files;         // shipped file names, one per schema script
    QStringList m_nutrients;     // NutritionPropertysBase.Col in Jun order
    QStringList m_intakeTables;  // IBNutritionPropertysBase.Col after the first
    QStringList m_afterSeed;     // per file: statements run after the seeds

    QString work(const QString& file) const;
    void readProperties();
    void createSchemas();
    void loadSeeds();
    void fillCatalogue();
    void storeQueries();
    void checkAsInstalled();
    // The program's own layout of each data file the catalogue names, compiled
    // into the program (core/backup/DataFileLayout.h), as two C++ raw string
    // literals: one line per table (file, table and columns separated by tabs,
    // Dummy first); one line per statement that made the file (file, tab,
    // the statement as escapeLine writes it). Written only when it changed, so
    // that an unchanged layout compiles nothing again.
    void writeLayout();
    void moveIntoPlace();
};

} // namespace zz::makedb
