/*
 * Stores integer tuples in a chained hash table whose items and ints come from pools that only
 * grow. takeItem draws an item from the free chain, or else from the newest item pool's untouched
 * tail. It then copies the tuple into the head int pool and pushes the item onto its bucket.
 * releaseItem unlinks an item, frees its data list and pushes it on the free chain, leaving its
 * ints in the pool. findLink returns the link that points at a match, so removals unlink without a
 * back pointer; lookups, toggles and removals all go through it.
 */
#include "lummsh/core/hash_table.h"

#include "lummsh/core/large_alloc.h"
#include "lummsh/core/status.h"

#include <cstdlib>
#include <cstring>

namespace {

// Base size of each growth; the n-th growth of a storage uses POOL_GROWTH times 2^(n-1), giving
// 200000, then 400000, then 800000 ints or items.
constexpr int64_t POOL_GROWTH = 200000;

// A new item pool whose items are handed out in array order after the free chain's (the free chain is
// empty whenever the storage grows); they are not touched before.
bool chainNewItems(HashTable *table, int64_t count) {
  auto *pool = static_cast<HashItemPool *>(malloc(sizeof(HashItemPool)));
  auto *items = static_cast<HashItem *>(lum_LargeAlloc(static_cast<size_t>(count) * sizeof(HashItem)));
  if (!pool || !items) {
    free(pool);
    free(items);
    return false;
  }
  table->unusedItems = items;
  table->nbrUnusedItems = count;
  pool->items = items;
  pool->next = table->itemPools;
  table->itemPools = pool;
  table->nbrItemPools++;
  return true;
}

// `room` ints are allocated but only `free` of them are offered to items, one fewer at every call
// site.
bool addIntPool(HashTable *table, int64_t room, int64_t free) {
  auto *pool = static_cast<HashIntPool *>(malloc(sizeof(HashIntPool)));
  auto *data = static_cast<int *>(lum_LargeAlloc(static_cast<size_t>(room) * sizeof(int)));
  if (!pool || !data) {
    ::free(pool);
    ::free(data);
    return false;
  }
  pool->used = 0;
  pool->free = free;
  pool->data = data;
  pool->next = table->intPools;
  table->intPools = pool;
  return true;
}

bool matches(const HashItem *item, signed char kind, int k, int o, const int *key) {
  // A lookup kind of 0 or below skips the kind test; keyLen is read back as signed char to compare
  // with k, which validTuple keeps within 1..127.
  if (kind > 0 && item->kind != kind) return false;
  if (static_cast<signed char>(item->keyLen) != k) return false;
  // Rejects stored tuples too short to hold k ints from position o, so the comparison never reads
  // past an item's ints.
  if (o + k > item->nbrInts) return false;
  return CompareIntTuples(k, item->ints + o, key);
}

// Takes an item from the free chain (growing the pools as needed) and links it into its bucket.
HashItem *takeItem(HashTable *table, signed char kind, int n, int k, int o, const int *tuple) {
  // The item storage grows only when both the free chain and the newest pool's tail are empty.
  if (!table->freeItems && table->nbrUnusedItems == 0) {
    int64_t mult = table->itemPoolMult;
    table->itemPoolMult *= 2;
    if (!chainNewItems(table, POOL_GROWTH * mult + 1)) {
      lum_ErrPrintf("  ## HASHTABLE FATAL ERROR: FULL HASH TABLE NCALL %d SIZE %d \n",
                    static_cast<int>(table->itemPoolMult), static_cast<int>(POOL_GROWTH * mult));
      return nullptr;
    }
  }
  // Only the head int pool is drawn from; its leftover ints are abandoned when a new head is
  // pushed, and the loop repeats until the head can hold n.
  while (table->intPools->free < n) {
    int64_t mult = table->intPoolMult;
    table->intPoolMult *= 2;
    if (!addIntPool(table, POOL_GROWTH * mult + 1, POOL_GROWTH * mult)) {
      lum_ErrPrintf("  ## HASHTABLE FATAL ERROR: FULL HASH TABLE NCALL %d SIZE %d \n",
                    static_cast<int>(table->intPoolMult), static_cast<int>(POOL_GROWTH * mult));
      return nullptr;
    }
  }
  // Released items are reused before the unused tail, so the pool tail is touched only when
  // nothing was given back.
  HashItem *item = table->freeItems;
  if (item) {
    table->freeItems = item->next;
  } else {
    item = table->unusedItems++;
    table->nbrUnusedItems--;
  }
  HashIntPool *pool = table->intPools;
  item->kind = kind;
  item->keyLen = static_cast<unsigned char>(k);
  item->nbrInts = static_cast<unsigned char>(n);
  item->ints = pool->data + pool->used;
  memcpy(item->ints, tuple, static_cast<size_t>(n) * sizeof(int));
  pool->used += n;
  pool->free -= n;
  item->data = nullptr;
  // The bucket comes from the key ints at offset o; pushing at the head is why the newest of equal
  // keys is found first.
  HashItem **bucket = &table->buckets[HashBucketOf(table, k, tuple + o)];
  item->next = *bucket;
  *bucket = item;
  table->nbrItems++;
  return item;
}

// Unlinks the item that follows `previous` (or heads the bucket) and puts it on the free chain.
void releaseItem(HashTable *table, HashItem **link) {
  HashItem *item = *link;
  *link = item->next;
  // The item's ints stay in their pool: only its data list and the item itself are recycled.
  FreeIntList(item->data);
  item->data = nullptr;
  item->next = table->freeItems;
  table->freeItems = item;
  table->nbrItems--;
}

HashItem **findLink(HashTable *table, signed char kind, int k, int o, const int *key) {
  // Returns the link rather than the item, so releaseItem can splice the match out of a singly
  // linked bucket.
  HashItem **link = &table->buckets[HashBucketOf(table, k, key)];
  for (; *link; link = &(*link)->next)
    if (matches(*link, kind, k, o, key)) return link;
  return nullptr;
}

bool validTuple(int n, int k, int o) {
  // n up to 255 fits the unsigned char nbrInts, and k up to 127 fits the signed char comparison in
  // matches.
  return n >= 1 && n <= 255 && k >= 1 && k <= 127 && o >= 0 && o + k <= n;
}

} // namespace

