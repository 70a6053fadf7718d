// Fuzz target for INI files: the input gives a section, a key and a value (each ended by a
// backslash and one more byte) and then the file. The file is read and every key looked up;
// then the value is put. A refused put must change nothing; an accepted one must read back
// as put from the text written, and leave every other key's value as it was. A crash, a
// sanitizer report or a broken rule is a finding.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/values/Ini.h"
#include "runtime/values/Strings.h"

namespace fs = std::filesystem;
using namespace trev;

namespace {

fs::path dir;  // holds only the two files written here

void setUp() {
  // Under TMPDIR (fuzz/run.sh's scratch folder, removed even after a crash), else in memory
  // where the system offers it: each input writes two files.
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp                    ? tmp
                                 : fs::is_directory("/dev/shm") ? "/dev/shm"
                                                                : "/tmp") +
                     "/fuzz-ini-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  dir = tmpl;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(dir, ec);
  });
}

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(" \t") == std::string::npos ? s.size() : s.find_first_not_of(" \t"));
  s.erase(s.find_last_not_of(" \t") + 1);
  return s;
}
bool sameName(const std::string& a, const std::string& b) { return equalNoCase(trimmed(a), trimmed(b)); }

IniFile readBack(const fs::path& file, const std::string& text) {
  // A new file each time: truncating one makes the file system flush it on close.
  fs::remove(file);
  std::ofstream(file, std::ios::binary) << text;
  return IniFile(file.string());
}

[[noreturn]] void finding(const char* what, const std::string& section, const std::string& key) {
  std::fprintf(stderr, "%s: [%s] %s\n", what, section.c_str(), key.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (dir.empty()) setUp();
  FuzzedDataProvider in(data, size);
  const std::string section = in.ConsumeRandomLengthString(64);
  const std::string key = in.ConsumeRandomLengthString(64);
  const std::string value = in.ConsumeRandomLengthString(128);
  const std::string text = in.ConsumeRemainingBytesAsString();

  IniFile ini = readBack(dir / "in.ini", text);
  std::vector<std::pair<std::string, std::string>> keys;  // every section and key, with its value
  std::vector<std::string> values;
  for (const std::string& s : ini.sections())
    for (const std::string& k : ini.keys(s)) {
      keys.emplace_back(s, k);
      values.push_back(ini.get(s, k));
    }

  const std::string before = ini.content();
  if (!ini.put(section, key, value)) {
    if (ini.content() != before) finding("a refused put changed the file", section, key);
    return 0;
  }
  const std::string written = ini.content();
  IniFile again = readBack(dir / "out.ini", written);
  if (again.get(section, key, "\x01 absent") != value) finding("a put value does not read back", section, key);
  if (again.content() != written) finding("the written file reads back differently", section, key);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto& [s, k] = keys[i];
    if (sameName(s, section) && sameName(k, key)) continue;
    if (again.get(s, k, "\x01 absent") != values[i]) finding("a put changed another key", s, k);
  }
  return 0;
}
