#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "EntryName.h"
#include "ZipCommands.h"
#include "ZipHandle.h"

namespace trevzip {
namespace {

struct Entry {
    zip_uint64_t index;
    std::string name;
    zip_uint64_t size;
    time_t mtime;
    mode_t mode;
};

mode_t currentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

mode_t entryMode(zip_t* za, zip_uint64_t index, mode_t fallback)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        const mode_t mode = (attributes >> 16) & 0777;
        if (mode != 0)
            return mode;
    }
    return fallback;
}

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Creates each directory of a relative path. An existing part must be a real
// directory: following a symbolic link could lead outside the target directory.
void makeDirectories(const std::string& path)
{
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (dir.empty() || dir.back() == '/')
            continue;
        struct stat st;
        if (lstat(dir.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                throw ZipFailure(dir + ": not a directory");
        } else if (mkdir(dir.c_str(), 0777) != 0) {
            throw ZipFailure(systemError(dir));
        }
    }
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes the entry to a temporary name beside its place and renames it there only
// when it is complete and its CRC is right.
void extractFile(ZipHandle& zip, const Entry& e, std::vector<char>& buffer)
{
    const auto slash = e.name.rfind('/');
    std::string tmp = (slash == std::string::npos ? std::string() : e.name.substr(0, slash + 1)) + ".trevzip.XXXXXX";
    const int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        throw ZipFailure(systemError(e.name));
    std::string failure;
    zip_file_t* f = zip_fopen_index(zip.get(), e.index, 0);
    if (f == nullptr) {
        failure = e.name + ": " + zip.error();
    } else {
        zip_uint64_t total = 0;
        zip_int64_t n;
        while ((n = zip_fread(f, buffer.data(), buffer.size())) > 0) {
            if (!writeAll(fd, buffer.data(), static_cast<size_t>(n))) {
                failure = systemError(e.name);
                break;
            }
            total += static_cast<zip_uint64_t>(n);
        }
        if (failure.empty() && n < 0)
            failure = e.name + ": " + zip_file_strerror(f);
        else if (failure.empty() && total != e.size)
            failure = e.name + ": wrong size";
        zip_fclose(f);
    }
    const timespec times[2] = {{e.mtime, 0}, {e.mtime, 0}};
    if (failure.empty() && (fchmod(fd, e.mode) != 0 || futimens(fd, times) != 0))
        failure = systemError(e.name);
    if (::close(fd) != 0 && failure.empty())
        failure = systemError(e.name);
    if (failure.empty() && ::rename(tmp.c_str(), e.name.c_str()) != 0)
        failure = systemError(e.name);
    if (!failure.empty()) {
        ::unlink(tmp.c_str());
        throw ZipFailure(failure);
    }
}

}  // namespace

void extractArchive(const std::string& archive)
{
    ZipHandle zip(archive, ZIP_RDONLY);
    const mode_t fileMode = 0666 & ~currentUmask();
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);

    // Every name is checked before anything is written.
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(zip.get(), index, 0, &st) != 0)
            zip.fail("entry " + std::to_string(i));
        const std::string name = st.name;
        if (!isSafeEntryName(name))
            throw ZipFailure(archive + ": refused entry outside the target directory: " + name);
        if (st.encryption_method != ZIP_EM_NONE)
            throw ZipFailure(archive + ": " + name + ": encrypted entries are not supported");
        entries.push_back({index, name, st.size, st.mtime, entryMode(zip.get(), index, fileMode)});
    }

    std::vector<char> buffer(1 << 16);
    for (const Entry& e : entries) {
        makeDirectories(e.name);
        if (e.name.back() != '/')
            extractFile(zip, e, buffer);
    }
}

}  // namespace trevzip
