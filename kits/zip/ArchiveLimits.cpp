/*
 * Gives the reason an archive's declared total may not be unpacked: free space is checked first,
 * then the ratio to the compressed total.
 */
#include "kits/zip/ArchiveLimits.h"

namespace trev::zip {
namespace {

std::string megabytes(std::uint64_t bytes) {
  // Rounds up to whole MiB: 1,572,864 bytes gives "2 MB".
  return std::to_string((bytes >> 20) + ((bytes & ((1 << 20) - 1)) != 0)) + " MB";
}

}  // namespace

std::string sizeRefusal(std::uint64_t declared, std::uint64_t compressed, std::uint64_t freeSpace,
                        const ArchiveLimits& limits) {
  // With the defaults, 5 MB compressed allows 500 MB, so 2 GiB declared is refused. 900 MB
  // declared passes, being under 1 GiB.
  if (declared > freeSpace)
    return "the entries need " + megabytes(declared) + " but only " + megabytes(freeSpace) + " are free";
  // In 128 bits: a product near 2^64 must not wrap around.
  if (declared > limits.ratioAbove && static_cast<unsigned __int128>(compressed) * limits.maxRatio < declared)
    return "the entries claim " + megabytes(declared) + " from " + megabytes(compressed) +
           " of compressed data, more than " + std::to_string(limits.maxRatio) + " to 1 above " +
           megabytes(limits.ratioAbove);
  return {};
}

}  // namespace trev::zip
