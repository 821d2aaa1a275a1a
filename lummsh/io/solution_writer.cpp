#include "lummsh/io/solution_writer.h"

#include "lummsh/io/file_names.h"
#include "lummsh/io/solution_lines.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The 28 element kinds in the order of the file's solution keywords.
const LumKind &elementRow(int r) {
  return *lum_KindsByShape()[r];
}

// The solution degrees a keyword may carry: SolAt keywords 0, the HO keywords of element degree 1 from 1,
// those of element degrees 2 to 4 any.
bool keywordTakesDegree(int code, int degree) {
  if (code == RmfSolAtVertices || code == RmfSolAtBoundaryPolygons || code == RmfSolAtPolyhedra)
    return degree == 0;
  for (int r = 0; r < LUM_NBR_ELEMENT_KINDS; r++) {
    if (elementRow(r).solAt == code) return degree == 0;
    if (elementRow(r).hoSolution == code) return degree >= (elementRow(r).degree == 1 ? 1 : 0);
  }
  return false;
}

// "Error while writing <keyword> in solution file <name>: <the system's reason>".
void writeFailure(LumStatus *status, const char *keyword, const std::string &name, int error) {
  const std::string words = std::string("Error while writing ") + keyword + " in solution file";
  lum_SetStatus(status, "%s\n", lum_FileFailure(words.c_str(), name, error).c_str());
}

enum class Written { Nothing, Section, Refused, WriteFailed };

// WriteSolutionList, telling a refused list from a failed write and giving the fields of the section.
Written writeSection(int64_t file, int dim, LumSolution *list, int code, int degree, double *time,
                     int *iteration, LumStatus *status, std::vector<LumSolution *> *fields) {
  fields->clear();
  if (!list) return Written::Nothing;
  if (!file) {
    lum_SetStatus(status, "Wrong OutSol     parameter on input\n");
    return Written::Refused;
  }
  if (degree < 0) {
    lum_SetStatus(status, "Wrong SolDeg     parameter on input\n");
    return Written::Refused;
  }
  if (!status) {
    lum_ReportNullStatus();
    return Written::Refused;
  }
  if (!keywordTakesDegree(code, degree)) {
    lum_SetStatus(status, "Mismatch of a solution of degree %d with solution keyword\n", degree);
    return Written::Refused;
  }
  // Fields of an unknown kind hold no value and have no type a file can declare: they are left out.
  for (LumSolution *record = list; record; record = record->next)
    if (record->degree == degree && lum_FieldComponents(dim, record->fieldTyp)) fields->push_back(record);
  if (fields->empty()) return Written::Nothing;
  const LumSolution *first = fields->front();
  for (const LumSolution *record : *fields) {
    if (record->nbrNod != first->nbrNod) {
      lum_SetStatus(status,
                    "ERROR : Different number of nodes for solutions of same degree at the same element\n");
      fields->clear();
      return Written::Refused;
    }
    if (record->nbrEnt != first->nbrEnt) {
      lum_SetStatus(
          status, "ERROR : Different number of entities for solutions of same degree at the same element\n");
      fields->clear();
      return Written::Refused;
    }
  }
  bool ho = !strcmp(RmfKeywordTable[code][2], "hr");
  int nodes = ho ? first->nbrNod : 1;
  if (nodes < 1) {
    lum_SetStatus(status, "Mismatch of a solution of degree %d with solution keyword\n", degree);
    fields->clear();
    return Written::Refused;
  }
  for (const LumSolution *record : *fields) {
    if (record->time > *time) *time = record->time;
    if (record->iteration > *iteration) *iteration = record->iteration;
  }
  std::vector<int> types;
  for (const LumSolution *record : *fields) types.push_back(record->fieldTyp);
  int nbrTyp = static_cast<int>(types.size());
  // 3-D metrics go to the file as m11 m12 m22 m13 m23 m33, the order the reader expects.
  if (!RmfBeginKeyword(file, code, first->nbrEnt, nbrTyp, types.data(), degree, nodes) ||
      !WriteSolutionLines(file, code, first->nbrEnt, SolutionLineRuns(fields->data(), nbrTyp, nodes, true))) {
    writeFailure(status, RmfKeywordTable[code][0], status->detail, RmfGetSystemError(file));
    return Written::WriteFailed;
  }
  return Written::Section;
}

