// Keyword codes of the mesh and solution file format and the table that describes them.
//
// A file is a header (format version 1 to 4, dimension 2 or 3) and a sequence of keyword sections. Each
// keyword has a code (RmfKeyword, the row of RmfKeywordTable), a text, a header kind ("i" when a line count
// follows the keyword) and a field format: one letter per field of a line, where "i" is an integer, "r" a
// real, "c" a string, "dX" the letter X repeated dimension times, and "sX"/"hX" the letter X repeated once
// per value of a solution node ("hr" lines hold nbrNod nodes). RmfExpandFormat turns a format into the
// letters of one line of one file; every read and write path (ASCII and binary, line and block) works from
// that one expansion, so a keyword's layout is defined in one place.
//
// Widths by version: integers and line counts 32-bit up to version 3, 64-bit in version 4; reals 32-bit in
// version 1 and 64-bit from version 2; next-section positions 32-bit in versions 1 and 2, 64-bit from 3.
#pragma once

#include "lummsh/core/core.h"

#include <cstdint>
#include <string>

// Text, header kind and field format of every code.
extern const char *const RmfKeywordTable[RmfNbrKwd][3];
// 1 for the element keywords whose last integer field is the element's reference.
extern const unsigned char RmfKeywordRefFlags[RmfNbrKwd];

// The three kinds of keyword: one line and no count; a count of lines; a count, a solution header and lines.
enum RmfKeywordKind : int { RmfKindAbsent = 0, RmfKindSingle = 1, RmfKindCounted = 2, RmfKindSolution = 3 };

// One line of one keyword in one file.
struct RmfLineLayout {
  int kind = RmfKindAbsent;
  std::string letters; // one letter per field: 'i', 'r', 'c' or 'n'
  int64_t words = 0;   // binary size of a line in 4-byte words
};

// The kind of a keyword from its table row (0 for codes outside 1..227).
int RmfKeywordKindOf(int code);
// Whether the records of a keyword are entities numbered in one list: the vertices, every element keyword,
// and the lists of vertices, edges, triangles and normals (corners, ridges, required entities, normals and
// tangents and where they apply). Writers that split such a list (one section per block of cells) repeat the
// keyword, so its sections are read one after the other, in file order, as one list; a repeated keyword of
// any other kind is known by its last section.
bool RmfIsEntityKeyword(int code);
// Expands the field format of `code` for a file of dimension `dim`, format version and real width (32/64).
// Solution keywords take their header: nbrTyp field types, and nbrNod nodes per line for "hr" keywords.
// Returns false, leaving `layout` unchanged, for a code outside 1..227 or when a line would hold more than
// maxFields fields (the caller's bound from what the file can hold).
bool RmfExpandFormat(int code, int dim, int version, int realWidth, int nbrTyp, const int *fieldTypes,
                     int nbrNod, int64_t maxFields, RmfLineLayout *layout);
