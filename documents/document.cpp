#include "documents/document.h"

#include "app/db.h"

namespace qf {

std::optional<double> DocumentLine::amount() const
{
    if (!count || !price)
        return std::nullopt;
    return roundQty(*count * *price);
}

std::optional<double> DocumentLine::difference() const
{
    if (!count || !bookStock)
        return std::nullopt;
    return roundQty(*count - *bookStock);
}

std::optional<double> DocumentLine::differenceValue() const
{
    const std::optional<double> d = difference();
    if (!d || !price)
        return std::nullopt;
    return roundQty(*d * *price);
}

double LinesTotal(const std::vector<DocumentLine>& lines)
{
    double sum = 0;
    for (const DocumentLine& l : lines)
        sum += l.amount().value_or(0.0);
    return roundMoney(sum);
}

}  // namespace qf
