// RAII over libzip's archive handle, with its error texts.
#pragma once

#include <zip.h>

#include <string>

#include "kits/zip/ZipCommands.h"

namespace trev::zip {

class ZipHandle {
 public:
  // Throws ZipFailure naming the archive when it cannot be opened.
  ZipHandle(const std::string& path, int flags);
  ~ZipHandle();
  ZipHandle(const ZipHandle&) = delete;
  ZipHandle& operator=(const ZipHandle&) = delete;

  zip_t* get() const { return za_; }
  // Writes the archive (through a temporary file) and releases the handle.
  void close();
  std::string error() const;
  [[noreturn]] void fail(const std::string& what) const;

 private:
  std::string path_;
  zip_t* za_;
};

}  // namespace trev::zip
