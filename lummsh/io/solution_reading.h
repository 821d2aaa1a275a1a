// Pieces shared by the solution readers (solution_reader.cpp, solution_vertex_readers.cpp).
#pragma once

#include "lummsh/object/mesh_object.h"

#include <cstdint>
#include <functional>
#include <string>

// Opens a solution file for reading: `name` cut before a ".mesh" its file name holds, then as it is, then
// (unless its file name holds ".sol") with ".solb" and ".sol" appended. Returns the handle, or 0 with
// "Cannot open solution file %s.[sol[b]]\n" in the status, or the reason when a candidate exists but cannot
// be read (file_names.h). Warns of a file without End and of repeated keywords (WarnOfOpenedFile). `opened`
// receives the name opened.
int64_t OpenSolutionFile(const char *name, int *version, int *dim, std::string *opened, LumStatus *status);

// The four warning lines of a solution line size below 1.
void PrintSolutionSizeWarning();

// Calls `line` with the keyword code, the index and the text (cut at its first line end) of every
// ReferenceStrings record of the file `name`, in file order; `line` returns why the record names nothing
// (a field the file does not hold, named in a warning), or "". A line of an ASCII file that does not read as
// a record (a name cut at a lone carriage return leaves its end on a line of its own, an index with text
// glued to it) is named in a warning and skipped, and the records after it are read; a comment line is
// skipped without a warning. Records that cannot be read at all are named in a warning, and so are the lines
// after the records up to the next keyword of the table: one by one up to the first keyword outside the
// table, which is named with those after it, each once with its lines. Of a warning that the file may repeat
// once per line, the first five are given one by one and the others counted in one warning.
void ForEachReferenceString(int64_t file, int version, const std::string &name,
                            const std::function<std::string(int code, int index, const char *text)> &line);

// Copies `text` into a record's name, cut to the name's size.
void SetSolutionName(LumSolution *record, const char *text);

// Releases what a list held and makes `head` the list.
void ReplaceSolutionList(LumSolution **list, LumSolution *head);
