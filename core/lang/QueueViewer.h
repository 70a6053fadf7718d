#pragma once
// A window that shows any queue, one list column per field, with its own column pictures,
// a field-by-field view of an entry and CSV and XML exports. Not translated.
#include <string>
#include <string_view>
#include <vector>

#include "core/lang/ReflectedQueue.h"

namespace trev {

// How ViewQueue shows one field of the queue.
struct QueueColumn {
  std::string FIELDNAME;
  bool NUMERIC = true;
  int DECIMALS = 0;
  std::string PICTURE;
  int MAXLEN = 0;
  int MAXFIELDLEN = 0;
  bool SAMELEN = false;
  bool DATEFIELD = true;
  int DIMNO = 1;
  char align = 'L';
  int width = 0;  // dialog units
};

// The columns ViewQueue gives the queue; empty (after the message) when a field is an array.
std::vector<QueueColumn> DescribeQueueColumns(const ReflectedQueue& q, bool* refused = nullptr);

void ViewQueue(const ReflectedQueue& q, std::string_view title);
void ViewGroup(const ReflectedQueue& q, int entry, bool stripPrefixes, bool recordTitle, std::string_view title);

// The rows ViewGroup shows: (name, value) per field, an array field one row per element.
std::vector<std::pair<std::string, std::string>> GroupRows(const ReflectedQueue& q, int entry, bool stripPrefixes);

int ExportQueueCsv(const ReflectedQueue& q, const std::string& file, std::string_view title, bool header);
int ExportQueueXml(const ReflectedQueue& q, const std::string& file, std::string_view root, std::string_view entry);
int WriteLinesToFile(const std::vector<std::string>& lines, const std::string& file, bool clip);
std::string XmlEscape(std::string_view text);

// The runtime's test for a numeric text and the viewer's date range (1 January 1950 to
// 31 December 2049).
bool isNumericText(std::string_view s);
bool inDateRange(std::string_view numericText);

}  // namespace trev
