#pragma once
// Workbook files made by hand for the readers' tests: parts zipped as a
// spreadsheet program would, and large files that take no disk space.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <utility>
#include <vector>
#include <zip.h>

namespace qftest {

// Zips (name, bytes) parts into `path`; false when libzip fails.
inline bool WriteZipParts(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& parts)
{
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (!z)
        return false;
    for (const auto& [name, bytes] : parts) {
        zip_source_t* src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!src || zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// The parts of a one-sheet workbook (sheet "name") whose sheet part is
// `sheetXml`, with a shared-text part when `sharedXml` is not empty.
inline std::vector<std::pair<const char*, QByteArray>> OneSheetWorkbook(const QByteArray& name, const QByteArray& sheetXml,
                                                                        const QByteArray& sharedXml = {})
{
    QByteArray rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
    if (!sharedXml.isEmpty())
        rels += R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
    rels += "</Relationships>";
    std::vector<std::pair<const char*, QByteArray>> parts{
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name=")"
             + name + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    if (!sharedXml.isEmpty())
        parts.push_back({"xl/sharedStrings.xml", sharedXml});
    return parts;
}

// A file of `size` bytes starting with `head`, the rest a hole the file
// system does not store.
inline bool WriteSparseFile(const QString& path, const QByteArray& head, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(head) != head.size())
        return false;
    return f.resize(size);
}

}  // namespace qftest
