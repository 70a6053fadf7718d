/*
 * Describes the StatsProjects file once, under the fixed physical name STATSPRO. Each thread gets
 * its own instance through the model thread.
 */
#include "core/model/StatsProjects.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& StatsProjectsFile::declaration() {
  using R = StatsProjectsRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "StatsProjects";
    f.prefix = "STP";
    f.physicalName = "STATSPRO";
    f.version = 0;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, ProjNumber),
        TREV_FIELD(R, Description),
    });
    // KeyNumber covers ProjNumber (layout position 0) and KeyDesc covers Description (position 1).
    f.keys = {
        {"KeyNumber", {{0}}, true, true, true, true, "KeyNumber"},
        {"KeyDesc", {{1}}, false, false, true, false, "KeyDesc"},
    };
    return f;
  }();
  return d;
}

StatsProjectsFile& StatsProjects() { return modelThread().statsProjects; }

}  // namespace trev
