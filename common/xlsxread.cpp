// Reading workbooks: .xlsx is a zip of XML parts (libzip + QXmlStreamReader);
// legacy .xls goes through FreeXL when the build has it.
#include "common/xlsx.h"

#include "common/refusal.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

#ifdef QF_HAVE_FREEXL
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <cerrno>
#include <cstring>
#include <unordered_map>

// Set by a sanitizer runtime (test and fuzz builds), absent otherwise.
extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));
#endif

namespace qf {

namespace {
// Limits that keep a hostile or mistaken file from taking all memory: the
// file itself, one part of a workbook once unpacked, and the cells of one
// sheet (the product of its rows and columns, as every row gets every
// column) and of all sheets together.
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

// The limit holds for all sheets together too.
QString tooManyCellsInWorkbook(const QString& lastSheet)
{
    return QStringLiteral("工作簿的工作表（到“%1”为止）共超过%2个单元格，不能读取").arg(lastSheet).arg(kMaxCells);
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
    // A workbook in memory; `bytes` must outlive the zip.
    explicit Zip(const QByteArray& bytes)
    {
        zip_error_t err;
        zip_error_init(&err);
        if (zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err)) {
            m_zip = zip_open_from_source(src, ZIP_RDONLY, &err);
            if (!m_zip)
                zip_source_free(src);
        }
        zip_error_fini(&err);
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
        if (p == QLatin1String("..")) {
            // Nothing lies above the package's root.
            if (!parts.isEmpty())
                parts.removeLast();
        }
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

// `source` is the file's path or its bytes.
template <typename Source>
bool readXlsx(const Source& source, QList<SheetData>* sheets, QString* error)
{
    const Zip zip(source);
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
    QSet<QString> sheetParts;
    qint64 cells = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("sheet"))
            continue;
        SheetData sheet;
        sheet.name = x.attributes().value(QLatin1String("name")).toString();
        const auto rel = rels.constFind(relationId(x.attributes()));
        // Each sheet has a part of its own: one part named by many sheets
        // would be read again and again.
        bool tooLarge = false;
        if (rel == rels.constEnd() || sheetParts.contains(rel->target)
            || !readSheet(zip, rel->target, shared, &sheet.rows, &tooLarge))
            return fail(error, tooLarge ? tooManyCells(sheet.name) : QStringLiteral("工作表“%1”无法读取").arg(sheet.name));
        sheetParts.insert(rel->target);
        cells += qint64(sheet.rows.size()) * (sheet.rows.isEmpty() ? 0 : sheet.rows.front().size());
        if (cells > kMaxCells)
            return fail(error, tooManyCellsInWorkbook(sheet.name));
        sheets->append(sheet);
    }
    if (x.hasError())
        return fail(error, QStringLiteral("文件不是有效的Excel工作簿"));
    return true;
}

// ------------------------------------------------------------------ .xls

#ifdef QF_HAVE_FREEXL
// FreeXL 1.0 reads some damaged files out of bounds, so a damaged or hostile
// .xls must not reach it in the program's own process: a child process
// reads the workbook and sends its cells through a pipe.  A child that
// dies, sends nonsense or takes too long means a file that cannot be read.
//
// The stream: per sheet 'S', the name (u32 length, UTF-8), the rows and
// columns (u32 each), then the cells row by row, each a tag and its value:
// 0 a run of empty cells within the row (u32 its length), 1 an int (i32), 2 a double, 3 a text (u32 length, UTF-8) and 4
// a text sent before (u32 its number), as FreeXL hands one shared text to
// many cells.  It ends with 'Z', or with 'E', a reason (1 not a workbook,
// 2 too many cells in the sheet, 3 in the workbook) and the sheet's name.
constexpr int kXlsSeconds = 60;
enum XlsCell : char { XlsEmpty, XlsInt, XlsDouble, XlsText, XlsTextAgain };
enum XlsEnd : char { XlsNotAWorkbook = 1, XlsTooManyCells = 2, XlsTooManyCellsInWorkbook = 3 };

class PipeWriter {
public:
    explicit PipeWriter(int fd) : m_fd(fd) {}
    ~PipeWriter() { flush(); }
    void put(const void* data, size_t n)
    {
        const char* p = static_cast<const char*>(data);
        m_buf.insert(m_buf.end(), p, p + n);
        if (m_buf.size() >= 1 << 16)
            flush();
    }
    void tag(char t) { put(&t, 1); }
    void u32(quint32 v) { put(&v, sizeof v); }
    void text(const char* t)
    {
        const size_t n = t ? std::strlen(t) : 0;
        u32(quint32(n));
        put(t, n);
    }
    void flush()
    {
        size_t done = 0;
        while (done < m_buf.size()) {
            const ssize_t n = ::write(m_fd, m_buf.data() + done, m_buf.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(3);  // the program stopped listening
            done += size_t(n);
        }
        m_buf.clear();
    }

private:
    int m_fd;
    std::vector<char> m_buf;
};

// The child's work: no Qt, only FreeXL and the pipe.
int sendXls(const char* path, int fd)
{
    PipeWriter out(fd);
    const void* handle = nullptr;
    auto end = [&](char reason, const char* sheet) {
        out.tag('E');
        out.tag(reason);
        out.text(sheet);
        return 0;
    };
    if (freexl_open(path, &handle) != FREEXL_OK)
        return end(XlsNotAWorkbook, "");
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    // Sheets are numbered by unsigned short: a count past that is no
    // workbook (and would never end the loop).
    if (count > 0xFFFF)
        return end(XlsNotAWorkbook, "");
    std::unordered_map<const char*, quint32> sent;
    qint64 cells = 0;
    for (unsigned int s = 0; s < count; ++s) {
        const char* name = nullptr;
        unsigned int rowCount = 0;
        unsigned short colCount = 0;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &name) != FREEXL_OK
            || freexl_select_active_worksheet(handle, static_cast<unsigned short>(s)) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK)
            return end(XlsNotAWorkbook, "");
        // Rows without a column hold nothing, however many are claimed.
        if (colCount == 0)
            rowCount = 0;
        if (qint64(rowCount) * colCount > kMaxCells)
            return end(XlsTooManyCells, name);
        cells += qint64(rowCount) * colCount;
        if (cells > kMaxCells)
            return end(XlsTooManyCellsInWorkbook, name);
        out.tag('S');
        out.text(name);
        out.u32(rowCount);
        out.u32(colCount);
        for (unsigned int r = 0; r < rowCount; ++r) {
            quint32 empty = 0;
            auto sendEmpty = [&] {
                if (empty > 0) {
                    out.tag(XlsEmpty);
                    out.u32(empty);
                    empty = 0;
                }
            };
            for (unsigned short c = 0; c < colCount; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                    return end(XlsNotAWorkbook, "");
                if (v.type == FREEXL_CELL_NULL) {
                    ++empty;
                    continue;
                }
                sendEmpty();
                if (v.type == FREEXL_CELL_INT) {
                    out.tag(XlsInt);
                    const qint32 i = v.value.int_value;
                    out.put(&i, sizeof i);
                } else if (v.type == FREEXL_CELL_DOUBLE) {
                    out.tag(XlsDouble);
                    out.put(&v.value.double_value, sizeof(double));
                } else if (const auto seen = sent.find(v.value.text_value); seen != sent.end()) {
                    out.tag(XlsTextAgain);
                    out.u32(seen->second);
                } else {
                    out.tag(XlsText);
                    out.text(v.value.text_value);
                    const quint32 number = quint32(sent.size());
                    sent.emplace(v.value.text_value, number);
                }
            }
            sendEmpty();
        }
    }
    freexl_close(handle);
    out.tag('Z');
    return 0;
}

