/*
 * Sorts grid rows by one column: by number when every non-empty cell parses as one, and otherwise
 * by Chinese-locale collation. It also reads and writes the arrow mark that a column title carries
 * to show its next sort direction.
 */
#include "common/gridsort.h"

#include "common/format.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace qf {

namespace {
const QChar kUp(0x2191);    // ↑
const QChar kDown(0x2193);  // ↓
const QChar kSeparator(0x00A4);

QString cell(const QStringList& row, int index)
{
    return row.value(index);
}

// The cell first, then every cell of the row in order.
QString textKey(const QStringList& row, int index)
{
    // The key starts with the sorted cell so that it decides first; the row's cells follow in
    // order to settle ties, all joined by kSeparator.
    QString key = cell(row, index) + kSeparator + cell(row, index);
    for (const QString& c : row)
        key += kSeparator + c;
    return key;
}
}  // namespace

bool SortRowsByColumn(QList<QStringList>& rows, int index, bool descending)
{
    bool anyText = false, numeric = true;
    for (const QStringList& row : rows) {
        const QString c = cell(row, index).trimmed();
        double v = 0;
        if (c.isEmpty())
            continue;
        anyText = true;
        // A single non-empty cell that does not parse switches the whole column to text order.
        numeric = numeric && ParseNumberText(c, &v);
    }
    if (!anyText)
        return false;

    if (numeric) {
        auto value = [index](const QStringList& row) {
            double v = 0;
            // Empty cells parse as 0, so "", "-2", "3" ascend as "-2", "", "3".
            ParseNumberText(cell(row, index), &v);
            return v;
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
            // Descending swaps the operands instead of reversing the result, so stable_sort still
            // keeps equal rows in their order.
            return descending ? value(b) < value(a) : value(a) < value(b);
        });
    } else {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        QList<std::pair<QString, QStringList>> keyed;
        for (const QStringList& row : rows)
            keyed.append({textKey(row, index), row});
        std::stable_sort(keyed.begin(), keyed.end(),
                         [&](const auto& a, const auto& b) {
                             return (descending ? collator.compare(b.first, a.first) : collator.compare(a.first, b.first)) < 0;
                         });
        for (qsizetype i = 0; i < keyed.size(); ++i)
            rows[i] = keyed[i].second;
    }
    return true;
}

bool TitleSortsDescending(const QString& title)
{
    return title.contains(kUp);
}

QString UnmarkedTitle(const QString& title)
{
    // Anything up to the last mark is dropped: "↓Price" gives "Price".
    const qsizetype mark = qMax(title.lastIndexOf(kUp), title.lastIndexOf(kDown));
    return mark < 0 ? title : title.mid(mark + 1);
}

QString MarkedTitle(const QString& title, bool descending)
{
    return (descending ? kDown : kUp) + UnmarkedTitle(title);
}

}  // namespace qf
