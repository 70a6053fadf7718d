#include "FileDeletion.h"

#include <unistd.h>

#include "DirectorySearch.h"
#include "Fenlu32.h"

namespace fenlu32 {

Deletion deleteMatchingFiles(const char* path)
{
    Deletion result = Deletion::NothingMatched;
    DirectorySearch::forEach(path, [&](const DirectorySearch::Entry& e) {
        if (e.kind == DirectorySearch::Kind::Directory)
            return true;
        if (unlink(e.path.c_str()) != 0) {
            result = Deletion::Failed;
            return false;
        }
        result = Deletion::Deleted;
        return true;
    });
    return result;
}

}  // namespace fenlu32

int32_t DELETE_FILE(const char* path)
{
    return fenlu32::deleteMatchingFiles(path) == fenlu32::Deletion::Deleted ? -1 : 0;
}
