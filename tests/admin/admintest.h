#pragma once
// Small fixtures shared by the admin tests.

#include "app/db.h"
#include "app/passwordhash.h"
#include "support/testdb.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace admintest {

// A test run against each engine.
class EngineTest : public testing::TestWithParam<const char*> {
protected:
    QString engine() const { return QString::fromLatin1(GetParam()); }
};

inline void addGoods(const qf::Db& db, const QString& gno, double inPrice, double avePrice = 0)
{
    db.execute(QStringLiteral("Insert into Goods(GNo,GName,InPrice,AvePrice) values(?,?,?,?)"),
               {gno, QStringLiteral("货物") + gno, inPrice, avePrice});
}

inline double avePrice(const qf::Db& db, const QString& gno)
{
    return db.scalar(QStringLiteral("Select AvePrice from Goods where GNo=?"), {gno}).toDouble();
}

struct Line {
    QString gno;
    double count;
    double price;
};

// A goods receipt with its lines; tag 1 = posted (written straight, with the
// database's rules off: it has no movements).
inline void addReceipt(qftest::TestDb& t, const QString& orderNo, const QDate& date, const QString& company,
                       const std::vector<Line>& lines, int tag = 1)
{
    qftest::RulesOff off(t);
    const qf::Db& db = off.db();
    db.execute(QStringLiteral("Insert into InOrderC(OrderNo,OrderDate,Company,Tag) values(?,?,?,?)"),
               {orderNo, date, company, tag});
    for (const Line& l : lines)
        db.execute(QStringLiteral("Insert into InOrderCSub(OrderNo,GNo,GCount,GPrice) values(?,?,?,?)"),
                   {orderNo, l.gno, l.count, l.price});
    off.commit();
}

// A small one-colour picture in the given format ("JPEG", "PNG").
inline QByteArray encodedPicture(const char* format, const QColor& color)
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(color);
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return data;
}

// Writes a file into the folder and returns its path.
inline QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& data)
{
    QFile f(dir.filePath(QLatin1String(name)));
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return f.fileName();
}

// Employees e01..e04; e01 a full-rights operator, e02 and e03 general ones,
// all with the password "pw".
inline void addStaff(qftest::TestDb& t)
{
    for (const char* no : {"e01", "e02", "e03", "e04"})
        t.db().execute(QStringLiteral("Insert into Employee(ENo,EName) values(?,?)"),
                       {QLatin1String(no), QStringLiteral("职员") + QLatin1String(no)});
    const std::pair<const char*, int> users[] = {{"e01", 0}, {"e02", 1}, {"e03", 1}};
    // Operators are the owner's to write directly.
    for (const auto& [no, level] : users)
        t.owner().execute(QStringLiteral("Insert into TUser(UNo,UPassword,ULevel) values(?,?,?)"),
                   {QLatin1String(no), qf::HashPassword(QStringLiteral("pw")), level});
}

}  // namespace admintest
