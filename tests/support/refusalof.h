#pragma once
// The Refusal a service call throws, for tests of the rules.

#include "common/refusal.h"

#include <optional>

namespace qftest {

// The refusal the call throws; no value when it passes.
template <class F>
std::optional<qf::Refusal> RefusalOf(F&& f)
{
    try {
        f();
    } catch (const qf::Refusal& r) {
        return r;
    }
    return std::nullopt;
}

// Its message, empty when the call passes.
template <class F>
QString RefusalText(F&& f)
{
    const std::optional<qf::Refusal> r = RefusalOf(std::forward<F>(f));
    return r ? r->message() : QString();
}

}  // namespace qftest
