// Helpers of the solution file tests: objects that hold only entity counts (the solution readers compare
// line counts with them and need no mesh), records built in memory, and solution files written line by line
// through the file library.
#pragma once

#include "file_fixtures.h"
#include "mesh_object.h"
#include "rmf_file.h"
#include "rmf_transfer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

class CountedObject {
public:
  explicit CountedObject(int dim) {
    lum_NewInterface(&object_);
    object_->dim = dim;
  }
  ~CountedObject() { lum_FreeInterface(&object_); }
  CountedObject(const CountedObject &) = delete;
  CountedObject &operator=(const CountedObject &) = delete;

  LumObject *get() const { return object_; }
  LumObject *operator->() const { return object_; }
  // Sets the number of entities of an element type code (vertices included) and returns *this.
  CountedObject &count(EntTyp typ, int n) {
    lum_Arrays(object_, *lum_KindOfTyp(typ)).nbr = n;
    return *this;
  }
  LumSolution *&list(EntTyp typ) const { return lum_Arrays(object_, *lum_KindOfTyp(typ)).sol; }

private:
  LumObject *object_ = nullptr;
};

inline int solutionComponents(int dim, int type) {
  return lum_FieldComponents(dim, type);
}

// Appends a record of `type` on `count` entities with `nodes` nodes to a list, its values v = base + index
// (index counted over the whole array, entity slot 0 included), and returns it.
inline LumSolution *appendRecord(LumSolution *&list, int dim, int type, int count, int degree, int nodes,
                                 double base, const char *name = "") {
  LumSolution *last = list;
  while (last && last->next) last = last->next;
  LumSolution *record = lum_AddSolution(last);
  if (!list) list = record;
  record->ownsValues = 1;
  record->dim = dim;
  record->nbrEnt = count;
  record->fieldTyp = type;
  record->degree = degree;
  record->nbrNod = nodes;
  snprintf(record->name, sizeof record->name, "%s", name);
  size_t size = static_cast<size_t>(count + 1) * nodes * solutionComponents(dim, type);
  record->values = static_cast<double *>(calloc(size, sizeof(double)));
  for (size_t v = 0; v < size; v++) record->values[v] = base + static_cast<double>(v);
  return record;
}

inline int listLength(const LumSolution *list) {
  int n = 0;
  for (; list; list = list->next) n++;
  return n;
}

inline const LumSolution *recordAt(const LumSolution *list, int k) {
  for (int i = 1; list && i < k; i++) list = list->next;
  return list;
}

// Writes a solution file through the file library: keywords are added one after the other.
class SolutionFileWriter {
public:
  SolutionFileWriter(const std::string &path, int dim, int version = 2) : version_(version) {
    file_ = RmfOpenFile(path.c_str(), RmfWrite, version, dim);
    EXPECT_NE(file_, 0) << path;
  }
  ~SolutionFileWriter() { close(); }
  void close() {
    if (file_) {
      EXPECT_EQ(RmfCloseFile(file_), 1);
    }
    file_ = 0;
  }
  // One solution keyword: `values` holds the lines one after the other.
  SolutionFileWriter &solution(int code, int count, std::vector<int> types, const std::vector<double> &values,
                               int degree = 0, int nbrNod = 1) {
    EXPECT_EQ(
        RmfBeginKeyword(file_, code, count, static_cast<int>(types.size()), types.data(), degree, nbrNod), 1);
    size_t line = count ? values.size() / static_cast<size_t>(count) : 0;
    for (int i = 0; i < count; i++) {
      if (version_ == 1) {
        std::vector<float> single(values.begin() + i * line, values.begin() + (i + 1) * line);
        EXPECT_EQ(RmfWriteLine(file_, code, single.data()), 1);
      } else {
        EXPECT_EQ(RmfWriteLine(file_, code, values.data() + i * line), 1);
      }
    }
    return *this;
  }
  // The rows of a positions keyword (or any keyword of reals only).
  SolutionFileWriter &reals(int code, const std::vector<std::vector<double>> &rows) {
    EXPECT_EQ(RmfBeginKeyword(file_, code, static_cast<int64_t>(rows.size())), 1);
    for (const std::vector<double> &row : rows) {
      double r[4] = {};
      for (size_t k = 0; k < row.size() && k < 4; k++) r[k] = row[k];
      EXPECT_EQ(RmfWriteLine(file_, code, r[0], r[1], r[2], r[3]), 1);
    }
    return *this;
  }
  SolutionFileWriter &names(const std::vector<std::tuple<int, int, std::string>> &lines) {
    EXPECT_EQ(RmfBeginKeyword(file_, RmfReferenceStrings, static_cast<int64_t>(lines.size())), 1);
    for (const auto &[code, index, text] : lines)
      EXPECT_EQ(RmfWriteLine(file_, RmfReferenceStrings, code, index, text.c_str()), 1);
    return *this;
  }
  SolutionFileWriter &time(double t) {
    EXPECT_EQ(RmfBeginKeyword(file_, RmfTime, 1), 1);
    EXPECT_EQ(RmfWriteLine(file_, RmfTime, t), 1);
    return *this;
  }
  SolutionFileWriter &iterations(int n) {
    EXPECT_EQ(RmfBeginKeyword(file_, RmfIterations, 1), 1);
    EXPECT_EQ(RmfWriteLine(file_, RmfIterations, n), 1);
    return *this;
  }

private:
  int64_t file_ = 0;
  int version_;
};

// Runs `body` and returns what it printed on standard output.
template <typename Body> std::string capturedOutput(Body body) {
  testing::internal::CaptureStdout();
  body();
  return testing::internal::GetCapturedStdout();
}
