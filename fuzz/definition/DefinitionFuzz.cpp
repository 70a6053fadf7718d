// Fuzz target for stored definitions: each input is taken as a packed definition and as a
// packed single text, as the language file's records hold them. What unpacks is packed again
// into a buffer of the same size and unpacked: from then on packing must be stable (the same
// entries, and the same bytes when every entry fitted) and the stored CRC must match. A crash, a sanitizer report or a
// broken rule is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/lang/DefinitionPacking.h"

namespace trev {
// The packer reports entries it leaves out through the translator's message box; here
// they go nowhere.
TranslatorUi& translatorUi() {
  static TranslatorUi ui{[](std::string_view, std::string_view, std::string_view, int) { return 1; }, {}, [] {}};
  return ui;
}
}  // namespace trev

using namespace trev;

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::vector<unsigned char> pack(FieldList list, std::size_t size) {
  std::vector<unsigned char> buf(size);
  PackDefinition(list, size, buf.data());
  return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each on a copy of exactly the input's size, so that a read past the end is caught.
  std::vector<unsigned char> in(data, data + size);
  FieldList first;
  UnpackDefinition(in.size(), in.data(), first);

  const std::size_t room = size;
  std::vector<unsigned char> once = pack(first, room);
  FieldList second;
  UnpackDefinition(once.size(), once.data(), second);
  std::vector<unsigned char> twice = pack(second, room);
  FieldList third;
  UnpackDefinition(twice.size(), twice.data(), third);
  // Entries left out for want of room still had their index slots in `once`.
  if (second.size() == first.size() && twice != once) finding("packing what was unpacked gives other bytes");
  if (third != second) finding("unpacking what was packed gives other entries");
  if (second.size() > first.size()) finding("packing made entries up");

  if (room >= 10) {
    std::vector<unsigned char> crcBlank = once;
    std::memset(crcBlank.data() + 6, ' ', 4);
    if (packedCrc(once.data()) != DefinitionCrc(crcBlank.size(), crcBlank.data())) finding("stored CRC does not match");
  } else if (once != std::vector<unsigned char>(room, ' ')) {
    finding("a buffer smaller than the header is not left blank");
  }

  std::string single = UnpackSingleText(in.size(), in.data());
  std::vector<unsigned char> packedSingle(size);
  PackSingleText(single, packedSingle.size(), packedSingle.data());
  if (UnpackSingleText(packedSingle.size(), packedSingle.data()) != single) finding("a single text does not come back");
  return 0;
}
