#pragma once

namespace trev {

// The month list: with the thread's request 4 (select), "Select" closes with response 1 and
// leaves the month in this thread's month buffer; "Close" closes with 2 then (1 otherwise).
// An empty month table is filled first, in the language of the moment.
void BrowseMonth();

}  // namespace trev
