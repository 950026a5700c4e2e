#pragma once
// A master-data rule that refuses a change.  The services throw it before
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

private:
    QString m_message;
    QString m_field;
    Box m_box;
};

}  // namespace qf
