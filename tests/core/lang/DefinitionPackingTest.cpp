#include "core/lang/DefinitionPacking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "LangFixture.h"

namespace trev {
namespace {

using Buffer = std::vector<unsigned char>;

Buffer pack(FieldList list, std::size_t size = 16384) {
  Buffer b(size);
  PackDefinition(list, size, b.data());
  EXPECT_TRUE(list.empty()) << "packing empties the list";
  return b;
}

int shortAt(const Buffer& b, int pos) { return static_cast<SHORT>(b[pos - 1] | b[pos] << 8); }

class Packing : public test::LangFixture {};

TEST_F(Packing, EmptyListHasCountZeroLengthTenAndItsKnownCrc) {
  Buffer b = pack({});
  EXPECT_EQ(packedCount(b.data()), 0);
  EXPECT_EQ(packedLength(b.data()), 10);
  EXPECT_EQ(static_cast<std::uint32_t>(packedCrc(b.data())), 0xDE7F41C7u);
  for (std::size_t i = 10; i < b.size(); ++i) ASSERT_EQ(b[i], ' ') << "byte " << i + 1;
}

TEST_F(Packing, EntriesLieAfterTheIndexByteForByte) {
  // One entry: the window alone starts at position 4 * 1 + 11 = 15.
  Buffer b = pack({{0, 150, "Loans", "", ""}});
  EXPECT_EQ(packedCount(b.data()), 1);
  EXPECT_EQ(shortAt(b, 11), 15);
  EXPECT_EQ(shortAt(b, 13), 7 + 5);
  EXPECT_EQ(packedLength(b.data()), 15 + 12 - 1);
  EXPECT_EQ(shortAt(b, 15), 0);
  EXPECT_EQ(shortAt(b, 17), 150);
  EXPECT_EQ(b[18], 5);
  EXPECT_EQ(b[19], 0);
  EXPECT_EQ(b[20], 0);
  EXPECT_EQ(std::memcmp(b.data() + 21, "Loans", 5), 0);

  // Negative control numbers are little-endian two's complement; the CRC covers the buffer
  // up to its last non-blank byte, taken while the CRC field held blanks.
  Buffer m = pack({{0, 150, "Main", "", ""}, {-72, 41, "", "", "Telephone call cost"}});
  EXPECT_EQ(shortAt(m, 11), 19);       // 4 * 2 + 11
  EXPECT_EQ(shortAt(m, 15), 19 + 11);  // right after the first entry
  EXPECT_EQ(shortAt(m, 30), -72);
  EXPECT_EQ(m[35], 19);  // tip length
  Buffer check = m;
  std::memset(check.data() + 6, ' ', 4);
  std::size_t used = static_cast<std::size_t>(packedLength(m.data()));
  EXPECT_EQ(packedCrc(m.data()), DefinitionCrc(check.size(), check.data()));
  EXPECT_EQ(packedCrc(m.data()), DefinitionCrc(used, check.data()));
}

TEST_F(Packing, RoundTripKeepsLeadingBlanksAndDropsTrailingOnes) {
  FieldList in = {{0, 150, "  Lenings  ", "", ""},
                  {1, 9, "&Bereken", "Bereken die paaiement ", " Rente per jaar"},
                  {2, 0, "", "", ""},
                  {3, 14, "~Naam~Kode~", "", ""},
                  {4, 20, "", "", ""}};
  FieldList out;
  Buffer b = pack(in);
  UnpackDefinition(b.size(), b.data(), out);
  ASSERT_EQ(out.size(), in.size());
  EXPECT_EQ(out[0].TEKS, "  Lenings");
  EXPECT_EQ(out[1].BDS, "Bereken die paaiement");
  EXPECT_EQ(out[1].TIP, " Rente per jaar");
  EXPECT_EQ(out[3].TEKS, "~Naam~Kode~");
  EXPECT_EQ(out[4], (FieldEntry{4, 20, "", "", ""}));
  EXPECT_TRUE(shown.empty());
}

TEST_F(Packing, TooLongTextsAreReportedAndCappedNeverWrapped) {
  struct Case {
    std::size_t text, msg, tip, wantText, wantMsg, wantTip;
  } cases[] = {
      {300, 0, 0, 255, 0, 0},         // one part over what its length byte holds
      {200, 100, 200, 200, 100, 84},  // together over 384
      {255, 128, 1, 255, 128, 1},     // exactly 384: fits
  };
  for (const Case& c : cases) {
    shown.clear();
    FieldList in = {{1, 9, std::string(c.text, 'a'), std::string(c.msg, 'b'), std::string(c.tip, 'c')}};
    Buffer b = pack(in);
    FieldList out;
    UnpackDefinition(b.size(), b.data(), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].TEKS.size(), c.wantText);
    EXPECT_EQ(out[0].BDS.size(), c.wantMsg);
    EXPECT_EQ(out[0].TIP.size(), c.wantTip);
    bool capped = c.wantText + c.wantMsg + c.wantTip < c.text + c.msg + c.tip;
    ASSERT_EQ(shown.size(), capped ? 1u : 0u) << c.text << "/" << c.msg << "/" << c.tip;
    if (capped) EXPECT_EQ(shown[0].caption, "Veld te lank: 1");
  }
}

TEST_F(Packing, CapNeverSplitsACharacter) {
  std::string text(254, 'a');
  text += "ê";  // two bytes: 254 + 2 is one too many
  Buffer b = pack({{1, 2, text, "", ""}});
  FieldList out;
  UnpackDefinition(b.size(), b.data(), out);
  EXPECT_EQ(out.at(0).TEKS, std::string(254, 'a'));
}

TEST_F(Packing, ADefinitionLargerThanTheBufferStopsAndCountsWhatWasPacked) {
  FieldList in;
  for (int i = 0; i < 70; ++i) in.push_back({i, 2, std::string(300, 'x'), "", ""});
  Buffer b = pack(in);
  // Each entry is 7 + 255 = 262 bytes after 4 * 70 + 10 bytes of header: 61 fit.
  int packed = (16384 - (4 * 70 + 10)) / 262;
  EXPECT_EQ(packedCount(b.data()), packed);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().caption, "Buffer >16384");
  FieldList out;
  UnpackDefinition(b.size(), b.data(), out);
  EXPECT_EQ(static_cast<int>(out.size()), packed);
  EXPECT_EQ(out.back().NO, packed - 1);
}

