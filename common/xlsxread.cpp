// Reading workbooks: .xlsx is a zip of XML parts (libzip + QXmlStreamReader);
// legacy .xls goes through FreeXL when the build has it.
#include "common/xlsx.h"

#include "common/refusal.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

#ifdef QF_HAVE_FREEXL
#include <freexl.h>
#endif

namespace qf {

namespace {
// Limits that keep a hostile or mistaken file from taking all memory: the
// file itself, one part of a workbook once unpacked, and the cells of one
// sheet (the product of its rows and columns, as every row gets every
// column).
constexpr qint64 kMaxFileMB = 50;
constexpr qint64 kMaxPartMB = 100;
constexpr qint64 kMaxCells = 5000000;

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Numbers in their shortest form: "12.5", not "12.5000000000001".
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

QString tooManyCells(const QString& sheet)
{
    return QStringLiteral("工作表“%1”超过%2个单元格，不能读取").arg(sheet).arg(kMaxCells);
}

// Grows the sheet to hold (row, col), both 0-based; false when the sheet,
// as wide as its widest row, would pass kMaxCells.
bool putCell(QList<QStringList>& rows, qint64* width, qint64 row, qint64 col, const QString& text)
{
    if (row < 0 || col < 0 || row >= kMaxCells || col >= kMaxCells)
        return false;
    const qint64 w = qMax(*width, col + 1);
    if (qMax(qint64(rows.size()), row + 1) * w > kMaxCells)
        return false;
    *width = w;
    while (rows.size() <= row)
        rows.append(QStringList());
    QStringList& r = rows[row];
    while (r.size() <= col)
        r.append(QString());
    r[col] = text;
    return true;
}

// Every row gets as many cells as the widest one.
void squareUp(QList<QStringList>& rows)
{
    qsizetype width = 0;
    for (const QStringList& r : rows)
        width = qMax(width, r.size());
    for (QStringList& r : rows)
        while (r.size() < width)
            r.append(QString());
}

// ------------------------------------------------------------------ .xlsx

class Zip {
public:
    explicit Zip(const QString& path)
    {
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    }
    ~Zip()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    bool isOpen() const { return m_zip != nullptr; }
    bool has(const QString& name) const { return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }
    // The entry's bytes; empty when it is missing, damaged or unpacks to
    // more than kMaxPartMB (oversized() tells then).  The size the entry
    // claims is not trusted: reading stops at the limit.
    QByteArray read(const QString& name) const
    {
        constexpr qint64 limit = kMaxPartMB * 1024 * 1024;
        zip_stat_t st;
        zip_stat_init(&st);
        if (!m_zip || zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return {};
        if (st.size > zip_uint64_t(limit)) {
            m_oversized = name;
            return {};
        }
        zip_file_t* f = zip_fopen(m_zip, name.toUtf8().constData(), 0);
        if (!f)
            return {};
        QByteArray data(qsizetype(st.size) + 1, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(f, data.data(), zip_uint64_t(data.size()));
        zip_fclose(f);
        if (n != zip_int64_t(st.size))
            return {};
        data.truncate(qsizetype(n));
        return data;
    }
    // The entry that was too large to read; empty when none was.
    const QString& oversized() const { return m_oversized; }
    void markOversized(const QString& name) const { m_oversized = name; }

    zip_t* handle() const { return m_zip; }

private:
    zip_t* m_zip = nullptr;
    mutable QString m_oversized;
};

// An entry read as it is inflated, so a large sheet is parsed without its
// whole XML in memory.  A missing entry reads as empty; one that unpacks to
// more than kMaxPartMB (whatever size it claims) stops there and is marked
// oversized on its zip.
class ZipEntryDevice : public QIODevice {
public:
    ZipEntryDevice(const Zip& zip, const QString& name) : m_zip(zip), m_name(name)
    {
        if (zip.isOpen())
            m_file = zip_fopen(zip.handle(), name.toUtf8().constData(), 0);
        open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override
    {
        if (m_file)
            zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }
    // A damaged entry (a failed inflate or checksum) ends the reading.
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!m_file || m_failed)
            return -1;
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0) {
            m_failed = true;
            return -1;
        }
        m_unpacked += n;
        if (m_unpacked > kMaxPartMB * 1024 * 1024) {
            m_zip.markOversized(m_name);
            m_failed = true;
            return -1;
        }
        return n;  // 0 at the end of the entry
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const Zip& m_zip;
    QString m_name;
    zip_file_t* m_file = nullptr;
    qint64 m_unpacked = 0;
    bool m_failed = false;
};

// The relationship id attribute (r:id), whatever its namespace prefix.
QString relationId(const QXmlStreamAttributes& attrs)
{
    for (const QXmlStreamAttribute& a : attrs)
        if (a.name() == QLatin1String("id") && !a.prefix().isEmpty())
            return a.value().toString();
    return {};
}

// Target path of a relationship, resolved against the part's folder.
QString resolveTarget(const QString& folder, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = folder.isEmpty() ? QStringList() : folder.split(QLatin1Char('/'));
    for (const QString& p : target.split(QLatin1Char('/'))) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts.append(p);
    }
    return parts.join(QLatin1Char('/'));
}

struct Relationship {
    QString target;
    QString type;
};

QHash<QString, Relationship> readRelationships(const Zip& zip, const QString& relsPath, const QString& folder)
{
    QHash<QString, Relationship> rels;
    QXmlStreamReader x(zip.read(relsPath));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = x.attributes();
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {resolveTarget(folder, a.value(QLatin1String("Target")).toString()),
                         a.value(QLatin1String("Type")).toString()});
        }
    }
    return rels;
}

