// Status reporting of the mesh side.
//
// Every lum_ function takes a LumStatus last and returns LUM_SUCCESS or LUM_FAILURE. The status holds a
// message (what went wrong, or an information) and a detail (for the readers and writers: the name of the
// file actually opened). Both halves are always zero-terminated; longer texts are cut.
#pragma once

#include <cstdarg>
#include <string>

constexpr int LUM_SUCCESS = 0;
constexpr int LUM_FAILURE = 2;

constexpr int LUM_STATUS_HALF = 512;

struct LumStatus {
  char message[LUM_STATUS_HALF];
  char detail[LUM_STATUS_HALF];
};

// Formats the message printf-style; a null status is accepted and left alone.
void lum_SetStatus(LumStatus *status, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Stores `text` as the detail (the format is ignored: the text is copied as "%s").
void lum_SetStatusDetail(LumStatus *status, const char *format, const char *text);

// The shared exit for a null status: writes nothing and returns LUM_FAILURE.
int lum_ReportNullStatus();

// The shared exit for a null object: writes "NULL (LumObject) parameter on input\n" and returns LUM_FAILURE.
int lum_ReportNullObject(LumStatus *status);

// 1 when n < 1 or every idx[0..n-1] lies in 1..max; -1 otherwise.
int lum_CheckIndices(int n, int max, const int *idx);

// As lum_CheckIndices, and no value may occur twice.
int lum_CheckDistinctIndices(int n, int max, const int *idx);

// The reason of a file failure that is no system error: the name is not a regular file.
constexpr int LUM_NOT_REGULAR_FILE = -1;
// "<words> <name>: <reason>", the one form of every message about a file that could not be opened, written or
// closed: the reason is the system's text for `error` (an errno value: "No space left on device"), "not a
// regular file" for LUM_NOT_REGULAR_FILE; with 0 (no reason known) the text ends with the name.
std::string lum_FileFailure(const char *words, const std::string &name, int error);
// A file name or an argument as the messages name it: as it is, or quoted when it would not show on one line
// as itself (empty, blank at an end, or holding a line end or another control character), with C escapes
// ("a\nb.cgns" for a name that holds a line feed).
std::string lum_ShownName(const std::string &name);
// Whether an open for reading that failed for `error` (an errno value) found no file under the name (ENOENT,
// ENOTDIR, ENAMETOOLONG; 0: no reason known), rather than a file that exists but cannot be opened (EACCES):
// the messages about a missing file stay as they are, while the others add the system's reason.
bool lum_NameMissing(int error);

// Console output of the mesh side goes through these two, so that it can be captured and compared.
void lum_Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void lum_ErrPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The text lum_Printf would print, appended to `text` (which grows as needed) for later: lines that are said
// only once what they tell has happened.
void lum_Appendf(std::string &text, const char *format, ...) __attribute__((format(printf, 2, 3)));
// The same with the arguments of a variadic caller; `args` is used up.
void lum_Appendv(std::string &text, const char *format, va_list args);
