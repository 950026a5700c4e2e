#pragma once
// Reading a written PDF back the way a reader of the paper would: the text of
// one page through poppler's pdftotext, and the page facts through pdfinfo.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace reporttest {

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of the whole document (raw: "第 1 页" keeps its spaces); `layout`
// keeps the columns where they stand instead.
inline QString pdfText(const QString& path, bool layout = false)
{
    return runTool(QStringLiteral("pdftotext"),
                   {layout ? QStringLiteral("-layout") : QStringLiteral("-raw"), path, QStringLiteral("-")});
}

// Text of page (1-based) in the order it was painted.  Raw mode keeps the
// single spaces of "第 1 页"; runs of spaces read back as one.
inline QString pdfPageText(const QString& path, int page)
{
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                    QString::number(page), path, QStringLiteral("-")});
}

// A line of pdfinfo's output, e.g. "Pages" or "Page size".
inline QString pdfInfo(const QString& path, const QString& key)
{
    const QStringList lines = runTool(QStringLiteral("pdfinfo"), {path}).split(u'\n');
    for (const QString& l : lines)
        if (l.startsWith(key + u':'))
            return l.mid(key.size() + 1).trimmed();
    return {};
}

inline int pdfPageCount(const QString& path)
{
    return pdfInfo(path, QStringLiteral("Pages")).toInt();
}

// Number of pictures placed in the file.
inline int pdfImageCount(const QString& path)
{
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n');
    int n = 0;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty() && l.trimmed().at(0).isDigit())
            ++n;
    return n;
}

}  // namespace reporttest
