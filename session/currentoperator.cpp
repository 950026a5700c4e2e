#include "session/currentoperator.h"

namespace qf {

CurrentOperator& currentOperator()
{
    static CurrentOperator op;
    return op;
}

bool operatorHasRight(int rightNo)
{
    const CurrentOperator& op = currentOperator();
    return op.ULevel == 0 || op.rights.contains(rightNo);
}

}  // namespace qf
