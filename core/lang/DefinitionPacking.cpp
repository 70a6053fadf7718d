/*
 * Packs a FieldList into a fixed-size, blank-filled byte buffer and unpacks it again, and does the
 * same for a single length-prefixed text. PackDefinition writes each entry after a header and an
 * index of 4-byte (position, length) slots, then fills in the count and used length, and computes
 * the CRC last. UnpackDefinition walks that index and stops at the first slot that points outside
 * the buffer or whose text lengths overrun it. Cut texts and entries that do not fit are reported
 * through translatorUi().message, and packing empties the list on every path.
 */
#include "core/lang/DefinitionPacking.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "runtime/window/Events.h"

namespace trev {

namespace {

// Header: a 2-byte count, a 4-byte used length and a 4-byte CRC make 10 bytes. Each entry starts
// with a 2-byte number, a 2-byte type and three length bytes, which make 7.
constexpr std::size_t HeaderSize = 10, EntryHead = 7, MaxPart = 255, MaxJoined = 384;

// Writes the low 16 bits little-endian; v passes through SHORT, so values outside its range wrap.
void putShort(unsigned char* p, int v) {
  auto u = static_cast<std::uint16_t>(static_cast<SHORT>(v));
  p[0] = static_cast<unsigned char>(u & 0xFF);
  p[1] = static_cast<unsigned char>(u >> 8);
}
void putLong(unsigned char* p, LONG v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}
// Sign-extends from 16 bits, so 0xFFFF reads back as -1.
SHORT getShort(const unsigned char* p) { return static_cast<SHORT>(static_cast<std::uint16_t>(p[0] | p[1] << 8)); }
LONG getLong(const unsigned char* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<LONG>(u);
}

// With no message callback set, reports are silently dropped.
void say(const std::string& text, const std::string& caption) {
  if (auto& m = translatorUi().message) m(text, caption, icon::Information, button::Ok);
}

}  // namespace

SHORT packedCount(const unsigned char* buf) { return getShort(buf); }
LONG packedLength(const unsigned char* buf) { return getLong(buf + 2); }
LONG packedCrc(const unsigned char* buf) { return getLong(buf + 6); }

LONG DefinitionCrc(std::size_t size, const unsigned char* buf) {
  std::size_t used = size;
  while (used > 0 && buf[used - 1] == ' ') --used;
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, buf, static_cast<uInt>(used));
  return static_cast<LONG>(static_cast<std::uint32_t>(crc));
}

void PackDefinition(FieldList& list, std::size_t size, unsigned char* buf) {
  if (size < HeaderSize) {  // not even the header fits: nothing is packed
    if (size) std::memset(buf, ' ', size);
    // The caption names the buffer size; the message appears only when entries are actually lost.
    if (!list.empty()) say("Pos: 1 : " + std::to_string(HeaderSize), "Buffer >" + std::to_string(size));
    list.clear();
    return;
  }
  std::memset(buf, ' ', size);
  const std::size_t n = list.size();
  std::size_t packed = 0;
  // The index reserves 4 bytes for every entry, even ones that later do not fit. With n = 3, the
  // first entry starts at 4*3 + 10 + 1 = 23.
  std::size_t next = 4 * n + HeaderSize + 1;  // 1-based position of the next entry
  for (std::size_t k = 0; k < n; ++k) {
    const FieldEntry& e = list[k];
    std::string text = clipText(e.TEKS), msg = clipText(e.BDS), tip = clipText(e.TIP);
    // No part may exceed what its length byte holds, nor the three together 384.
    // A cut text loses the blanks it then ends with, as every stored text does: saving it
    // again gives the same bytes.
    auto cut = [](std::string_view s, std::size_t max) {
      s = cutBytes(s, max);
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      return s;
    };
    std::string_view t = cut(text, MaxPart);
    // Example: a 300-byte text is cut to 255, so the message may take min(255, 384 - 255) = 129
    // bytes, and the tip whatever remains of 384.
    std::string_view m = cut(msg, std::min(MaxPart, MaxJoined - t.size()));
    std::string_view p = cut(tip, std::min(MaxPart, MaxJoined - t.size() - m.size()));
    // The comparison is against the blank-clipped originals, so only real loss of text is
    // reported.
    if (t.size() < text.size() || m.size() < msg.size() || p.size() < tip.size()) {
      std::string joined = text + msg + tip;
      say(std::to_string(e.NO) + ": " + std::to_string(e.TIPE) + "|" + std::to_string(text.size()) + ": " + text + "|" +
              std::to_string(msg.size()) + ": " + msg + "|" + std::to_string(tip.size()) + ": " + tip + "|" +
              std::to_string(joined.size()) + ": " + joined,
          "Veld te lank: " + std::to_string(k + 1));
    }
    std::size_t length = EntryHead + t.size() + m.size() + p.size();
    std::size_t last = next + length - 1;
    // Packing stops at the first entry that would pass the buffer's end; smaller later entries are
    // not tried.
    if (last > size || HeaderSize + 4 * (k + 1) > size) {
      say("Pos: " + std::to_string(next) + " : " + std::to_string(last), "Buffer >" + std::to_string(size));
      break;
    }
    unsigned char* at = buf + next - 1;
    putShort(at, e.NO);
    putShort(at + 2, e.TIPE);
    // Each length fits a byte because cut limits every part to 255.
    at[4] = static_cast<unsigned char>(t.size());
    at[5] = static_cast<unsigned char>(m.size());
    at[6] = static_cast<unsigned char>(p.size());
    std::memcpy(at + 7, t.data(), t.size());
    std::memcpy(at + 7 + t.size(), m.data(), m.size());
    std::memcpy(at + 7 + t.size() + m.size(), p.data(), p.size());
    // Slot k holds the entry's 1-based start and its total length, head included.
    putShort(buf + HeaderSize + 4 * k, static_cast<int>(next));
    putShort(buf + HeaderSize + 4 * k + 2, static_cast<int>(length));
    next += length;
    ++packed;
  }
  putShort(buf, static_cast<int>(packed));
  // With nothing packed the used length is just the header; otherwise it is the 1-based position
  // of the last byte written.
  putLong(buf + 2, static_cast<LONG>(packed ? next - 1 : HeaderSize));
  // The CRC is taken while its own field still holds blanks.
  putLong(buf + 6, DefinitionCrc(size, buf));
  list.clear();
}

