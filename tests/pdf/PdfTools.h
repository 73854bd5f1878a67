#pragma once
// Runs the real PDF readers (qpdf, poppler) on files the tests write.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace pdftest {

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolResult run(const QString& program, const QStringList& args);

// Writes bytes to a file in dir and returns its path.
QString writeTemp(const QString& dir, const QString& name, const QByteArray& bytes);

// `qpdf --check`: exit code 0 and its "no errors" line.
bool qpdfCheck(const QString& path, QString* report = nullptr);

// `pdftotext -layout` of one page (0: all pages), as UTF-8 text.
QString pdfText(const QString& path, int page = 0);

// A word of `pdftotext -bbox`: its text and box in points, y measured from the page's top.
struct Word {
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};
std::vector<Word> pdfWords(const QString& path, int page = 1);

// Number of pages reported by pdfinfo.
int pageCount(const QString& path);

// Text with runs of blanks collapsed into one, lines trimmed.
QString squeeze(const QString& text);

} // namespace pdftest