// The program's end of the pipe: reads what is there, waiting until the
// deadline at most; false once the stream ends, breaks or is late.
class PipeReader {
public:
    PipeReader(int fd, qint64 deadlineMs) : m_fd(fd), m_deadline(deadlineMs) {}
    bool late() const { return m_late; }
    bool get(void* data, size_t n)
    {
        char* p = static_cast<char*>(data);
        while (n > 0) {
            if (m_pos == m_len && !fill())
                return false;
            const size_t take = std::min(n, m_len - m_pos);
            std::memcpy(p, m_buf + m_pos, take);
            m_pos += take;
            p += take;
            n -= take;
        }
        return true;
    }
    bool tag(char* t) { return get(t, 1); }
    bool u32(quint32* v) { return get(v, sizeof *v); }
    // A text of at most `limit` bytes.
    bool text(QString* t, quint32 limit = kMaxTextBytes)
    {
        quint32 n = 0;
        if (!u32(&n) || n > limit)
            return false;
        QByteArray bytes(qsizetype(n), Qt::Uninitialized);
        if (!get(bytes.data(), n))
            return false;
        *t = QString::fromUtf8(bytes);
        return true;
    }

private:
    // A cell holds at most 32,767 characters, of up to 4 bytes each.
    static constexpr quint32 kMaxTextBytes = 4 * 32767 + 4;
    bool fill()
    {
        for (;;) {
            const qint64 left = m_deadline - QDateTime::currentMSecsSinceEpoch();
            if (left <= 0) {
                m_late = true;
                return false;
            }
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(std::min<qint64>(left, 1000)));
            if (ready < 0 && errno != EINTR)
                return false;
            if (ready <= 0)
                continue;
            const ssize_t n = ::read(m_fd, m_buf, sizeof m_buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            m_pos = 0;
            m_len = size_t(n);
            return true;
        }
    }
    int m_fd;
    qint64 m_deadline;
    bool m_late = false;
    char m_buf[1 << 16];
    size_t m_pos = 0, m_len = 0;
};

