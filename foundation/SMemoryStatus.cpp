#include "foundation/SMemoryStatus.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace Quivane {

namespace {

// The user half of the x86-64 address space (47 bits, less the guard page), the figure
// that stands for the process's total virtual memory when no address-space limit is set.
constexpr uint64_t kUserAddressSpace = (uint64_t{1} << 47) - 4096;

// "MemAvailable" counts reclaimable caches as available, as the system's own notion of
// free memory does; false on kernels that do not report it.
bool ReadAvailablePhysical(uint64_t& bytes) {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string key;
    uint64_t kibibytes = 0;
    if (fields >> key >> kibibytes && key == "MemAvailable:") {
      bytes = kibibytes * 1024;
      return true;
    }
  }
  return false;
}

uint64_t TotalVirtual() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < kUserAddressSpace) {
    return limit.rlim_cur;
  }
  return kUserAddressSpace;
}

// Address space the process has mapped, reserved-only regions included.
uint64_t MappedVirtual() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  if (!(statm >> pages)) return 0;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

void GetMemoryStatus(SMemoryStatus& status) {
  status = SMemoryStatus{};
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return;
  const uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
  status.totalPhysical = static_cast<uint64_t>(info.totalram) * unit;
  if (!ReadAvailablePhysical(status.availablePhysical)) {
    status.availablePhysical = (static_cast<uint64_t>(info.freeram) + info.bufferram) * unit;
  }
  if (status.availablePhysical > status.totalPhysical) {
    status.availablePhysical = status.totalPhysical;
  }
  if (status.totalPhysical > 0) {
    status.memoryLoad =
        static_cast<int32_t>((status.totalPhysical - status.availablePhysical) * 100 / status.totalPhysical);
  }
  status.totalVirtual = TotalVirtual();
  const uint64_t mapped = MappedVirtual();
  status.availableVirtual = mapped < status.totalVirtual ? status.totalVirtual - mapped : 0;
  status.usedVirtualMiB = static_cast<int32_t>((status.totalVirtual - status.availableVirtual) >> 20);
}

}  // namespace Quivane