TEST_F(Packing, UnpackingDamagedBuffersStaysInside) {
  Buffer b = pack({{0, 150, "Venster", "", ""}, {1, 2, "Naam", "", ""}});
  Buffer bad = b;
  bad[12] = 0xFF;  // second half of the first index entry's position
  bad[13] = 0x7F;  // its length
  FieldList out;
  UnpackDefinition(bad.size(), bad.data(), out);
  EXPECT_TRUE(out.empty());
  Buffer small(b.begin(), b.begin() + 20);  // cut in the middle of the first entry
  UnpackDefinition(small.size(), small.data(), out);
  EXPECT_TRUE(out.empty());
}

// A text cut to fit loses the blanks it then ends with, so saving what was read gives the
// same bytes (and the same CRC) again.
TEST_F(Packing, ACutTextPacksTheSameAgain) {
  FieldList in = {{1, 2, std::string(255, 't'), std::string(128, 'm') + "  rest", ""}};
  Buffer b = pack(in);
  FieldList out;
  UnpackDefinition(b.size(), b.data(), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].BDS, std::string(128, 'm'));
  EXPECT_EQ(pack(out), b);
}

// Buffers too small for the header get blanks and nothing past their end.
TEST_F(Packing, BuffersSmallerThanTheHeaderStayInside) {
  for (std::size_t size : {0u, 1u, 9u}) {
    Buffer b(size + 32, 'G');  // the bytes after `size` stand for what lies beyond the buffer
    FieldList list = {{0, 150, "Venster", "", ""}};
    PackDefinition(list, size, b.data());
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(std::count(b.begin(), b.begin() + static_cast<long>(size), ' '), static_cast<long>(size)) << size;
    EXPECT_EQ(std::count(b.begin() + static_cast<long>(size), b.end(), 'G'), 32) << "written past " << size;
    FieldList none;
    PackDefinition(none, size, b.data());
    EXPECT_EQ(std::count(b.begin() + static_cast<long>(size), b.end(), 'G'), 32) << "written past " << size;
    PackSingleText("Taal", size, b.data());
    EXPECT_EQ(std::count(b.begin() + static_cast<long>(size), b.end(), 'G'), 32) << "written past " << size;
  }
}

TEST_F(Packing, SingleTexts) {
  Buffer b(16384);
  PackSingleText("Taal   ", b.size(), b.data());
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(UnpackSingleText(b.size(), b.data()), "Taal");
  PackSingleText(std::string(300, 't'), b.size(), b.data());
  EXPECT_EQ(b[0], 255);
  EXPECT_EQ(UnpackSingleText(b.size(), b.data()).size(), 255u);
}

}  // namespace
}  // namespace trev