// Reads the child's stream into the sheets; the reason for the operator
// when it cannot.
bool receiveXls(PipeReader& in, QList<SheetData>* sheets, QString* error)
{
    // A stream that ends early: the child died (a damaged file) or is late.
    auto broken = [&] {
        return fail(error, in.late() ? QStringLiteral("读取Excel文件超时（%1秒），文件可能已损坏").arg(kXlsSeconds)
                                     : QStringLiteral("文件不是有效的Excel工作簿"));
    };
    QList<QString> texts;
    qint64 cells = 0;
    for (;;) {
        char t = 0;
        if (!in.tag(&t))
            return broken();
        if (t == 'Z')
            return true;
        if (t == 'E') {
            char reason = 0;
            QString name;
            if (!in.tag(&reason) || !in.text(&name))
                return broken();
            if (reason == XlsTooManyCells)
                return fail(error, tooManyCells(name));
            if (reason == XlsTooManyCellsInWorkbook)
                return fail(error, tooManyCellsInWorkbook(name));
            return broken();
        }
        SheetData sheet;
        quint32 rowCount = 0, colCount = 0;
        if (t != 'S' || !in.text(&sheet.name) || !in.u32(&rowCount) || !in.u32(&colCount))
            return broken();
        cells += qint64(rowCount) * colCount;
        if (cells > kMaxCells)
            return broken();  // the child counts the same
        if (colCount == 0 && rowCount > 0)
            return broken();
        // A sheet may claim far more rows than hold anything: a row is made
        // only once a cell of it, or of a row below it, holds something, so
        // empty rows at the end take neither time nor memory.
        quint32 emptyRows = 0;
        for (quint32 r = 0; r < rowCount; ++r) {
            QStringList row;
            for (quint32 c = 0; c < colCount; ++c) {
                char type = 0;
                if (!in.tag(&type))
                    return broken();
                QString text;
                switch (type) {
                case XlsEmpty: {
                    quint32 run = 0;
                    if (!in.u32(&run) || run == 0 || run > colCount - c)
                        return broken();
                    c += run - 1;
                    continue;
                }
                case XlsInt: {
                    qint32 i = 0;
                    if (!in.get(&i, sizeof i))
                        return broken();
                    text = QString::number(i);
                    break;
                }
                case XlsDouble: {
                    double d = 0;
                    if (!in.get(&d, sizeof d))
                        return broken();
                    text = numberText(d);
                    break;
                }
                case XlsText:
                    if (!in.text(&text))
                        return broken();
                    texts.append(text);
                    break;
                case XlsTextAgain: {
                    quint32 number = 0;
                    if (!in.u32(&number) || number >= quint32(texts.size()))
                        return broken();
                    text = texts[number];  // shared, not copied
                    break;
                }
                default: return broken();
                }
                if (text.isEmpty())
                    continue;
                if (row.isEmpty())
                    row.resize(colCount);
                row[c] = text;
            }
            if (row.isEmpty()) {
                ++emptyRows;
                continue;
            }
            for (; emptyRows > 0; --emptyRows)
                sheet.rows.append(QStringList(colCount));
            sheet.rows.append(row);
        }
        sheets->append(sheet);
    }
}
#endif