// A text as the file stores it, with every "_xHHHH_" read as the character
// HHHH: spreadsheet programs write control characters (a carriage return is
// "_x000D_") and a literal "_x" sequence ("_x005F_x0041_") that way.
QString decodedText(const QString& stored)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    if (!stored.contains(QLatin1String("_x")))
        return stored;
    QString text;
    text.reserve(stored.size());
    qsizetype from = 0;
    for (auto it = escape.globalMatch(stored); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        text += QStringView(stored).mid(from, m.capturedStart() - from);
        text += QChar(char16_t(m.capturedView(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    text += QStringView(stored).mid(from);
    return text;
}

// The text of an <si> or <is> element: its <t> runs, phonetic runs left out.
QString readRichText(QXmlStreamReader& x)
{
    const QString end = x.name().toString();
    QString text;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                text += decodedText(x.readElementText());
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    return text;
}

QStringList readSharedStrings(const Zip& zip, const QString& path)
{
    QStringList strings;
    ZipEntryDevice entry(zip, path);
    QXmlStreamReader x(&entry);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            strings.append(readRichText(x));
    }
    return strings;
}

// "BC12" -> column 54 (0-based) and row 11 (0-based); false when malformed.
bool parseCellRef(QStringView ref, qint64* row, qint64* col)
{
    qint64 c = 0, r = 0;
    qsizetype i = 0;
    // At most "XFD1048576"; longer references would overflow.
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        if (i >= 3 || ref[i].toUpper() < u'A' || ref[i].toUpper() > u'Z')
            return false;
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    }
    if (i == 0 || i == ref.size() || ref.size() - i > 7)
        return false;
    for (; i < ref.size(); ++i) {
        if (ref[i] < u'0' || ref[i] > u'9')
            return false;
        r = r * 10 + (ref[i].unicode() - '0');
    }
    *row = r - 1;
    *col = c - 1;
    return r > 0;
}

QString cellText(const QString& type, const QString& value, const QString& inlineText, const QStringList& shared)
{
    if (type == QLatin1String("s")) {
        const int i = value.toInt();
        return i >= 0 && i < shared.size() ? shared[i] : QString();
    }
    if (type == QLatin1String("inlineStr"))
        return inlineText;
    if (type == QLatin1String("b"))
        return value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type.isEmpty() || type == QLatin1String("n")) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? numberText(v) : value;
    }
    if (type == QLatin1String("str"))  // a formula's text result
        return decodedText(value);
    return value;  // "e" (error), "d" (ISO date)
}

