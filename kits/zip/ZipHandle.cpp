#include "kits/zip/ZipHandle.h"

namespace trev::zip {

ZipHandle::ZipHandle(const std::string& path, int flags) : path_(path) {
  int code = 0;
  za_ = zip_open(path.c_str(), flags, &code);
  if (za_ == nullptr) {
    // The stricter open refuses a name that appears twice: which of them would be
    // the file is a matter of chance.
    if (code == ZIP_ER_EXISTS) throw ZipFailure(path + ": refused: two entries have the same name");
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    throw ZipFailure(path + ": " + text);
  }
}

ZipHandle::~ZipHandle() {
  if (za_ != nullptr) zip_discard(za_);
}

void ZipHandle::close() {
  if (zip_close(za_) != 0) fail("cannot write the archive");
  za_ = nullptr;
}

std::string ZipHandle::error() const { return zip_strerror(za_); }

void ZipHandle::fail(const std::string& what) const { throw ZipFailure(path_ + ": " + what + ": " + error()); }

}  // namespace trev::zip
