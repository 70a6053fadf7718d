// Times trevzip against Info-ZIP zip -6 and unzip on 200 MB of generated data files,
// and prints the time ratios against the goal (at most 1.2); ends with status 1 when missed.
//   trevzip_bench [TREVZIP] [MEGABYTES]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Passed to posix_spawnp so each timed command gets this process's environment, including the PATH
// used to find zip and unzip.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// Pages like a database file's: a small header, records of ids, dates, amounts, names
// and codes, and the free space at the end of each page zeroed.
void writeDataFile(const fs::path& path, size_t bytes, std::mt19937_64& rng) {
  static const char* words[] = {"Angus",     "Bonsmara", "Brahman", "Hereford", "Nguni",  "Simmentaler", "Dohne",
                                "Merino",    "Dorper",   "Saanen",  "mielies",  "koring", "sorghum",     "lusern",
                                "sonneblom", "Vrystaat", "Limpopo", "Kaap",     "Natal",  "Karoo"};
  // Pages are 4096 bytes; the first 16 hold a header and the rest hold records up to a random fill
  // mark, with the remainder left zero.
  constexpr size_t kPage = 4096;
  std::vector<char> page(kPage);
  std::ofstream out(path, std::ios::binary);
  uint64_t id = 1;
  // The last page is cut short: with bytes 10000, pages start at 0, 4096 and 8192, and the last
  // write is 1808 bytes.
  for (size_t written = 0; written < bytes; written += kPage) {
    std::fill(page.begin(), page.end(), 0);
    std::snprintf(page.data(), 16, "PG%08u", static_cast<unsigned>(written / kPage % 100000000));
    size_t at = 16;
    // The fill mark lies between 2881 and 4080 bytes into the page, so each page keeps at least 16
    // to 1215 zero bytes at its end.
    const size_t fill = kPage - 16 - rng() % 1200;
    // A record is added only while more than 96 bytes remain below the mark, which covers the text
    // record and the eight bytes after it, so nothing runs past the page.
    while (at + 96 < fill) {
      char rec[96];
      const int n = std::snprintf(rec, sizeof rec, "%llu|%s %s|%lld.%02d|%05u|%c%c%04u|",
                                  static_cast<unsigned long long>(id++), words[rng() % 20], words[rng() % 20],
                                  static_cast<long long>(rng() % 1000000), static_cast<int>(rng() % 100),
                                  static_cast<unsigned>(80000 + rng() % 9000), static_cast<char>('A' + rng() % 26),
                                  static_cast<char>('A' + rng() % 26), static_cast<unsigned>(rng() % 10000));
      std::memcpy(page.data() + at, rec, static_cast<size_t>(n));
      at += static_cast<size_t>(n);
      // Binary fields as a database keeps them.
      const uint32_t day = 80000 + static_cast<uint32_t>(rng() % 9000);
      std::memcpy(page.data() + at, &day, sizeof day);
      at += sizeof day + 4;
    }
    out.write(page.data(), static_cast<std::streamsize>(std::min(kPage, bytes - written)));
  }
}

// Runs one command to completion in dir and returns its wall time in seconds. A command that
// cannot start, or that exits with anything but status 0, ends the benchmark with status 1.
double run(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto before = fs::current_path();
  // The child inherits the working directory, so relative names such as ../ref.zip resolve against
  // dir; the previous directory is restored after the wait.
  fs::current_path(dir);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::current_path(before);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(1);
  }
  return seconds;
}

// True when both files have the same length and bytes, read in 1 MiB blocks. Two empty files
// compare equal; a file that cannot be opened on either side does not.
bool sameBytes(const fs::path& a, const fs::path& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  std::vector<char> p(1 << 20), q(1 << 20);
  while (x && y) {
    x.read(p.data(), static_cast<std::streamsize>(p.size()));
    y.read(q.data(), static_cast<std::streamsize>(q.size()));
    if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
  }
  return x.eof() && y.eof();
}

