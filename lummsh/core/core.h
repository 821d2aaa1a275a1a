// Status reports, chunked lists, the hash table, type codes and node orderings, text files and the files
// being written.
#pragma once

#include "lummsh/core/arrays.h"
#include "lummsh/core/bezier_kernel.h"
#include "lummsh/core/cores.h"
#include "lummsh/core/guard.h"
#include "lummsh/core/hash_table.h"
#include "lummsh/core/keyword_codes.h"
#include "lummsh/core/kinds.h"
#include "lummsh/core/large_alloc.h"
#include "lummsh/core/lists.h"
#include "lummsh/core/node_orderings.h"
#include "lummsh/core/pending_files.h"
#include "lummsh/core/single_precision.h"
#include "lummsh/core/status.h"
#include "lummsh/core/text_files.h"
#include "lummsh/core/type_codes.h"

// Owner of a hash table for C++ callers (FreeHashTable).
struct HashTableDeleter {
  void operator()(HashTable *table) const { FreeHashTable(table); }
};
using HashTablePtr = std::unique_ptr<HashTable, HashTableDeleter>;
