// The generator's text handling: templates over the property rows, query
// files split into saved queries, seed files.

#include "DbBuilder.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zz::makedb;

TEST(GeneratorText, TemplatesRepeatPerNamedRow)
{
    // Each {{NAME:body}} repeats its body once per item of its list, with {col} replaced;
    // NUTRIENTS copies are joined by a comma, a newline and four spaces.
    const QStringList nutrients{"Ene", "Pro"};
    const QStringList tables{"Iro", "Cal"};
    EXPECT_EQ(expandTemplates("SELECT {{NUTRIENTS:SUM(z.{col}) AS {col}}} FROM z", nutrients, tables),
              "SELECT SUM(z.Ene) AS Ene,\n    SUM(z.Pro) AS Pro FROM z");
    // A template may end right after its own braces.
    EXPECT_EQ(expandTemplates("{{NUTRIENTS:0.0 AS {col}}}", nutrients, tables), "0.0 AS Ene,\n    0.0 AS Pro");
    // INTAKE_TABLES copies are joined by a blank line instead, with no comma.
    EXPECT_EQ(expandTemplates("{{INTAKE_TABLES:CREATE TABLE {col} (x);}}", nutrients, tables),
              "CREATE TABLE Iro (x);\n\nCREATE TABLE Cal (x);");
    EXPECT_EQ(expandTemplates("no template", nutrients, tables), "no template");
    // An unknown template name and a template with no closing braces both throw
    // std::runtime_error.
    EXPECT_THROW(expandTemplates("{{OTHER:x}}", nutrients, tables), std::runtime_error);
    EXPECT_THROW(expandTemplates("{{NUTRIENTS:x", nutrients, tables), std::runtime_error);
}

TEST(GeneratorText, QueryFilesSplitIntoViewsAndTriggers)
{
    // A "-- query:" or "-- trigger:" header starts each entry, and other comment lines before or
    // between entries are dropped.
    const auto q = parseQueryFile("-- a file comment\n"
                                  "-- query: First\n"
                                  "SELECT 1;\n"
                                  "\n"
                                  "-- says what the next one does\n"
                                  "-- query: Second\n"
                                  "SELECT 2\n"
                                  "-- trigger: T\n"
                                  "CREATE TEMP TRIGGER T INSTEAD OF DELETE ON Second BEGIN SELECT 1; END;\n");
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].name, "First");
    EXPECT_EQ(q[0].sql, "SELECT 1"); // no closing semicolon, no comment of the next query
    EXPECT_FALSE(q[0].trigger);
    EXPECT_EQ(q[1].sql, "SELECT 2");
    EXPECT_TRUE(q[2].trigger);
    EXPECT_TRUE(q[2].sql.endsWith("END;")); // a trigger keeps its statement end
    // A query whose body holds only comments throws.
    EXPECT_THROW(parseQueryFile("-- query: Empty\n-- only a comment\n"), std::runtime_error);
}

TEST(GeneratorText, SeedFilesKeepNullsAndRefuseRaggedRows)
{
    QTemporaryDir dir;
    // The header line ends in CRLF, one data row follows, and the blank last line is skipped; \N
    // stays as its two literal characters.
    ASSERT_TRUE(zztest::writeFile(dir.filePath("a.tsv"), "Code\tName\tManCD\r\n01001\tx y\t\\N\n\n"));
    const SeedTable t = readSeed(dir.filePath("a.tsv"));
    EXPECT_EQ(t.columns, QStringList({"Code", "Name", "ManCD"}));
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0], QStringList({"01001", "x y", "\\N"}));
    // A row with fewer fields than the header throws.
    ASSERT_TRUE(zztest::writeFile(dir.filePath("b.tsv"), "A\tB\n1\n"));
    EXPECT_THROW(readSeed(dir.filePath("b.tsv")), std::runtime_error);
}