int HashBucketOf(const HashTable *table, int k, const int *key) {
  // Because nbrBuckets is a power of two, the mask keeps the low bits: key {3,5,7} sums to 4*3+5+7
  // = 24, which lands in bucket 24 & 15 = 8 of 16 buckets.
  uint32_t hash = 4u * static_cast<uint32_t>(key[0]);
  for (int i = 1; i < k; i++) hash += static_cast<uint32_t>(key[i]);
  return static_cast<int>(hash & static_cast<uint32_t>(table->nbrBuckets - 1));
}

HashTable *NewHashTable(int n, int m) {
  if (n < 1) return nullptr;
  auto *table = static_cast<HashTable *>(calloc(1, sizeof(HashTable)));
  if (!table) return nullptr;
  int buckets = 1;
  while (buckets <= n / 2) buckets *= 2; // the largest power of two not above n
  table->nbrBuckets = buckets;
  table->intPoolMult = 1;
  table->itemPoolMult = 1;
  table->buckets = static_cast<HashItem **>(calloc(static_cast<size_t>(buckets), sizeof(HashItem *)));
  // One item more than m is prepared, and 1001 items with 1000 ints are prepared when no estimate
  // is given.
  int64_t items = m >= 1 ? static_cast<int64_t>(m) + 1 : 1001;
  int64_t ints = m >= 1 ? static_cast<int64_t>(m) : 1000;
  if (!table->buckets || !chainNewItems(table, items) || !addIntPool(table, ints + 1, ints))
    return FreeHashTable(table);
  table->nbrItemPools = 1;
  return table;
}

