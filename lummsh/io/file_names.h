// File names and opening shared by the readers and writers: extensions are looked for in the file name only
// (never in the folders above it), and an open that fails tells a missing file from an unreadable one.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <cstdint>
#include <string>
#include <vector>

// True when the file name of `path` (after its last '/') contains `text`.
bool FileNameHolds(const std::string &path, const char *text);
// The path cut before the first `text` of its file name; unchanged when the file name has none.
std::string CutFileNameAt(const std::string &path, const char *text);

// Opens the first candidate that opens for reading; `opened` receives its name. When none opens and one of
// them exists but cannot be opened or read, the status says why ("Cannot open <role> file <name>: <the
// system's reason>", "Error while reading <role> file <name>: <reason>") and `unreadable` is set; when none
// exists the status is left to the caller. 0 on failure.
int64_t OpenFirstReadable(const std::vector<std::string> &candidates, const char *role, int *version,
                          int *dim, std::string *opened, bool *unreadable, LumStatus *status);

// After a failed block read of keyword `code` in a <role> file: "Error while reading <keyword> in <role> file
// <name>", followed, when the read failed on a number that its field does not take or on text glued to a
// number, by the record, the number's text and what it is (": record 2 holds \"7abc\", a number with text
// glued to it"; ": record 2 holds \"0.25\", a real number where an integer is expected"; "... \"inf\", a
// number that is not finite"; "... \"99999999999999999999\", an integer too large").
void SetKeywordReadError(LumStatus *status, int64_t file, int code, const char *role, const char *name);

// The warnings about the file `name` just opened for reading: no End keyword (some writers leave it out, but
// a file cut at a line end reads the same), and each keyword with fields that the file repeats while its
// sections are not read as one list: its last section replaces the others.
void WarnOfOpenedFile(int64_t file, const std::string &name);
// True when the scan of an open file found a section of some keyword (of any line count): a file without
// one is no mesh and no solution, whatever its header says.
bool FileHoldsKeywords(int64_t file);

// True when a file written under `output` (renamed into place, as every writer does) would take the place
// of the file read under `input`: both lead to one entry (lum_OutputEntry), or they name one file that has
// no other name (one link: two names of it through a bind mount or a case-insensitive file system), or
// they differ only in case in a folder that ignores case (lum_OneFileInTwoCases: a FAT file system mounted
// through FUSE, where the inode numbers of the two spellings differ). A hard link that leaves the input
// another name is no such file: the output replaces that link alone.
bool OutputReplacesInput(const std::string &output, const std::string &input);
// True when writing `output` would overwrite one of `inputs` (OutputReplacesInput), after the line
// "  ERROR: the output <output> would overwrite the input <input> \n". The tools and the window's writers
// refuse such an output before anything is written.
bool OutputOverwritesInput(const std::string &output, const std::vector<std::string> &inputs);

// Opens a file for writing; on failure the status holds "Cannot open <role> file <name>" ("mesh" or
// "solution"), followed by ": not a regular file" when the name is a FIFO, a device or a folder, or by the
// system's reason (": No such file or directory"); errno then holds the reason (an errno value,
// LUM_NOT_REGULAR_FILE, or 0), for lum_FileFailure. An ASCII file asked in version 3 is written in version 2
// (the same content, read by more programs). 0 on failure.
int64_t OpenForWriting(const char *name, const char *role, int version, int dim, LumStatus *status);