void UnpackDefinition(std::size_t size, const unsigned char* buf, FieldList& list) {
  list.clear();
  if (size < HeaderSize) return;
  // The count is signed, so a negative stored count yields an empty list.
  int n = getShort(buf);
  for (int k = 0; k < n; ++k) {
    std::size_t idx = HeaderSize + 4 * static_cast<std::size_t>(k);
    if (idx + 4 > size) break;
    int pos = getShort(buf + idx);
    int len = getShort(buf + idx + 2);
    // pos is 1-based; a slot that is out of range ends unpacking, and the entries read so far are
    // kept.
    if (pos < 1 || len < static_cast<int>(EntryHead) || static_cast<std::size_t>(pos) - 1 + len > size) break;
    const unsigned char* at = buf + pos - 1;
    std::size_t tl = at[4], ml = at[5], pl = at[6];
    // The three text lengths must fit inside the length the index gives for the entry.
    if (EntryHead + tl + ml + pl > static_cast<std::size_t>(len)) break;
    const char* s = reinterpret_cast<const char*>(at + 7);
    FieldEntry e;
    e.NO = getShort(at);
    e.TIPE = getShort(at + 2);
    e.TEKS.assign(s, tl);
    e.BDS.assign(s + tl, ml);
    e.TIP.assign(s + tl + ml, pl);
    list.push_back(std::move(e));
  }
}

void PackSingleText(std::string_view text, std::size_t size, unsigned char* buf) {
  if (size) std::memset(buf, ' ', size);
  std::string t = clipText(text);
  // One byte goes to the length, so at most size - 1 text bytes fit, capped at 255: a 100-byte
  // buffer holds 99.
  std::string_view c = cutBytes(t, std::min<std::size_t>(MaxPart, size ? size - 1 : 0));
  if (c.size() < t.size()) say(std::to_string(t.size()) + ": " + t, "Veld te lank: 1");
  // A zero-size buffer still gets the too-long report, but nothing is written.
  if (!size) return;
  buf[0] = static_cast<unsigned char>(c.size());
  std::memcpy(buf + 1, c.data(), c.size());
}

std::string UnpackSingleText(std::size_t size, const unsigned char* buf) {
  if (size < 2) return {};
  // Reads a fixed span of up to 255 bytes after the length byte and drops trailing blanks; buf[0]
  // is not consulted.
  std::size_t n = std::min<std::size_t>(MaxPart, size - 1);
  return clipText(std::string_view(reinterpret_cast<const char*>(buf + 1), n));
}

}  // namespace trev