// How a record is named in a message: its name, or its place in its list.
std::string fieldLabel(const LumSolution *list, const LumSolution *record) {
  if (record->name[0]) return record->name;
  int k = 1;
  for (const LumSolution *r = list; r && r != record; r = r->next) k++;
  return "#" + std::to_string(k);
}

// The name as a file line holds it: up to its first line end.
std::string nameText(const LumSolution *record) {
  std::string text(record->name, strnlen(record->name, sizeof record->name));
  size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

// One write of one object. The reader fills one list from the sections of one or two keywords and keeps the
// last of them, so the writer remembers, per list, the fields of the last section it wrote.
class SolutionWriting {
public:
  SolutionWriting(LumObject *object, int64_t file, LumStatus *status)
      : object_(object), file_(file), status_(status) {}

  // Offers a list to WriteSolutionList: false only when a write failed. `refused` is set when the list was
  // refused (mismatched keyword, degree, nodes or entities).
  bool offer(LumSolution **list, int code, int degree, bool *refused = nullptr) {
    std::vector<LumSolution *> fields;
    Written written =
        writeSection(file_, object_->dim, *list, code, degree, &time_, &iteration_, status_, &fields);
    if (refused) *refused = written == Written::Refused;
    if (written == Written::WriteFailed) return false;
    if (written == Written::Section) remember(*list, list, code, degree, fields);
    return true;
  }

  bool finish() {
    if (iteration_ != 0 &&
        (!RmfBeginKeyword(file_, RmfIterations, 1) || !RmfWriteLine(file_, RmfIterations, iteration_)))
      return failed(RmfIterations);
    if (time_ != 0.0 && (!RmfBeginKeyword(file_, RmfTime, 1) || !RmfWriteLine(file_, RmfTime, time_)))
      return failed(RmfTime);
    return writeNames();
  }

private:
  struct Section {
    int code;
    int degree;
    std::vector<LumSolution *> fields;
  };

  bool failed(int code) {
    writeFailure(status_, RmfKeywordTable[code][0], status_->detail, RmfGetSystemError(file_));
    return false;
  }

  void remember(LumSolution *list, LumSolution **key, int code, int degree,
                std::vector<LumSolution *> &fields) {
    auto found = sections_.find(key);
    if (found != sections_.end()) {
      const Section &lost = found->second;
      std::string labels;
      for (const LumSolution *record : lost.fields)
        labels += (labels.empty() ? "" : ", ") + fieldLabel(list, record);
      lum_Printf(
          "  %%%% WARNING: fields %s (degree %d, %s) cannot be read back: the fields of degree %d under "
          "%s replace them\n",
          labels.c_str(), lost.degree, RmfKeywordTable[lost.code][0], degree, RmfKeywordTable[code][0]);
    }
    sections_[key] = {code, degree, std::move(fields)};
  }

  // ReferenceStrings: every named field of the last section of the vertex list and of each element list, with
  // its place among the fields of that section, which is where the reader finds it.
  bool writeNames() {
    struct Line {
      int code, index;
      std::string text;
    };
    std::vector<Line> lines;
    auto collect = [&](LumSolution **list, int code) {
      auto found = sections_.find(list);
      if (found == sections_.end()) return;
      int index = 1;
      for (const LumSolution *record : found->second.fields) {
        if (record->name[0]) lines.push_back({code, index, nameText(record)});
        index++;
      }
    };
    collect(&object_->Ver.sol, RmfSolAtVertices);
    for (int r = 0; r < LUM_NBR_ELEMENT_KINDS; r++)
      collect(&lum_Arrays(object_, elementRow(r)).sol, elementRow(r).hoSolution);
    if (lines.empty()) return true;
    if (!RmfBeginKeyword(file_, RmfReferenceStrings, static_cast<int64_t>(lines.size())))
      return failed(RmfReferenceStrings);
    for (const Line &line : lines)
      if (!RmfWriteLine(file_, RmfReferenceStrings, line.code, line.index, line.text.c_str()))
        return failed(RmfReferenceStrings);
    return true;
  }

  LumObject *object_;
  int64_t file_;
  LumStatus *status_;
  double time_ = 0.0;
  int iteration_ = 0;
  std::map<LumSolution **, Section> sections_;
};

// The vertex list and the 28 element lists in the order of the names: vertices, then by kind and degree.
template <typename Visit> void forEachNamedList(LumObject *object, Visit visit) {
  visit(object->Ver.sol, RmfSolAtVertices);
  for (int r = 0; r < LUM_NBR_ELEMENT_KINDS; r++)
    visit(lum_Arrays(object, elementRow(r)).sol, elementRow(r).hoSolution);
}

} // namespace

