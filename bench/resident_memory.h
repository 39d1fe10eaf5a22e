#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace tabulor::bench {

// Resident memory of this process in KiB, as the kernel counts it now.
inline long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The most resident memory this process has had, in KiB.
inline long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace tabulor::bench
