#pragma once
// A rule of the system that refuses a change.  The services throw it before
// (or inside) their transaction, so a refused change leaves nothing behind;
// the screens show the message and put the focus on the named field.

#include <QString>
#include <stdexcept>

namespace qf {

class Refusal : public std::runtime_error {
public:
    enum class Box { Info, Warning };
    Refusal(const QString& message, const QString& field = {}, Box box = Box::Info)
        : std::runtime_error(message.toStdString()), m_message(message), m_field(field), m_box(box)
    {
    }
    const QString& message() const { return m_message; }
    // objectName of the control the operator has to correct (may be empty).
    const QString& field() const { return m_field; }
    bool isWarning() const { return m_box == Box::Warning; }
    // A refusal about one cell of a grid (the field then names the grid):
    // the row (0 = first data row) and the column's field name.
    Refusal& onCell(int row, const QString& column)
    {
        m_row = row;
        m_column = column;
        return *this;
    }
    int row() const { return m_row; }
    const QString& column() const { return m_column; }

private:
    QString m_message;
    QString m_field;
    Box m_box;
    int m_row = -1;
    QString m_column;
};

}  // namespace qf
