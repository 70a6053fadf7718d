#pragma once
// The packed form of a stored definition: a count, the length in use, a CRC-32, an index of
// (start, length) pairs and the entries, blank-padded to the buffer's size. Positions are
// 1-based; integers little-endian.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/lang/FieldList.h"

namespace trev {

// Packs the list into buf (size bytes) and empties the list. Entries that do not fit are
// reported and left out; the stored count is the number packed.
void PackDefinition(FieldList& list, std::size_t size, unsigned char* buf);
// Empties the list and fills it from a packed definition; never reads outside the buffer.
void UnpackDefinition(std::size_t size, const unsigned char* buf, FieldList& list);
// CRC-32 (zlib's) over the buffer up to its last non-blank byte.
LONG DefinitionCrc(std::size_t size, const unsigned char* buf);

// Single texts: a length byte and the text (at most 255 bytes), blank-padded.
void PackSingleText(std::string_view text, std::size_t size, unsigned char* buf);
std::string UnpackSingleText(std::size_t size, const unsigned char* buf);

// Fields of the packed header, for readers and tests.
SHORT packedCount(const unsigned char* buf);
LONG packedLength(const unsigned char* buf);
LONG packedCrc(const unsigned char* buf);

}  // namespace trev