bool readXls(const QString& path, QList<SheetData>* sheets, QString* error)
{
#ifdef QF_HAVE_FREEXL
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return fail(error, QStringLiteral("无法读取Excel文件：%1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const QByteArray file = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return fail(error, QStringLiteral("无法读取Excel文件：%1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (child == 0) {
        // A fault in the child ends the child, quietly: no handler of the
        // program's (nor a sanitizer's report hook) takes it for its own,
        // and nothing it says reaches the program's output.
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE})
            ::signal(sig, SIG_DFL);
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(nullptr);
        if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0)
            ::dup2(quiet, STDERR_FILENO);
        ::close(fds[0]);
        ::_exit(sendXls(file.constData(), fds[1]));
    }
    ::close(fds[1]);
    PipeReader in(fds[0], QDateTime::currentMSecsSinceEpoch() + kXlsSeconds * 1000);
    bool ok = receiveXls(in, sheets, error);
    ::close(fds[0]);
    if (!ok)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (ok && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        ok = fail(error, QStringLiteral("文件不是有效的Excel工作簿"));
    return ok;
#else
    Q_UNUSED(path);
    Q_UNUSED(sheets);
    return fail(error, QStringLiteral("不能读取.xls文件，请在Excel中另存为.xlsx后再导入"));
#endif
}
}  // namespace

namespace {
enum class Format { Xlsx, Xls, Other };

// The format is told by the first bytes, not the file name.
Format formatOf(const QByteArray& head)
{
    if (head.startsWith("PK\x03\x04"))
        return Format::Xlsx;
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return Format::Xls;
    return Format::Other;
}

bool tooLargeFile(QString* error, qint64 size)
{
    return fail(error, QStringLiteral("文件太大（%1 MB），不能读取超过%2 MB的Excel文件")
                           .arg((size + 1024 * 1024 - 1) / (1024 * 1024))
                           .arg(kMaxFileMB));
}

bool notAWorkbook(QString* error)
{
    return fail(error, QStringLiteral("文件不是有效的Excel工作簿"));
}
}  // namespace

bool ReadWorkbook(const QString& path, QList<SheetData>* sheets, QString* error)
{
    sheets->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("文件") + path + QStringLiteral("无法打开"));
    if (f.size() > kMaxFileMB * 1024 * 1024)
        return tooLargeFile(error, f.size());
    const QByteArray magic = f.read(8);
    f.close();
    bool ok = false;
    switch (formatOf(magic)) {
    case Format::Xlsx: ok = readXlsx(path, sheets, error); break;
    case Format::Xls: ok = readXls(path, sheets, error); break;
    case Format::Other: return notAWorkbook(error);
    }
    if (!ok)
        sheets->clear();
    return ok;
}

bool ReadWorkbookData(const QByteArray& data, QList<SheetData>* sheets, QString* error)
{
    sheets->clear();
    if (data.size() > kMaxFileMB * 1024 * 1024)
        return tooLargeFile(error, data.size());
    bool ok = false;
    switch (formatOf(data.left(8))) {
    case Format::Xlsx: ok = readXlsx(data, sheets, error); break;
    case Format::Xls: {
        // FreeXL reads files only.
        QTemporaryFile file;
        if (!file.open() || file.write(data) != data.size() || !file.flush())
            return fail(error, QStringLiteral("临时文件无法写入：%1").arg(file.errorString()));
        ok = readXls(file.fileName(), sheets, error);
        break;
    }
    case Format::Other: return notAWorkbook(error);
    }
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

bool FitImportRow(QStringList& cells, qsizetype width)
{
    for (qsizetype c = width; c < cells.size(); ++c)
        if (!cells[c].isEmpty())
            return false;
    cells.resize(width);
    return true;
}

}  // namespace qf
