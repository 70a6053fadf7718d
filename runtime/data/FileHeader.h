#pragma once
// The header rules of a data file, applied alike by the layer's open and by a restore's check of
// a file from an archive: a file one of them accepts, the other accepts too.
#include <cstddef>
#include <cstdint>
#include <string>

namespace trev {

inline constexpr std::size_t kFileHeaderBytes = 100;

// The rules the first bytes alone decide: an SQLite file that keeps its journal the rollback
// way, as ours always do (format versions 1 and 1; 2 is write-ahead-log mode, which a read-write
// open would checkpoint and whose -wal it would delete). HAVE is how many bytes were read.
// "" when met, else why not.
std::string headerFormatFault(const unsigned char* header, std::size_t have);

// Every rule: the format above, a valid page size, a size that is a whole number of pages, and
// the page count in the header, when the header's own counters say it is valid, equal to the
// pages the file holds (SQLite itself would read only the counted ones). "" when met.
std::string headerFault(const unsigned char* header, std::size_t have, std::int64_t size);

// headerFault of the plain file at PATH as it is now.
std::string fileHeaderFault(const std::string& path);

}  // namespace trev
