/*
 * Exercises the HashTable of integer tuples through its public calls: bucket sizing from an
 * estimate, the bucket hash, duplicate keys, kind filtering, toggling, int and item pool growth,
 * refused arguments, printed statistics and CompareInts. Each test owns its tables through Table,
 * which frees them when the scope ends. An item stores a kind and a tuple of ints, and only its
 * leading ints, or for the offset calls ints further in, form the key. Kind 0 in a lookup or
 * removal matches every kind.
 */
#include "lummsh/lummsh.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes both arguments unchanged to NewHashTable and calls FreeHashTable on destruction, even
// when construction returned null.
struct Table {
  HashTable *table;
  Table(int n, int m) : table(NewHashTable(n, m)) {}
  ~Table() { FreeHashTable(table); }
};

TEST(HashTable, BucketCountIsTheLargestPowerOfTwoNotAboveTheEstimate) {
  struct Case {
    int n, buckets;
  };
  // 1000 gives 512 because 1024 is above it; exact powers of two such as 8 and 1024 are kept as
  // they are.
  for (Case c : {Case{3000000, 2097152}, Case{1000, 512}, Case{1, 1}, Case{8, 8}, Case{1024, 1024}}) {
    Table t(c.n, 10);
    ASSERT_NE(t.table, nullptr);
    EXPECT_EQ(t.table->nbrBuckets, c.buckets) << c.n;
  }
  // An estimate of zero yields no table at all.
  EXPECT_EQ(NewHashTable(0, 10), nullptr);
}

TEST(HashTable, KeysShareBucketsByWeightedSum) {
  Table t(8, 8);
  const int a[] = {1, 2}, b[] = {2, -2};
  // These two different keys both land in bucket 6, so they share a chain, and lookups must
  // compare the keys themselves. A one-bucket table maps every key to 0.
  EXPECT_EQ(HashBucketOf(t.table, 2, a), 6);
  EXPECT_EQ(HashBucketOf(t.table, 2, b), 6);
  Table one(1, 1);
  const int c[] = {123, 456};
  EXPECT_EQ(HashBucketOf(one.table, 2, c), 0);
}