// Best of three for each of two commands, run in turn, each after a sync so that
// neither pays for the other's write-back.
template <typename A, typename B>
std::pair<double, double> bestOfThree(A first, B second) {
  // Starts high so the first run of each command always becomes the best.
  double a = 1e9, b = 1e9;
  for (int i = 0; i < 3; ++i) {
    sync();
    a = std::min(a, first());
    sync();
    b = std::min(b, second());
  }
  return {a, b};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string trevzip = argc > 1 ? argv[1] : TREVZIP_PATH;
  const size_t megabytes = argc > 2 ? std::stoul(argv[2]) : 200;

  char tmpl[] = "/tmp/trevzip-bench-XXXXXX";
  // mkdtemp replaces the XXXXXX with a fresh directory name; everything the benchmark writes lives
  // under it and is removed at the end.
  const fs::path root = mkdtemp(tmpl);
  const fs::path data = root / "data";
  fs::create_directories(data);

  // A few large files and many small ones, as a farm's data directory.
  std::mt19937_64 rng(20240601);
  // Shares of MEGABYTES for db1.tps to db20.tps. With the default 200, db1.tps gets 0.30 × 200 ×
  // 1048576 = 62914560 bytes. The shares add up to 1.02.
  const double shares[] = {0.30, 0.20, 0.12, 0.08, 0.06,  0.05,  0.04,  0.04,  0.03,  0.03,
                           0.01, 0.01, 0.01, 0.01, 0.005, 0.005, 0.005, 0.005, 0.005, 0.005};
  std::vector<std::string> names;
  int n = 0;
  for (const double share : shares) {
    const std::string name = "db" + std::to_string(++n) + ".tps";
    writeDataFile(data / name, static_cast<size_t>(share * megabytes * 1024 * 1024), rng);
    names.push_back(name);
  }
  std::ofstream(data / "Trev.ini") << "[Main]\nX=1\nY=2\n";
  names.push_back("Trev.ini");

  // zip runs in data and writes the archive one level up, at root/ref.zip, with the files named
  // one by one.
  std::vector<std::string> zipArgs = {"zip", "-6", "-q", "../ref.zip"};
  zipArgs.insert(zipArgs.end(), names.begin(), names.end());
  const auto [zipAdd, trevAdd] = bestOfThree(
      [&] {
        fs::remove(root / "ref.zip");
        return run(zipArgs, data);
      },
      [&] {
        fs::remove(root / "trev.Zip");
        // No shell runs in between, so the patterns reach trevzip as written. The archive it is
        // expected to write is root/trev.Zip, which is removed first and measured later.
        return run({trevzip, "-add", "../trev", "db*.tps", "*.ini"}, data);
      });

  // Both extract the same archive into an empty directory, removed afterwards.
  auto extract = [&](std::vector<std::string> args, const fs::path& archive) {
    const fs::path dir = root / "out";
    // Cleared before each run, outside run's timing, so no extraction finds files from an earlier
    // one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    args.push_back(archive.string());
    return run(args, dir);
  };
  // Both extract zip's archive, so the two timings work on the same input.
  const auto [unzipExt, trevExt] = bestOfThree(
      [&] {
        return extract({"unzip", "-q", "-o"}, root / "ref.zip");
      },
      [&] {
        return extract({trevzip, "-ext", "-over=all"}, root / "ref.zip");
      });

  // A backup of the whole set restores, byte for byte, within trevzip's size limits.
  extract({trevzip, "-ext", "-over=all"}, root / "trev.Zip");
  for (const auto& name : names) {
    if (!sameBytes(data / name, root / "out" / name)) {
      std::fprintf(stderr, "%s did not restore as it was\n", name.c_str());
      fs::remove_all(root);
      return 1;
    }
  }

  std::printf("data: %zu MB in %zu files\n", megabytes, names.size());
  std::printf("archive: zip -6 %.1f MB, trevzip %.1f MB\n", fs::file_size(root / "ref.zip") / 1048576.0,
              fs::file_size(root / "trev.Zip") / 1048576.0);
  constexpr double kGoal = 1.2;
  // Each ratio is trevzip's time over the other tool's; for example, 2.3 s against 2.0 s gives
  // 1.15, which meets the goal of 1.2.
  const bool addMet = trevAdd / zipAdd <= kGoal, extMet = trevExt / unzipExt <= kGoal;
  std::printf("add:     zip -6 %.3f s, trevzip -add %.3f s, ratio %.2f (goal at most %.1f) %s\n", zipAdd, trevAdd,
              trevAdd / zipAdd, kGoal, addMet ? "met" : "MISSED");
  std::printf("extract: unzip  %.3f s, trevzip -ext %.3f s, ratio %.2f (goal at most %.1f) %s\n", unzipExt, trevExt,
              trevExt / unzipExt, kGoal, extMet ? "met" : "MISSED");
  fs::remove_all(root);
  return addMet && extMet ? 0 : 1;
}
