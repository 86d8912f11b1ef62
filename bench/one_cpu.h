// Holds a benchmark to one CPU. On a shared machine the scheduler moves a busy thread between CPUs,
// and each move leaves its caches behind: where that lands on one side of a comparison and not the
// other, it decides the ratio. Held to one CPU, both sides run on the same caches.
#pragma once

#include <sched.h>

#include <cstdio>

namespace bench {

// Holds this process to the CPU it runs on now; `who` names it in a message when that fails.
inline void StayOnThisCpu(const char* who) {
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) {
    std::fprintf(stderr, "%s: sched_setaffinity: ", who);
    std::perror(nullptr);
  }
}

}  // namespace bench
