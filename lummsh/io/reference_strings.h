// The records of ReferenceStrings as the readers take them: the solution readers name their fields with
// them; the mesh reader keeps none, and tells how many the file holds.
#pragma once

#include <cstdint>
#include <functional>

// A record's text as read: a binary string field (256 bytes) and its terminator.
constexpr int REFERENCE_TEXT = 257;

// Walks the ReferenceStrings records of a file opened for reading (integers 64-bit in version 4), its stream
// at the first of them (RmfSeekKeyword), up to `count`: in an ASCII file a line that begins with a number is
// a record, whether it reads or not; a comment line is none, and neither is the end of a name cut at a lone
// CR; the records end where a line begins with a word (a keyword outside the table, where the stream then
// stands) or the section ends. `record` (may be empty) gets each record that reads, its text cut at its
// first line end; `skipped` (may be empty) the text of each line that does not read as a record and is no
// comment (RmfSkipUnreadLine). Returns the records there, read or not: fewer than `count` when the file
// holds fewer.
int64_t WalkReferenceStrings(int64_t file, int version, int64_t count,
                             const std::function<void(int64_t code, int64_t index, const char *text)> &record,
                             const std::function<void(const char *line)> &skipped);
