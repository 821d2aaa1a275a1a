/*
 * Builds growable int and double lists from fixed chunks linked newest to oldest, flattens them
 * into malloc'd arrays, and parses comma- or blank-separated text into values. Int range text is
 * read twice. CountIntRangeList sizes the result with the same tokenizer and range reader that
 * ParseIntRangeList then uses to fill exactly that many ints. Each helper that splits text works
 * on a strdup copy, since NextToken writes terminators into the string.
 */
#include "lummsh/core/lists.h"

#include "lummsh/core/status.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Only count and previous are set; values stay uninitialised until appended.
template <typename List> List *newChunk() {
  List *chunk = static_cast<List *>(malloc(sizeof(List)));
  if (chunk) {
    chunk->count = 0;
    chunk->previous = nullptr;
  }
  return chunk;
}

// An add must always return a usable head: an allocation failure throws std::bad_alloc, which the entry-point
// guard of the calling lum_ function turns into a status.
template <typename List, typename Value> List *addToList(Value value, List *head) {
  // A null head or a full chunk starts a new chunk that links back to the old head, so chunks
  // behind the head hold LUM_LIST_CHUNK values each.
  if (!head || head->count >= LUM_LIST_CHUNK) {
    List *chunk = newChunk<List>();
    if (!chunk) {
      lum_ErrPrintf("  ## ERROR: out of memory in list append\n");
      throw std::bad_alloc();
    }
    chunk->previous = head;
    head = chunk;
  }
  head->values[head->count++] = value;
  return head;
}

template <typename List> int freeList(List *head) {
  while (head) {
    List *previous = head->previous;
    free(head);
    head = previous;
  }
  return 0;
}

template <typename List> int64_t listSize(const List *head) {
  int64_t size = 0;
  for (; head; head = head->previous) size += head->count;
  return size;
}