// False with *tooLarge set when the sheet passes kMaxCells.
bool readSheet(const Zip& zip, const QString& path, const QStringList& shared, QList<QStringList>* rows, bool* tooLarge)
{
    ZipEntryDevice entry(zip, path);
    QXmlStreamReader x(&entry);
    qint64 row = -1, col = -1, width = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const QStringView r = x.attributes().value(QLatin1String("r"));
            bool ok = true;
            row = r.isEmpty() ? row + 1 : r.toLongLong(&ok) - 1;
            if (!ok || row < 0 || row >= kMaxCells) {
                *tooLarge = ok && row >= kMaxCells;
                return false;
            }
            col = -1;
        } else if (x.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = x.attributes();
            const QString type = a.value(QLatin1String("t")).toString();
            qint64 r = row, c = col + 1;
            if (a.hasAttribute(QLatin1String("r")) && !parseCellRef(a.value(QLatin1String("r")), &r, &c))
                return false;
            row = r;
            col = c;
            QString value, inlineText;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1String("v"))
                    value = x.readElementText();
                else if (x.name() == QLatin1String("is"))
                    inlineText = readRichText(x);
            }
            const QString text = cellText(type, value, inlineText, shared);
            if (!text.isEmpty() && !putCell(*rows, &width, row, col, text)) {
                *tooLarge = row >= 0 && col >= 0;
                return false;
            }
        }
    }
    squareUp(*rows);
    return !x.hasError() && !entry.failed();
}

bool readXlsxParts(const Zip& zip, QList<SheetData>* sheets, QString* error);

bool readXlsx(const QString& path, QList<SheetData>* sheets, QString* error)
{
    const Zip zip(path);
    if (!zip.isOpen())
        return fail(error, QStringLiteral("文件不是有效的Excel工作簿"));
    const bool ok = readXlsxParts(zip, sheets, error);
    // Any part left unread (the shared texts too) fails the whole workbook.
    if (!zip.oversized().isEmpty())
        return fail(error, QStringLiteral("工作簿中的“%1”解压后超过%2 MB，不能读取").arg(zip.oversized()).arg(kMaxPartMB));
    return ok;
}

bool readXlsxParts(const Zip& zip, QList<SheetData>* sheets, QString* error)
{
    QString workbook = QStringLiteral("xl/workbook.xml");
    for (const Relationship& r : readRelationships(zip, QStringLiteral("_rels/.rels"), QString()))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            workbook = r.target;
    if (!zip.has(workbook))
        return fail(error, QStringLiteral("文件不是有效的Excel工作簿"));
    const qsizetype slash = workbook.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : workbook.left(slash);
    const QString relsPath = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/")
                             + workbook.mid(slash + 1) + QStringLiteral(".rels");
    const QHash<QString, Relationship> rels = readRelationships(zip, relsPath, folder);
    QStringList shared;
    for (const Relationship& r : rels)
        if (r.type.endsWith(QLatin1String("/sharedStrings")))
            shared = readSharedStrings(zip, r.target);

    QXmlStreamReader x(zip.read(workbook));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("sheet"))
            continue;
        SheetData sheet;
        sheet.name = x.attributes().value(QLatin1String("name")).toString();
        const auto rel = rels.constFind(relationId(x.attributes()));
        bool tooLarge = false;
        if (rel == rels.constEnd() || !readSheet(zip, rel->target, shared, &sheet.rows, &tooLarge))
            return fail(error, tooLarge ? tooManyCells(sheet.name) : QStringLiteral("工作表“%1”无法读取").arg(sheet.name));
        sheets->append(sheet);
    }
    if (x.hasError())
        return fail(error, QStringLiteral("文件不是有效的Excel工作簿"));
    return true;
}