int WriteSolutionList(int64_t file, int dim, LumSolution *list, int code, int degree, double *time,
                      int *iteration, LumStatus *status) {
  std::vector<LumSolution *> fields;
  Written written = writeSection(file, dim, list, code, degree, time, iteration, status, &fields);
  return written == Written::Refused || written == Written::WriteFailed ? LUM_FAILURE : LUM_SUCCESS;
}

int CountNamedSolutions(LumObject *object) {
  int count = 0;
  forEachNamedList(object, [&](const LumSolution *list, int) {
    for (; list; list = list->next)
      if (list->name[0]) count++;
  });
  return count;
}

void CollectSolutionNames(LumObject *object, char *names, int *codes) {
  int k = 0;
  forEachNamedList(object, [&](const LumSolution *list, int code) {
    for (; list; list = list->next)
      if (list->name[0]) {
        memcpy(names + static_cast<size_t>(k) * LUM_SOLUTION_NAME_SIZE, list->name, LUM_SOLUTION_NAME_SIZE);
        codes[k++] = code;
      }
  });
}

void GetSolutionNames(LumObject *object, char *names, int *codes) {
  if (object && names && codes) CollectSolutionNames(object, names, codes);
}

int lum_WriteSolutionLibRmfio(LumObject *object, const char *name, int solDeg, LumStatus *status) {
  errno = 0; // a failure the system gives no reason for leaves none
  if (solDeg < -2) {
    lum_SetStatus(status, "Wrong SolDeg     parameter on input\n");
    return LUM_FAILURE;
  }
  if (lum_CheckFileArguments(object, name, "NULL (SolFile)   parameter on input\n", status) != LUM_SUCCESS)
    return LUM_FAILURE;
  if (object->dim != 2 && object->dim != 3)
    lum_Printf("ERROR: wrong dimension (write solution): %d \n", object->dim);
  int64_t file = OpenForWriting(name, "solution", 3, object->dim, status);
  if (!file) return LUM_FAILURE;
  lum_SetStatusDetail(status, "%s", name);

  // An exception from a container is a failed write: the file is closed below.
  const bool good = lum_Guard(status, [&] {
                      SolutionWriting writing(object, file, status);
                      const int rows = LUM_NBR_ELEMENT_KINDS;
                      const LumKind *const *table = lum_KindsByShape();
                      auto listOf = [&](const LumKind *row) { return &lum_Arrays(object, *row).sol; };
                      // Each step: false when a write failed; `stop` when a refused list ends the call.
                      bool ok = true, stop = false;
                      auto offer = [&](LumSolution **list, int code, int degree, bool refusalEnds) {
                        if (!ok || stop) return;
                        bool refused = false;
                        ok = writing.offer(list, code, degree, &refused);
                        stop = refused && refusalEnds;
                      };
                      auto degreeZero = [&](bool refusalEnds) {
                        for (int r = 0; r < rows; r++)
                          if (table[r]->degree == 1) offer(listOf(table[r]), table[r]->solAt, 0, refusalEnds);
                        offer(&object->Ver.sol, RmfSolAtVertices, 0, refusalEnds);
                      };
                      auto highOrder = [&](int degree) {
                        for (int r = 0; r < rows; r++)
                          offer(listOf(table[r]), table[r]->hoSolution, degree, false);
                      };
                      auto polygons = [&] {
                        if (!object->polygons) return;
                        offer(&object->solBoundaryPolygons, RmfSolAtBoundaryPolygons, 0, true);
                        offer(&object->solPolyhedra, RmfSolAtPolyhedra, 0, true);
                      };

                      if (solDeg == -2) {
                        offer(&object->Ver.sol, RmfSolAtVertices, 0, false);
                      } else if (solDeg == -1) {
                        degreeZero(true);
                        for (int d = 0, last = lum_GetMaxSolutionDegree(object); d <= last; d++) highOrder(d);
                        polygons();
                      } else if (solDeg == 0) {
                        degreeZero(false);
                        polygons();
                        highOrder(0);
                      } else {
                        highOrder(solDeg);
                      }
                      return ok && !stop && writing.finish() ? LUM_SUCCESS : LUM_FAILURE;
                    }) == LUM_SUCCESS;
  // The file takes its name only when it is whole: a failure removes what was written.
  if (!good) {
    const int error = RmfGetSystemError(file);
    RmfDiscardFile(file);
    errno = error;
    return LUM_FAILURE; // the status holds the reason
  }
  if (RmfCloseFile(file) != 1) {
    const int error = errno;
    lum_SetStatus(status, "%s\n", lum_FileFailure("Error while writing solution file", name, error).c_str());
    errno = error;
    return LUM_FAILURE;
  }
  return LUM_SUCCESS;
}

