/*
 * Keeps the process-wide logged-in operator in a function-local static and answers right checks
 * against it.
 */
#include "session/currentoperator.h"

namespace qf {

CurrentOperator& currentOperator()
{
    static CurrentOperator op;
    return op;
}

bool operatorHasRight(const CurrentOperator& op, int rightNo)
{
    return op.ULevel == 0 || op.rights.contains(rightNo);
}

bool operatorHasRight(int rightNo)
{
    return operatorHasRight(currentOperator(), rightNo);
}

}  // namespace qf
