// The keyword-file library: keyword table, files, line and block transfer, polygon tables.
#pragma once

#include "lummsh/rmf/rmf_byref.h"
#include "lummsh/rmf/rmf_file.h"
#include "lummsh/rmf/rmf_keywords.h"
#include "lummsh/rmf/rmf_polygons.h"
#include "lummsh/rmf/rmf_transfer.h"

#include <memory>

// Owner of polygon tables for C++ callers (RmfFreePolygonTables).
struct RmfPolygonTablesDeleter {
  void operator()(RmfPolygonTables *tables) const { RmfFreePolygonTables(tables); }
};
using RmfPolygonTablesPtr = std::unique_ptr<RmfPolygonTables, RmfPolygonTablesDeleter>;
