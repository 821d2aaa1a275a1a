/*
 * Reads ReferenceStrings records into a fixed buffer, with 64-bit integers from version 4 and
 * 32-bit integers widened before that. A line that fails to read is skipped and counted only when
 * the skip reports a record. lum_RecordsThatDoNotRead words the shortfall.
 */
#include "lummsh/io/reference_strings.h"

#include "lummsh/io/mesh_io.h"
#include "lummsh/rmf/rmf.h"

#include <cstring>
#include <string>

int64_t WalkReferenceStrings(int64_t file, int version, int64_t count,
                             const std::function<void(int64_t code, int64_t index, const char *text)> &record,
                             const std::function<void(const char *line)> &skipped) {
  char text[REFERENCE_TEXT];
  int64_t code = 0, index = 0;
  auto readRecord = [&] {
    // Clearing the buffer keeps a shorter text from carrying the end of the previous one.
    memset(text, 0, sizeof text);
    if (version >= 4) return RmfReadLine(file, RmfReferenceStrings, &code, &index, text) == 1;
    int32_t code32 = 0, index32 = 0;
    const bool ok = RmfReadLine(file, RmfReferenceStrings, &code32, &index32, text) == 1;
    code = code32;
    index = index32;
    return ok;
  };
  int64_t met = 0;
  while (met < count) {
    if (readRecord()) {
      met++;
      // Ends the text even when the read filled all 257 bytes.
      text[REFERENCE_TEXT - 1] = 0;
      text[strcspn(text, "\r\n")] = 0; // the line end, whatever its form: LF, CRLF or a lone CR
      if (record) record(code, index, text);
      continue;
    }
    char line[72];
    const int kind = RmfSkipUnreadLine(file, RmfReferenceStrings, line, sizeof line);
    // An empty line or a comment line is not reported to skipped.
    if (line[0] && line[0] != '#' && skipped) skipped(line);
    if (kind == 1) met++;
    if (!kind) break;
  }
  return met;
}

// With read 3 and count 4 the result is "record 4 does not read"; with read 1 and count 4 it is
// "records 2 to 4 do not read".
std::string lum_RecordsThatDoNotRead(int64_t read, int64_t count) {
  return read + 1 == count
             ? "record " + std::to_string(count) + " does not read"
             : "records " + std::to_string(read + 1) + " to " + std::to_string(count) + " do not read";
}