// ------------------------------------------------------------------ .xls

bool readXls(const QString& path, QList<SheetData>* sheets, QString* error)
{
#ifdef QF_HAVE_FREEXL
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return fail(error, QStringLiteral("文件不是有效的Excel工作簿"));
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    // Sheets are numbered by unsigned short: a count past that is no
    // workbook (and would never end the loop).
    bool ok = count <= 0xFFFF;
    QString why = QStringLiteral("文件不是有效的Excel工作簿");
    for (unsigned int s = 0; ok && s < count; ++s) {
        SheetData sheet;
        const char* name = nullptr;
        unsigned int rowCount = 0;
        unsigned short colCount = 0;
        ok = freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &name) == FREEXL_OK
             && freexl_select_active_worksheet(handle, static_cast<unsigned short>(s)) == FREEXL_OK
             && freexl_worksheet_dimensions(handle, &rowCount, &colCount) == FREEXL_OK;
        sheet.name = QString::fromUtf8(name);
        if (ok && qint64(rowCount) * colCount > kMaxCells) {
            ok = false;
            why = tooManyCells(sheet.name);
        }
        for (unsigned int r = 0; ok && r < rowCount; ++r) {
            QStringList row;
            for (unsigned short c = 0; ok && c < colCount; ++c) {
                FreeXL_CellValue v;
                ok = freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK;
                QString text;
                if (!ok || v.type == FREEXL_CELL_NULL)
                    text.clear();
                else if (v.type == FREEXL_CELL_INT)
                    text = QString::number(v.value.int_value);
                else if (v.type == FREEXL_CELL_DOUBLE)
                    text = numberText(v.value.double_value);
                else
                    text = QString::fromUtf8(v.value.text_value);
                row.append(text);
            }
            sheet.rows.append(row);
        }
        sheets->append(sheet);
    }
    freexl_close(handle);
    return ok || fail(error, why);
#else
    Q_UNUSED(path);
    Q_UNUSED(sheets);
    return fail(error, QStringLiteral("不能读取.xls文件，请在Excel中另存为.xlsx后再导入"));
#endif
}
}  // namespace

bool ReadWorkbook(const QString& path, QList<SheetData>* sheets, QString* error)
{
    sheets->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("文件") + path + QStringLiteral("无法打开"));
    if (f.size() > kMaxFileMB * 1024 * 1024)
        return fail(error, QStringLiteral("文件太大（%1 MB），不能读取超过%2 MB的Excel文件")
                               .arg((f.size() + 1024 * 1024 - 1) / (1024 * 1024))
                               .arg(kMaxFileMB));
    const QByteArray magic = f.read(8);
    f.close();
    bool ok = false;
    if (magic.startsWith("PK\x03\x04"))
        ok = readXlsx(path, sheets, error);
    else if (magic == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        ok = readXls(path, sheets, error);
    else
        return fail(error, QStringLiteral("文件不是有效的Excel工作簿"));
    if (!ok)
        sheets->clear();
    return ok;
}

const SheetData* FindSheet(const QList<SheetData>& sheets, const QString& name)
{
    for (const SheetData& s : sheets)
        if (s.name == name)
            return &s;
    return nullptr;
}

SheetData ReadImportSheet(const QString& path, const QString& name)
{
    QList<SheetData> sheets;
    QString error;
    if (!ReadWorkbook(path, &sheets, &error))
        throw Refusal(QStringLiteral("打开Excel文件时出错，请重试！\n%1").arg(error));
    const SheetData* sheet = FindSheet(sheets, name);
    if (!sheet)
        throw Refusal(QStringLiteral("Excel文件中没有工作表“%1”！").arg(name));
    return *sheet;
}

bool TrimImportRow(QStringList& cells)
{
    bool empty = true;
    for (QString& cell : cells) {
        cell = cell.trimmed();
        empty = empty && cell.isEmpty();
    }
    return empty;
}

}  // namespace qf