HashTable *FreeHashTable(HashTable *table) {
  if (!table) return nullptr;
  if (table->buckets)
    for (int b = 0; b < table->nbrBuckets; b++)
      for (HashItem *item = table->buckets[b]; item; item = item->next) FreeIntList(item->data);
  while (HashItemPool *pool = table->itemPools) {
    table->itemPools = pool->next;
    free(pool->items);
    free(pool);
  }
  while (HashIntPool *pool = table->intPools) {
    table->intPools = pool->next;
    free(pool->data);
    free(pool);
  }
  free(table->buckets);
  free(table);
  return nullptr;
}

HashItem *AddHashItem(HashTable *table, signed char kind, int n, int k, const int *tuple) {
  if (!table || !tuple || !validTuple(n, k, 0)) return nullptr;
  return takeItem(table, kind, n, k, 0, tuple);
}

HashItem *FindHashItem(HashTable *table, signed char kind, int k, const int *key) {
  return FindHashItemAtOffset(table, kind, k, 0, key);
}

HashItem *FindHashItemAtOffset(HashTable *table, signed char kind, int k, int o, const int *key) {
  if (!table || !key || k < 1 || o < 0) return nullptr;
  HashItem **link = findLink(table, kind, k, o, key);
  return link ? *link : nullptr;
}

HashItem *ToggleHashItem(HashTable *table, signed char kind, int n, int k, int o, const int *tuple) {
  if (!table || !tuple || !validTuple(n, k, o)) return nullptr;
  // The key sits at position o of the given tuple, and matches compares it at position o of each
  // stored tuple, so a face stored with extra payload ints is still found by its vertex part.
  if (HashItem **link = findLink(table, kind, k, o, tuple + o)) {
    releaseItem(table, link);
    return nullptr;
  }
  return takeItem(table, kind, n, k, o, tuple);
}

int RemoveHashItem(HashTable *table, signed char kind, int k, const int *key) {
  if (!table || !key || k < 1) return 0;
  HashItem **link = findLink(table, kind, k, 0, key);
  if (!link) return 0;
  releaseItem(table, link);
  return 1;
}

// Unlike lookups, the kind is compared exactly here, so a kind of 0 or below does not act as a
// wildcard.
int RemoveHashItemsOfKind(HashTable *table, int kind) {
  if (!table) return 0;
  int removed = 0;
  for (int b = 0; b < table->nbrBuckets; b++) {
    HashItem **link = &table->buckets[b];
    while (*link) {
      // Each removal leaves link pointing at the successor, so the loop advances only past kept
      // items.
      if ((*link)->kind == static_cast<signed char>(kind)) {
        releaseItem(table, link);
        removed++;
      } else {
        link = &(*link)->next;
      }
    }
  }
  return removed;
}

void PrintHashTableStatistics(const HashTable *table) {
  if (!table) return;
  int objects = 0, collisions = 0, empty = 0, maximum = 0, crowded = 0;
  for (int b = 0; b < table->nbrBuckets; b++) {
    int length = 0;
    for (const HashItem *item = table->buckets[b]; item; item = item->next) length++;
    objects += length;
    if (length == 0) empty++;
    // A bucket of length L counts as L - 1 collisions; the mean is taken over crowded buckets
    // only.
    if (length >= 2) {
      collisions += length - 1;
      crowded++;
      if (length - 1 > maximum) maximum = length - 1;
    }
  }
  lum_Printf("    Number of objects    %d Table size %d\n", objects, table->nbrBuckets);
  lum_Printf("    Number of collisions %d\n", collisions);
  lum_Printf("    Number of empty box  %d\n", empty);
  lum_Printf("    Maximum number of collisons for a key %d\n", maximum);
  lum_Printf("    Mean    number of collisons for a key %2.2lf\n",
             static_cast<double>(collisions) / static_cast<double>(crowded));
}

int CompareInts(const void *a, const void *b) {
  int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
  // The sign comes from two comparisons instead of x - y, which could overflow for ints far apart.
  return (x > y) - (x < y);
}
