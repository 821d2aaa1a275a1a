// Hash table of integer tuples.
//
// Keys are a kind byte and a short tuple of ints (a vertex, the sorted vertices of an edge or a face, a type
// and a reference); an item stores the key ints followed by payload ints that are kept but not compared, and
// may carry an IntList of data. The bucket array is sized once from the caller's estimate and never rehashed;
// items and their ints come from pools that double in size, so an add costs no allocation except at a
// growth. Pool memory is touched only as items are handed out: a table sized for many more items than it
// receives costs address space, not memory. Duplicate keys are allowed (the newest is found first), and
// ToggleHashItem cancels pairs: adding every face of every volume element with it leaves exactly the skin.
// Stored ints are never recycled one by one; they go with the table.
#pragma once

#include "lummsh/core/lists.h"

#include <cstdint>

struct HashItem {
  signed char kind;      // 1..127 select; a lookup kind <= 0 matches any
  unsigned char keyLen;  // k: leading stored ints that form the key
  unsigned char nbrInts; // n: stored ints, key then payload
  int *ints;             // inside an int pool of the table
  IntList *data;         // owned by the item
  HashItem *next;        // next in the bucket, or in the free chain
};

struct HashItemPool {
  HashItem *items;
  HashItemPool *next;
};

struct HashIntPool {
  int64_t used;
  int64_t free;
  int *data;
  HashIntPool *next;
};

struct HashTable {
  int nbrBuckets; // a power of two
  int nbrItemPools;
  int nbrItems;         // items currently in the buckets
  int64_t intPoolMult;  // doubles at each growth of the int storage
  int64_t itemPoolMult; // doubles at each growth of the item storage
  HashItemPool *itemPools;
  HashIntPool *intPools;
  HashItem **buckets;
  HashItem *freeItems;   // items given back, taken first
  HashItem *unusedItems; // the newest item pool's items never handed out, in array order
  int64_t nbrUnusedItems;
};

// A table for about n items and m stored ints; null when n < 1 or an allocation fails.
HashTable *NewHashTable(int n, int m);
// Frees the table with its items, their ints and their data lists; always returns null.
HashTable *FreeHashTable(HashTable *table);
// Adds an item of n ints keyed by its first k, without looking for an equal key; null on failure.
HashItem *AddHashItem(HashTable *table, signed char kind, int n, int k, const int *tuple);
HashItem *FindHashItem(HashTable *table, signed char kind, int k, const int *key);
// As FindHashItem, comparing the stored ints from position o.
HashItem *FindHashItemAtOffset(HashTable *table, signed char kind, int k, int o, const int *key);
// Removes the item keyed by tuple[o..o+k-1] if there is one (returns null), else adds the tuple.
HashItem *ToggleHashItem(HashTable *table, signed char kind, int n, int k, int o, const int *tuple);
int RemoveHashItem(HashTable *table, signed char kind, int k, const int *key);
int RemoveHashItemsOfKind(HashTable *table, int kind);
void PrintHashTableStatistics(const HashTable *table);
// Ascending qsort comparator of two ints.
int CompareInts(const void *a, const void *b);

// Bucket index of k key ints (4*t[0] + t[1] + ... + t[k-1], unsigned, wrapping).
int HashBucketOf(const HashTable *table, int k, const int *key);
