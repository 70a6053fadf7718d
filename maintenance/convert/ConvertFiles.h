#pragma once
// The data files the upgrade program opens, in its order: each open goes through the
// upgrade library, which converts a file of an older structure first.
namespace trev::conv {

// Opens the twelve files (four with their parents forced open, 16 in all) and marks the
// parents in use. Stops at the first file that will not open or convert (the file manager
// has reported it) and returns its level; files opened before it stay open.
int OpenConvertedFiles();
// Closes what OpenConvertedFiles opened, in the same order.
void CloseConvertedFiles();

}  // namespace trev::conv
