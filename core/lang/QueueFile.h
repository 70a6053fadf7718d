#pragma once
// Moving a whole queue into a data file (one transaction) and a data file into a queue.
#include <functional>
#include <string_view>

#include "core/lang/ReflectedQueue.h"

namespace trev {

// 1 when every entry was added; the file is emptied first (inside the same transaction)
// when emptyFirst is set. Any failure adds nothing.
int WriteQueueToFile(KeyedFile& file, RecordQueue& q, bool emptyFirst);

// Reads every record in stored order; with a filter (unless noFilter), only those it takes.
// A filter that throws is reported with `expression` and ends the load.
int LoadFileToQueue(KeyedFile& file, RecordQueue& q, bool keepEntries, bool noFilter,
                    const std::function<bool(const void* record)>& filter = {}, std::string_view expression = {});

// Copies the first fields of one record into another by position (the record's first bytes).
void copyByPosition(const RecordLayout& fromLayout, const void* from, const RecordLayout& toLayout, void* to);

}  // namespace trev
