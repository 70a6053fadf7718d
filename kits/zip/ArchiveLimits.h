#pragma once

#include <cstdint>
#include <string>

namespace trev::zip {

// What an archive may unpack to. Every entry is written beside its target before any is
// put in place, so the whole declared size must fit in the free space. Above a declared
// total of ratioAbove, the declared sizes may be at most maxRatio times the compressed
// ones: a backup of data files compresses very well and stays far below that total, while
// an archive made to fill the disk (a few kilobytes that unpack to gigabytes) does not.
struct ArchiveLimits {
  std::uint64_t ratioAbove = std::uint64_t(1) << 30;  // 1 GiB
  std::uint64_t maxRatio = 100;
  // For an archive this program has just written and tests for integrity: its own data may
  // compress as well as it will, so no ratio is held against it.
  static ArchiveLimits ownArchive() { return {~std::uint64_t(0), 0}; }
};

// The reason the archive is refused, or "" when it may be unpacked.
std::string sizeRefusal(std::uint64_t declared, std::uint64_t compressed, std::uint64_t freeSpace,
                        const ArchiveLimits& limits = {});

}  // namespace trev::zip