TEST(HashTable, DuplicateKeysComeBackNewestFirst) {
  Table t(64, 0);
  const int first[] = {5, 7, 1}, second[] = {5, 7, 2};
  HashItem *a = AddHashItem(t.table, 3, 3, 2, first);
  HashItem *b = AddHashItem(t.table, 3, 3, 2, second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(t.table->nbrItems, 2);
  const int key[] = {5, 7};
  // The newest insert is found first. Removing it uncovers the older item with the same key, and
  // the return value counts removed items.
  EXPECT_EQ(FindHashItem(t.table, 3, 2, key), b);
  EXPECT_EQ(FindHashItem(t.table, 0, 2, key), b); // kind 0 matches any kind
  EXPECT_EQ(FindHashItem(t.table, 4, 2, key), nullptr);
  EXPECT_EQ(RemoveHashItem(t.table, 3, 2, key), 1);
  EXPECT_EQ(FindHashItem(t.table, 3, 2, key), a);
  // The key length is part of the key.
  const int longer[] = {5, 7, 1};
  EXPECT_EQ(FindHashItem(t.table, 0, 3, longer), nullptr);
}

TEST(HashTable, ToggleCancelsPairs) {
  Table t(64, 0);
  const int face[] = {9, 9, 9, 9, 9, 1, 2, 3};
  // The key {1, 2, 3} is the last three of the eight ints, starting at index 5. A second toggle of
  // the same key removes the item, even though data was attached in between.
  HashItem *item = ToggleHashItem(t.table, 1, 8, 3, 5, face);
  ASSERT_NE(item, nullptr);
  const int key[] = {1, 2, 3};
  EXPECT_EQ(FindHashItemAtOffset(t.table, 1, 3, 5, key), item);
  item->data = AddIntToList(42, item->data);
  EXPECT_EQ(ToggleHashItem(t.table, 1, 8, 3, 5, face), nullptr);
  EXPECT_EQ(FindHashItemAtOffset(t.table, 1, 3, 5, key), nullptr);
  EXPECT_EQ(t.table->nbrItems, 0);
}

TEST(HashTable, RemovingAKindKeepsTheOthersFindable) {
  Table t(1, 0); // one bucket: every item shares the chain
  const int a[] = {1}, b[] = {2}, c[] = {3};
  AddHashItem(t.table, 40, 1, 1, a);
  AddHashItem(t.table, 5, 1, 1, b);
  AddHashItem(t.table, 40, 1, 1, c);
  EXPECT_EQ(RemoveHashItem(t.table, 0, 1, a), 1); // the last in the chain, after others
  EXPECT_NE(FindHashItem(t.table, 0, 1, b), nullptr);
  EXPECT_NE(FindHashItem(t.table, 0, 1, c), nullptr);
  // Only c is left of kind 40 after a was removed, so one item goes and b of kind 5 survives.
  EXPECT_EQ(RemoveHashItemsOfKind(t.table, 40), 1);
  EXPECT_NE(FindHashItem(t.table, 0, 1, b), nullptr);
  EXPECT_EQ(t.table->nbrItems, 1);
}

TEST(HashTable, PoolsGrowGeometrically) {
  Table t(16, 10);
  int tuple[5] = {1, 2, 3, 4, 5};
  // With a pool of 10 ints, two 5-int tuples fill it exactly. The eleventh int opens a pool of
  // 200000 at the head of the chain.
  AddHashItem(t.table, 1, 5, 1, tuple);
  AddHashItem(t.table, 1, 5, 1, tuple);
  EXPECT_EQ(t.table->intPools->next, nullptr);
  AddHashItem(t.table, 1, 1, 1, tuple); // the eleventh int
  ASSERT_NE(t.table->intPools->next, nullptr);
  EXPECT_EQ(t.table->intPools->free + t.table->intPools->used, 200000);
  // 1 + 40001 × 5 = 200006 ints overflow the 200000 pool, so a new head pool of 400000 opens.
  // Items total 2 + 1 + 40001 = 40004.
  for (int i = 0; i < 40001; i++) AddHashItem(t.table, 1, 5, 1, tuple);
  EXPECT_EQ(t.table->intPools->free + t.table->intPools->used, 400000);
  EXPECT_EQ(t.table->nbrItems, 40004);
  EXPECT_GE(t.table->nbrItemPools, 2);
}

TEST(HashTable, RefusesEmptyAndOversizedTuples) {
  Table t(16, 10);
  const int tuple[] = {1, 2};
  // The rejected cases are: zero stored ints, a key length of 0, a key longer than the stored
  // ints, a null table and a null tuple.
  EXPECT_EQ(AddHashItem(t.table, 1, 0, 0, tuple), nullptr);
  EXPECT_EQ(AddHashItem(t.table, 1, 2, 0, tuple), nullptr);
  EXPECT_EQ(AddHashItem(t.table, 1, 1, 2, tuple), nullptr); // key longer than the stored ints
  EXPECT_EQ(AddHashItem(nullptr, 1, 2, 2, tuple), nullptr);
  EXPECT_EQ(AddHashItem(t.table, 1, 2, 2, nullptr), nullptr);
  EXPECT_EQ(FindHashItem(t.table, 1, 0, tuple), nullptr);
}

TEST(HashTable, Statistics) {
  Table t(4, 10);
  const int a[] = {1}, b[] = {5}, c[] = {0, 1};
  AddHashItem(t.table, 1, 1, 1, a); // 4*1 -> bucket 0
  AddHashItem(t.table, 1, 1, 1, b); // 4*5 -> bucket 0
  AddHashItem(t.table, 1, 2, 2, c); // 0 + 1 -> bucket 1
  testing::internal::CaptureStdout();
  PrintHashTableStatistics(t.table);
  // Two items in bucket 0 make one collision, and buckets 2 and 3 stay empty.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "    Number of objects    3 Table size 4\n"
                                                    "    Number of collisions 1\n"
                                                    "    Number of empty box  2\n"
                                                    "    Maximum number of collisons for a key 1\n"
                                                    "    Mean    number of collisons for a key 1.00\n");
}

TEST(HashTable, CompareIntsOrdersAscending) {
  int a = 1, b = 2;
  // Results are exactly -1, 0 and 1, in the shape a qsort comparator takes.
  EXPECT_EQ(CompareInts(&a, &b), -1);
  EXPECT_EQ(CompareInts(&b, &a), 1);
  EXPECT_EQ(CompareInts(&a, &a), 0);
}

} // namespace
