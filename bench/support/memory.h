#pragma once
// The process's resident memory, for benchmarks that report what a piece of
// work needs: the peak is reset before the work and read after it.

namespace qfbench {

// Current resident memory (VmRSS) in megabytes.
double ResidentMegabytes();
// Starts a new peak from the current resident memory.
void ResetPeakMemory();
// The highest resident memory (VmHWM) since the last reset, in megabytes.
double PeakMegabytes();

}  // namespace qfbench
