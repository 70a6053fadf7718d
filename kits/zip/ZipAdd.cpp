#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "ZipCommands.h"
#include "ZipHandle.h"

namespace trevzip {
namespace {

struct Member {
    std::string name;
    struct stat st;
};

bool matchesAny(const std::string& name, const std::vector<std::string>& patterns)
{
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
        // As the shell: a leading dot must be matched explicitly.
        return fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
    });
}

// Regular files of the current directory that match, sorted by name; never the archive
// itself.
std::vector<Member> matchingFiles(const std::string& archive, const std::vector<std::string>& patterns)
{
    struct stat self;
    const bool archiveExists = stat(archive.c_str(), &self) == 0;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
    if (!dir)
        throw ZipFailure("cannot read the current directory");
    std::vector<Member> members;
    while (dirent* e = readdir(dir.get())) {
        Member m{e->d_name, {}};
        if (!matchesAny(m.name, patterns) || stat(m.name.c_str(), &m.st) != 0 || !S_ISREG(m.st.st_mode))
            continue;
        if (archiveExists && m.st.st_dev == self.st_dev && m.st.st_ino == self.st_ino)
            continue;
        members.push_back(std::move(m));
    }
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.name < b.name; });
    return members;
}

}  // namespace

void addFiles(const std::string& archive, const std::vector<std::string>& patterns)
{
    const std::vector<Member> members = matchingFiles(archive, patterns);
    if (members.empty())
        throw ZipFailure("no file matches");

    // libzip writes the whole archive to a temporary file at close and renames it over
    // the old one only when it is complete.
    ZipHandle zip(archive, ZIP_CREATE | ZIP_TRUNCATE);
    for (const Member& m : members) {
        zip_source_t* src = zip_source_file(zip.get(), m.name.c_str(), 0, -1);
        if (src == nullptr)
            zip.fail(m.name);
        const zip_int64_t index = zip_file_add(zip.get(), m.name.c_str(), src, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(src);
            zip.fail(m.name);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(zip.get(), i, ZIP_CM_DEFLATE, 6) != 0
            || zip_file_set_mtime(zip.get(), i, m.st.st_mtime, 0) != 0
            || zip_file_set_external_attributes(zip.get(), i, 0, ZIP_OPSYS_UNIX,
                                                static_cast<zip_uint32_t>(m.st.st_mode & 0xffff) << 16) != 0)
            zip.fail(m.name);
    }
    zip.close();
}

}  // namespace trevzip