int lum_WriteSolution(LumObject *object, const char *name, int solDeg, LumStatus *status) {
  return lum_WriteSolutionLibRmfio(object, name, solDeg, status);
}

int lum_WriteSolutionArrayLibRmfio(const char *name, int dim, int nbrFields, const int *fieldTypes, int code,
                                   int nbrEnt, int form, int degree, int nodes, const double *values,
                                   LumStatus *status) {
  errno = 0;
  if (!name) {
    lum_SetStatus(status, "NULL (MshFile)   parameter on input\n");
    return LUM_FAILURE;
  }
  if (!fieldTypes) {
    lum_SetStatus(status, "NULL (SolTyp)    parameter on input\n");
    return LUM_FAILURE;
  }
  if (!values) {
    lum_SetStatus(status, "NULL (Sol)       parameter on input\n");
    return LUM_FAILURE;
  }
  if (!status) return lum_ReportNullStatus();
  int64_t file = OpenForWriting(name, "solution", 3, dim, status);
  if (!file) return LUM_FAILURE;
  int nodeSize = 0;
  for (int f = 0; f < nbrFields; f++) nodeSize += lum_FieldComponents(dim, fieldTypes[f]);
  bool ho = degree > 0 || form > 1;
  int lineSize = nodeSize * (ho ? nodes : 1);
  // The lines are read from the caller's array as the keyword's header declares them: a header the file
  // library cannot write, or a line size that differs from it, writes nothing.
  bool ok = RmfKeywordKindOf(code) == RmfKindSolution && nbrEnt >= 0 && lineSize > 0 &&
            RmfBeginKeyword(file, code, nbrEnt, nbrFields, fieldTypes, degree, ho ? nodes : 1);
  int solSiz = 0, nbrTyp = 0;
  if (ok && nbrEnt > 0) {
    RmfGetKeywordInfo(file, code, &nbrTyp, &solSiz, nullptr, nullptr, nullptr);
    // The writes only read the array; the runs take a writable pointer for the reads they also serve.
    double *lines = const_cast<double *>(values);
    ok = solSiz == lineSize && WriteSolutionLines(file, code, nbrEnt, SolutionArrayRuns(lines, lineSize));
  }
  int error = ok ? 0 : RmfGetSystemError(file);
  if (!ok) RmfDiscardFile(file);
  if (ok && !RmfCloseFile(file)) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    writeFailure(status, RmfKeywordKindOf(code) ? RmfKeywordTable[code][0] : "solution", name, error);
    errno = error;
    return LUM_FAILURE;
  }
  return LUM_SUCCESS;
}

int lum_WriteSolutionArray(const char *name, int dim, int nbrFields, const int *fieldTypes, int code,
                           int nbrEnt, int form, int degree, int nodes, const double *values,
                           LumStatus *status) {
  return lum_WriteSolutionArrayLibRmfio(name, dim, nbrFields, fieldTypes, code, nbrEnt, form, degree, nodes,
                                        values, status);
}
