/*
 * Stands in for the program's window-bound document environment with recorders. TestEnv hands out
 * the test's connection and collects log lines and errors. For each progress request it stores a
 * ProgressRecord that the returned RecordingProgress writes to. Editors come from
 * FakeEditorFactory, which owns FakeDishEditor objects that count calls instead of showing
 * anything. DocTest owns the folder, connection and environment that tests use.
 */
#pragma once
// A small dish-library database and a document environment without windows.

#include "core/clipboard/TKTClipBord.h"
#include "documents/DocumentEditor.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TKTFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace doctest {

struct ProgressRecord {
    QString caption;
    QString firstLabel;
    int maximum = 0;
    int steps = 0;
    QStringList labels;
};

class RecordingProgress : public zz::StepProgress {
public:
    explicit RecordingProgress(ProgressRecord& r) : m_r(r) {}
    void setLabel(const QString& text) override { m_r.labels << text; }
    // Steps stop at maximum: with maximum 3, four steps leave 3, and a maximum of 0 keeps steps at
    // 0.
    void step() override { m_r.steps = std::min(m_r.steps + 1, m_r.maximum); }
    int value() const override { return m_r.steps; }

private:
    // The record must outlive this object; TestEnv keeps it.
    ProgressRecord& m_r;
};

class FakeDishEditor : public zz::DishEditor {
public:
    explicit FakeDishEditor(TKTFile& doc) : document(&doc) {}
    ~FakeDishEditor() override
    {
        // QPointer turns null once the TKTFile is destroyed, so the editor only closes a document
        // that still exists.
        if (document)
            document->Close();
    }
    void ShowEditor() override { ++shown; }
    void RequestClose() override { closeRequested = true; }
    int Servings() const override { return servings; }
    RyDataList& Rows() override { return rows; }
    void LoadFileData() override { ++loaded; }

    QPointer<TKTFile> document;
    int servings = 1;
    RyDataList rows;
    int shown = 0;
    int loaded = 0;
    bool closeRequested = false;
};

class FakeEditorFactory : public zz::EditorFactory {
public:
    // The parent argument is unused; the factory owns every editor, and destroying them closes
    // their documents.
    zz::DocumentEditor* CreateEditor(TKTFile& document, QObject*) override
    {
        editors.push_back(std::make_unique<FakeDishEditor>(document));
        return editors.back().get();
    }
    std::vector<std::unique_ptr<FakeDishEditor>> editors;
};

class TestEnv : public zz::DocumentEnvironment {
public:
    explicit TestEnv(zz::db::Connection& c) : m_c(c) {}
    zz::db::Connection& Connection() override { return m_c; }
    void Log(const QString& line) override { logs << line; }
    std::unique_ptr<zz::StepProgress> Progress(const QString& caption, const QString& label, int maximum) override
    {
        // Each record sits behind its own unique_ptr, so its address holds when the vector grows,
        // as RecordingProgress's reference needs.
        progress.push_back(std::make_unique<ProgressRecord>());
        progress.back()->caption = caption;
        progress.back()->firstLabel = label;
        progress.back()->maximum = maximum;
        return std::make_unique<RecordingProgress>(*progress.back());
    }
    void ShowError(const QString& text) override { errors << text; }
    TKTClipBord* ClipBoard() override { return &clipboard; }
    zz::EditorFactory* Editors() override { return &factory; }
    QStringList NutrientColumns() override { return columns; }

    zz::db::Connection& m_c;
    QStringList logs;
    QStringList errors;
    std::vector<std::unique_ptr<ProgressRecord>> progress;
    TKTClipBord clipboard;
    FakeEditorFactory factory;
    // The same three nutrient columns that DocTest's zmst and Ry_LibTree carry.
    QStringList columns = {"Ene", "Pro", "Lip"};
};

// A fresh database with the dish tables, two libraries' worth of folder
// tables and the work tables, plus an environment on it.
class DocTest : public ::testing::Test {
protected:
    void SetUp() override;
    void exec(const QString& sql) { con->executeScript(sql); }
    qint64 count(const QString& sql) { return con->scalar(sql).toLongLong(); }

    // Members are destroyed in reverse order: env, then con, then the folder with its files.
    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> con;
    std::unique_ptr<TestEnv> env;
};

// Copies the shipped databases into dir (the work files as at a start), links
// them and opens the program's connection on the copy.
std::unique_ptr<zz::db::Connection> openShippedCopy(const QTemporaryDir& dir);

} // namespace doctest
