/*
 * Trims and null-fills master-data texts in place, then refuses the first field that holds a NUL
 * or exceeds its width, with a Refusal that names its control.
 */
#include "common/textfields.h"

#include "common/refusal.h"

namespace qf {

bool HasNulCharacter(const QString& text)
{
    return text.contains(QChar(0));
}

Refusal NulRefusal(const QString& label, const QString& field)
{
    return Refusal(QStringLiteral("%1中含有不能保存的空字符（NUL）！").arg(label), field);
}

void RefuseNul(const QString& text, const QString& label, const QString& field)
{
    if (HasNulCharacter(text))
        throw NulRefusal(label, field);
}

void CleanTextFields(const std::vector<TextField>& fields)
{
    // Every field is cleaned before any is checked, so even when a later field is refused, the
    // earlier fields are already trimmed.
    for (const TextField& f : fields) {
        QString& v = *f.value;
        if (f.kind == TextField::SingleLine)
            v = v.trimmed();
        // A null value becomes a non-null empty text.
        if (v.isNull())
            v = QLatin1String("");
    }
    for (const TextField& f : fields) {
        const QString& label = f.label;
        if (HasNulCharacter(*f.value))
            throw NulRefusal(label, f.field);
        // size() counts UTF-16 units, so a character outside the basic plane counts as two.
        if (f.maxLength > 0 && f.value->size() > f.maxLength)
            throw Refusal(QStringLiteral("%1不能超过%2个字符！").arg(label).arg(f.maxLength), f.field);
    }
}

}  // namespace qf
