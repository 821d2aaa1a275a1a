// Chunked value lists and list parsing.
//
// IntList and DoubleList grow by chunks of 1024 values: an append costs one heap allocation per chunk and
// never copies what is already stored, so lists of millions of entity indices are cheap to build while their
// final size is still open. A list is handled through its newest chunk (the head); null is the empty list.
#pragma once

#include <cstdint>

constexpr int LUM_LIST_CHUNK = 1024;

struct IntList {
  int count;
  int values[LUM_LIST_CHUNK];
  IntList *previous;
};

struct DoubleList {
  int count;
  double values[LUM_LIST_CHUNK];
  DoubleList *previous;
};

IntList *NewIntList();
// Appends a value and returns the new head (callers always store it back).
IntList *AddIntToList(int value, IntList *head);
int FreeIntList(IntList *head);
int GetIntListSize(const IntList *head);
// New malloc'd array of every value in the order added (caller frees); null with count 0 when empty.
int *IntListToArray(const IntList *head, int *count);

DoubleList *NewDoubleList();
DoubleList *AddDoubleToList(double value, DoubleList *head);
int FreeDoubleList(DoubleList *head);
int GetDoubleListSize(const DoubleList *head);
// New malloc'd array, newest chunk first (each chunk in the order added); null with count 0 when empty.
double *DoubleListToArray(const DoubleList *head, int *count);
void PrintDoubleList(const DoubleList *head);

// Splits the string under the cursor in place at the first delimiter, as strsep does.
char *NextToken(char **cursor, const char *delimiters);

// Parses "1,2-10,150" or "3 6 8 9 10" into a new malloc'd array (caller frees); null with count 0 when
// nothing was read or when the result would hold INT_MAX values or more.
int *ParseIntRangeList(const char *text, int *count);
// The number of values ParseIntRangeList would give for `text`, without making them (0 for null or empty).
int64_t CountIntRangeList(const char *text);
// Parses blank- or comma-separated reals into a new malloc'd array, in DoubleListToArray order.
double *ParseDoubleList(const char *text, int *count);

// 1 when the first n entries of a and b are equal (also when n < 1), else 0.
int CompareIntTuples(int n, const int *a, const int *b);
