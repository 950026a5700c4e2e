#pragma once
// Progress and cancel of a long piece of work (a report run on a worker
// thread): the work reports how far it is and asks whether to stop; the
// window shows the progress and sets the cancel.  Safe across threads.

#include <atomic>
#include <stdexcept>

namespace qf {

class Feedback {
public:
    void cancel() { m_canceled.store(true); }
    bool isCanceled() const { return m_canceled.load(); }
    // 0 to 100.
    void setProgress(double percent) { m_progress.store(percent); }
    double progress() const { return m_progress.load(); }

private:
    std::atomic<bool> m_canceled{false};
    std::atomic<double> m_progress{0};
};

// Thrown by work that noticed the cancel; nothing of it is kept.
class Canceled : public std::runtime_error {
public:
    Canceled() : std::runtime_error("canceled") {}
};

// Throws Canceled when the feedback (if any) has been canceled.
inline void ThrowIfCanceled(const Feedback* f)
{
    if (f && f->isCanceled())
        throw Canceled();
}

}  // namespace qf
