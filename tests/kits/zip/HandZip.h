// Writes zip archives byte by byte, for archives no zip program makes on purpose: a name
// twice, a wrong CRC, sizes that claim more than the data holds, any mode.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace handzip {

struct Entry {
  std::string name;
  std::string data;        // as stored in the archive
  std::uint64_t size = 0;  // declared size unpacked
  std::uint32_t crc = 0;
  std::uint16_t method = 0;      // 0 stored, 8 deflated
  std::uint32_t mode = 0100644;  // file type and permissions, as a Unix zip keeps them
};

inline std::uint32_t crcOf(const std::string& s) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// A stored entry with its true size and CRC.
inline Entry stored(std::string name, std::string data, std::uint32_t mode = 0100644) {
  Entry e{std::move(name), data, data.size(), crcOf(data), 0, mode};
  return e;
}

// A deflated entry of `megabytes` MiB of zeros: one compressed mebibyte, repeated, so that a
// few kilobytes unpack to gigabytes without compressing them here.
inline Entry zeros(std::string name, std::uint64_t megabytes) {
  const std::string mebibyte(1 << 20, '\0');
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string chunk(1 << 16, '\0'), tail(64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(mebibyte.data()));
  z.avail_in = static_cast<uInt>(mebibyte.size());
  z.next_out = reinterpret_cast<Bytef*>(chunk.data());
  z.avail_out = static_cast<uInt>(chunk.size());
  deflate(&z, Z_FULL_FLUSH);  // byte-aligned, no reference back: the chunk can repeat
  chunk.resize(chunk.size() - z.avail_out);
  z.next_out = reinterpret_cast<Bytef*>(tail.data());
  z.avail_out = static_cast<uInt>(tail.size());
  deflate(&z, Z_FINISH);
  tail.resize(tail.size() - z.avail_out);
  deflateEnd(&z);
  Entry e;
  e.name = std::move(name);
  e.method = 8;
  e.size = megabytes << 20;
  const uLong one = crc32(0, reinterpret_cast<const Bytef*>(mebibyte.data()), static_cast<uInt>(mebibyte.size()));
  uLong crc = 0;
  for (std::uint64_t i = 0; i < megabytes; ++i) {
    e.data += chunk;
    crc = crc32_combine(crc, one, 1 << 20);
  }
  e.data += tail;
  e.crc = static_cast<std::uint32_t>(crc);
  return e;
}

inline void put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
inline void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xffff);
  put16(s, v >> 16);
}
inline void put64(std::string& s, std::uint64_t v) {
  put32(s, static_cast<std::uint32_t>(v));
  put32(s, static_cast<std::uint32_t>(v >> 32));
}

// Writes the entries in order; a declared size of 4 GiB or more gets a zip64 field.
inline void write(const std::string& path, const std::vector<Entry>& entries) {
  std::string out, central;
  for (const Entry& e : entries) {
    const bool big = e.size >= 0xffffffffu;
    std::string extra;
    if (big) {
      put16(extra, 1);
      put16(extra, 8);
      put64(extra, e.size);
    }
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    auto common = [&](std::string& h) {
      put16(h, big ? 45 : 20);  // version needed
      put16(h, 0);              // flags
      put16(h, e.method);
      put16(h, 0x6000);                    // 12:00
      put16(h, (44 << 9) | (6 << 5) | 1);  // 2024-06-01
      put32(h, e.crc);
      put32(h, static_cast<std::uint32_t>(e.data.size()));
      put32(h, big ? 0xffffffffu : static_cast<std::uint32_t>(e.size));
      put16(h, static_cast<std::uint32_t>(e.name.size()));
      put16(h, static_cast<std::uint32_t>(extra.size()));
    };
    put32(out, 0x04034b50);
    common(out);
    out += e.name + extra + e.data;
    put32(central, 0x02014b50);
    put16(central, (3 << 8) | 45);  // made on Unix
    common(central);
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, e.mode << 16);
    put32(central, offset);
    central += e.name + extra;
  }
  const std::uint32_t at = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, at);
  put16(out, 0);
  std::ofstream(path, std::ios::binary) << out;
}

}  // namespace handzip
