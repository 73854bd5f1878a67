/*
 * Runs the external PDF tools (qpdf, pdftotext, pdfinfo) as blocking child processes and turns
 * their output into values the tests can check. run is the only place a process starts; it packs
 * the exit code and both output streams into a ToolResult. qpdfCheck, pdfText, pdfWords and
 * pageCount each build an argument list, call run and parse its stdout. A tool that cannot start
 * or does not finish gives empty output, so each helper returns its failure value (false, empty
 * text, no words, -1).
 */
#include "PdfTools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace pdftest {

ToolResult run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    ToolResult r;
    // If the program is missing, takes more than 10 s to start or more than 60 s to run, the
    // default result is returned: exit code -1 and empty output.
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000))
        return r;
    // A crash also reports -1, so a crashed tool can never pass as exit code 0.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString writeTemp(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir + '/' + name;
    QFile f(path);
    // If the file cannot be opened it is skipped without notice, but the path is still returned;
    // the later tool run on it is what fails.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

bool qpdfCheck(const QString& path, QString* report)
{
    const ToolResult r = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (report)
        *report = QString::fromUtf8(r.out + r.err);
    // Both tests are needed. A missing qpdf gives exit code -1 and empty output, so the result is
    // false.
    return r.exitCode == 0 && r.out.contains("No syntax or stream encoding errors found");
}

QString pdfText(const QString& path, int page)
{
    QStringList args{QStringLiteral("-layout")};
    // A page of 0 or less leaves out -f/-l, so every page is read. The "-" below sends the text to
    // stdout.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), args).out);
}

std::vector<Word> pdfWords(const QString& path, int page)
{
    const QString html = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")})
            .out);
    // Only words with their attributes in this order and coordinates made of digits and dots
    // match; anything else is skipped. The text is kept as written, so an entity such as "&amp;"
    // is not unescaped.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Capture 5 is the text, and captures 1 to 4 fill xMin, yMin, xMax and yMax in Word's
        // field order.
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

int pageCount(const QString& path)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}).out);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Gives -1 when there is no Pages line, which includes pdfinfo failing to run.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString squeeze(const QString& text)
{
    QStringList lines;
    for (QString line : text.split('\n')) {
        // simplified trims each line and collapses its runs of whitespace, and lines left empty
        // are dropped. For example, "a  b\n \nc" becomes "a b\nc".
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join('\n');
}

} // namespace pdftest