// Reads a base-10 int as strtol does, clamped to the 32-bit range.
int readInt(const char *text, char **end) {
  errno = 0;
  long value = strtol(text, end, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

struct Range {
  int first, last; // last < first: empty
};

// The range a token stands for: "a", or "a?b" with any single separator character.
Range tokenRange(const char *token) {
  char *end = nullptr;
  int a = readInt(token, &end);
  if (*end == '\0') return {a, a};
  int b = readInt(end + 1, &end);
  return {a, b};
}

} // namespace

IntList *NewIntList() {
  return newChunk<IntList>();
}
IntList *AddIntToList(int value, IntList *head) {
  return addToList(value, head);
}
int FreeIntList(IntList *head) {
  return freeList(head);
}
int GetIntListSize(const IntList *head) {
  return static_cast<int>(listSize(head));
}

int *IntListToArray(const IntList *head, int *count) {
  int64_t size = listSize(head);
  *count = 0;
  if (size < 1 || size > INT_MAX) return nullptr;
  int *array = static_cast<int *>(malloc(static_cast<size_t>(size) * sizeof(int)));
  if (!array) return nullptr;
  // Fills from the back, since the walk starts at the newest chunk: with 1034 values, the head's
  // 10 go to positions 1024..1033, then the full chunk goes to 0..1023.
  int64_t end = size;
  for (const IntList *chunk = head; chunk; chunk = chunk->previous) {
    end -= chunk->count;
    memcpy(array + end, chunk->values, static_cast<size_t>(chunk->count) * sizeof(int));
  }
  *count = static_cast<int>(size);
  return array;
}

DoubleList *NewDoubleList() {
  return newChunk<DoubleList>();
}
DoubleList *AddDoubleToList(double value, DoubleList *head) {
  return addToList(value, head);
}
int FreeDoubleList(DoubleList *head) {
  return freeList(head);
}
int GetDoubleListSize(const DoubleList *head) {
  return static_cast<int>(listSize(head));
}

double *DoubleListToArray(const DoubleList *head, int *count) {
  int64_t size = listSize(head);
  *count = 0;
  if (size < 1 || size > INT_MAX) return nullptr;
  double *array = static_cast<double *>(malloc(static_cast<size_t>(size) * sizeof(double)));
  if (!array) return nullptr;
  size_t pos = 0;
  // Copies in walk order, newest chunk first: with 1500 values, values 1024..1499 land at 0..475
  // and the first chunk's 1024 follow.
  for (const DoubleList *chunk = head; chunk; chunk = chunk->previous) {
    memcpy(array + pos, chunk->values, static_cast<size_t>(chunk->count) * sizeof(double));
    pos += static_cast<size_t>(chunk->count);
  }
  *count = static_cast<int>(size);
  return array;
}

void PrintDoubleList(const DoubleList *head) {
  for (; head; head = head->previous)
    for (int i = 0; i < head->count; i++) lum_Printf(" %lg ", head->values[i]);
  lum_Printf("\n");
}

// Adjacent delimiters yield empty tokens, which every caller here skips; after the last token the
// cursor becomes null, which ends the loop.
char *NextToken(char **cursor, const char *delimiters) {
  char *start = *cursor;
  if (!start) return nullptr;
  char *stop = start + strcspn(start, delimiters);
  if (*stop) {
    *stop = '\0';
    *cursor = stop + 1;
  } else {
    *cursor = nullptr;
  }
  return start;
}

int64_t CountIntRangeList(const char *text) {
  if (!text || !*text) return 0;
  char *copy = strdup(text);
  if (!copy) return 0;
  // In 64 bits, so that no huge range is ever materialised.
  int64_t total = 0;
  char *cursor = copy;
  for (char *token; (token = NextToken(&cursor, " ,"));) {
    if (!*token) continue;
    Range r = tokenRange(token);
    // An empty range (last < first) adds nothing; "-2147483648-2147483647" counts 4294967296, more
    // than an int holds.
    if (r.first <= r.last) total += static_cast<int64_t>(r.last) - r.first + 1;
  }
  free(copy);
  return total;
}

int *ParseIntRangeList(const char *text, int *count) {
  *count = 0;
  const int64_t total = CountIntRangeList(text);
  // Rejecting INT_MAX or more keeps every index and the returned count within int.
  if (total < 1 || total >= INT_MAX) return nullptr;

  int *values = static_cast<int *>(malloc(static_cast<size_t>(total) * sizeof(int)));
  char *copy = strdup(text);
  if (!values || !copy) {
    free(values);
    free(copy);
    return nullptr;
  }
  int64_t n = 0;
  char *cursor = copy;
  for (char *token; (token = NextToken(&cursor, " ,"));) {
    if (!*token) continue;
    Range r = tokenRange(token);
    // v is 64-bit so that a range ending at INT_MAX stops instead of overflowing on the last
    // increment; n reaches exactly total because the same tokens are read as in the count.
    for (int64_t v = r.first; v <= r.last; v++) values[n++] = static_cast<int>(v);
  }
  free(copy);
  *count = static_cast<int>(n);
  return values;
}

double *ParseDoubleList(const char *text, int *count) {
  *count = 0;
  if (!text || !*text) return nullptr;
  char *copy = strdup(text);
  if (!copy) return nullptr;
  DoubleList *list = NewDoubleList();
  char *cursor = copy;
  for (char *token; (token = NextToken(&cursor, " ,"));) {
    // strtod with no end pointer adds 0 for a token it cannot read.
    if (*token) list = AddDoubleToList(strtod(token, nullptr), list);
  }
  free(copy);
  // The result keeps DoubleListToArray's newest-chunk-first order, so past 1024 values the later
  // chunks come first.
  double *values = DoubleListToArray(list, count);
  FreeDoubleList(list);
  return values;
}

int CompareIntTuples(int n, const int *a, const int *b) {
  for (int i = 0; i < n; i++)
    if (a[i] != b[i]) return 0;
  return 1;
}
