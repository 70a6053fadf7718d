/*
 * Loads libfenlu32.so from TREV_BIN_DIR or the build path. It checks that each of the ten names in
 * kExports resolves and that FILE_EXISTS("/") returns -1. It then lists the library's defined
 * dynamic symbols with nm and requires that set to equal kExports exactly.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

const std::set<std::string> kExports = {"COPY_FILE",   "CREATE_DIRECTORY", "DELETE_DIRECTORY", "DELETE_FILE",
                                        "FILE_EXISTS", "FREE_SPACE",       "PLAY_WAVE",        "RENAME_FILE",
                                        "RUN_NOWAIT",  "RUN_WAIT"};

std::string libraryPath() {
  // The build's own path when ctest does not pass TREV_BIN_DIR on.
  const char* bin = std::getenv("TREV_BIN_DIR");
  return bin != nullptr ? std::string(bin) + "/libfenlu32.so" : std::string(FENLU32_PATH);
}

TEST(Exports, LoadsByNameWithItsTenFunctions) {
  void* lib = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const auto& name : kExports) EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;
  using FileExists = int32_t (*)(const char*);
  auto fileExists = reinterpret_cast<FileExists>(dlsym(lib, "FILE_EXISTS"));
  ASSERT_NE(fileExists, nullptr);
  EXPECT_EQ(fileExists("/"), -1);
  dlclose(lib);
}

TEST(Exports, ExportsNothingElse) {
  const std::string command = "nm -D --defined-only " + libraryPath();
  FILE* nm = popen(command.c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> defined;
  char line[1024];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    char type = 0;
    char name[512];
    // Skips the address field and reads the type letter and name; the width 511 leaves room for
    // the terminator, and lines without two fields are ignored.
    if (std::sscanf(line, "%*s %c %511s", &type, name) == 2) defined.insert(name);
  }
  // A zero status from pclose means nm ran and exited cleanly, so an empty symbol set cannot come
  // from a failed command.
  ASSERT_EQ(pclose(nm), 0);
  EXPECT_EQ(defined, kExports);
}

}  // namespace
