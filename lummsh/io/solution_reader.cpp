#include "lummsh/io/solution_reader.h"

#include "lummsh/io/file_names.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/io/node_position_conversion.h"
#include "lummsh/io/reference_strings.h"
#include "lummsh/io/solution_lines.h"
#include "lummsh/io/solution_reading.h"
#include "lummsh/rmf/rmf.h"

#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Of a warning that a file may repeat once per line, the ones given one by one.
constexpr int64_t REPEATED_SHOWN = 5;

bool isHoKeyword(int code) {
  return !strcmp(RmfKeywordTable[code][2], "hr");
}

// The object's list that solution keyword `code` fills and the entities its lines stand for.
struct SolutionTarget {
  bool solution = false;        // the code is a solution keyword
  LumSolution **list = nullptr; // null for a polygon keyword when the object has no polygon tables
  int64_t entities = 0;
};

SolutionTarget solutionTarget(LumObject *object, int code) {
  SolutionTarget target;
  if (code == RmfSolAtVertices) {
    target = {true, &object->Ver.sol, object->Ver.nbr};
  } else if (code == RmfSolAtBoundaryPolygons || code == RmfSolAtPolyhedra) {
    target.solution = true;
    if (RmfPolygonTables *tables = object->polygons) {
      bool boundary = code == RmfSolAtBoundaryPolygons;
      target.list = boundary ? &object->solBoundaryPolygons : &object->solPolyhedra;
      target.entities = boundary ? tables->NmbBndHdr : tables->NmbVolHdr;
    }
  } else {
    for (int r = 0; r < LUM_NBR_ELEMENT_KINDS; r++) {
      const LumKind &row = *lum_KindsByShape()[r];
      // A SolAt keyword fills the list of element degree 1, like the HO keyword of that degree.
      if (row.hoSolution != code && (row.solAt != code || row.degree != 1)) continue;
      LumEntityArrays &arrays = lum_Arrays(object, row);
      target = {true, &arrays.sol, arrays.nbr};
      break;
    }
  }
  return target;
}

// The element shape of an HO keyword, -1 for other codes.
int solutionShape(int code) {
  for (int r = 0; r < LUM_NBR_ELEMENT_KINDS; r++)
    if (lum_KindsByShape()[r]->hoSolution == code) return lum_KindsByShape()[r]->shape;
  return -1;
}

// The keyword's name in the count message.
const char *countLabel(int code) {
  if (code == RmfSolAtBoundaryPolygons) return "RmfSolAtBoundaryPolygons";
  if (code == RmfSolAtPolyhedra) return "RmfSolAtPolyhedra";
  return RmfKeywordTable[code][0];
}

enum class Outcome { Read, Rejected, Failed };

// A keyword whose header is unusable is skipped while the reading goes on and succeeds: the reason goes to
// the status and, so that the loss is seen, to the console.
Outcome reject(LumStatus *status, const char *keyword, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
Outcome reject(LumStatus *status, const char *keyword, const char *format, ...) {
  char text[LUM_STATUS_HALF];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  lum_SetStatus(status, "%s", text);
  lum_Printf("  %%%% WARNING: %s skipped: %s", keyword, text);
  return Outcome::Rejected;
}

// The records of one keyword (see ReadSolutionRecord); `head` receives them when the outcome is Read.
Outcome readRecords(int64_t file, int version, int code, int nbrTyp, int solSiz, const int *types, int count,
                    int degree, int nbrNod, int dim, int iteration, double time, LumStatus *status,
                    LumSolution **head) {
  *head = nullptr;
  if (solSiz < 1) {
    PrintSolutionSizeWarning();
    return Outcome::Rejected;
  }
  if (version < 0) {
    lum_Printf("Warning: the file version is invalid \n");
    return Outcome::Rejected;
  }
  const char *name = RmfKeywordTable[code][0];
  int64_t nodeSize = 0;
  for (int f = 0; f < nbrTyp; f++) nodeSize += lum_FieldTyp2Siz(dim, types[f]);
  if (nbrTyp < 1 || nodeSize * nbrNod != solSiz)
    return reject(status, name, "Invalid size of solution for Type %s : %" PRId64 " and it should be %d \n",
                  name, nodeSize * nbrNod, solSiz);
  if (isHoKeyword(code)) {
    // The node count must be the element's at the solution's degree: the conversion and every later user
    // index the default node tables with it.
    if (degree < 0 || degree > LUM_MAX_DEGREE)
      return reject(status, name,
                    "Invalid degree of solution for Type %s : %d and it should be between 0 and %d \n", name,
                    degree, LUM_MAX_DEGREE);
    int shape = solutionShape(code);
    int expected = shape < 0 ? -1 : lum_ShapeNodeCount(shape, degree);
    if (nbrNod != expected)
      return reject(status, name,
                    "Invalid number of nodes of solution for Type %s : %d and it should be %d \n", name,
                    nbrNod, expected);
  }

  std::vector<LumSolution *> records;
  LumSolution *last = nullptr;
  bool allocated = true;
  for (int f = 0; f < nbrTyp && allocated; f++) {
    LumSolution *record = lum_AddSolution(last);
    if (!record) {
      allocated = false;
      break;
    }
    if (!*head) *head = record;
    last = record;
    records.push_back(record);
    record->ownsValues = 1;
    record->dim = dim;
    record->nbrEnt = count;
    record->fieldTyp = types[f];
    record->iteration = iteration;
    record->degree = degree;
    record->nbrNod = nbrNod;
    record->time = time;
    size_t size = (static_cast<size_t>(count) + 1) * static_cast<size_t>(nbrNod) *
                  static_cast<size_t>(lum_FieldComponents(dim, types[f]));
    if (size) {
      record->values = lum_NewArray<double>(size);
      allocated = record->values != nullptr;
    }
  }
  bool exchange = dim == 3;
  if (!allocated ||
      !ReadSolutionLines(file, code, count, SolutionLineRuns(records.data(), nbrTyp, nbrNod, exchange))) {
    lum_FreeSolutionList(*head);
    *head = nullptr;
    SetKeywordReadError(status, file, code, "solution", status ? status->detail : "");
    return Outcome::Failed;
  }
  return Outcome::Read;
}

// One read of one solution file into one object. The lists it makes are held apart and become the object's
// only when the whole file has been read, so a failure leaves the object as it was.
class SolutionReading {
public:
  SolutionReading(LumObject *object, int64_t file, int version, const std::string &name, LumStatus *status)
      : object_(object), file_(file), version_(version), name_(name), status_(status) {}
  SolutionReading(const SolutionReading &) = delete;
  SolutionReading &operator=(const SolutionReading &) = delete;
  ~SolutionReading() {
    for (Staged &s : staged_) lum_FreeSolutionList(s.head);
  }

  bool run() {
    readTimeAndIteration();
    if (!readKeyword(RmfSolAtVertices, nullptr)) return false;
    for (int r = 0; r < LUM_NBR_ELEMENT_KINDS; r++) {
      const LumKind &row = *lum_KindsByShape()[r];
      if (row.degree == 1 && !readKeyword(row.solAt, nullptr)) return false;
      int nbrNod = 0;
      LumSolution *head = nullptr;
      if (!readKeyword(row.hoSolution, &head, &nbrNod)) return false;
      if (nbrNod && !readPositions(row.nodesPositions, nbrNod, head)) return false;
    }
    if (RmfPolygonTables *tables = object_->polygons) {
      if (tables->NmbBndHdr > 0 && !readKeyword(RmfSolAtBoundaryPolygons, nullptr)) return false;
      if (tables->NmbVolHdr > 0 && !readKeyword(RmfSolAtPolyhedra, nullptr)) return false;
    }
    // A file that gives no field (none there, or every one skipped) is no solution of this mesh.
    for (const Staged &s : staged_)
      if (s.head) return true;
    lum_SetStatus(status_, "Error while reading solution file %s: no solution field read\n", name_.c_str());
    return false;
  }

  // Makes the lists read the object's, releasing what they replace.
  void commit() {
    for (Staged &s : staged_) {
      ReplaceSolutionList(s.list, s.head);
      s.head = nullptr;
    }
    staged_.clear();
    object_->time = time_;
    object_->iteration = iteration_;
  }

private:
  struct Staged {
    LumSolution **list;
    LumSolution *head;
  };

  void stage(LumSolution **list, LumSolution *head) {
    for (Staged &s : staged_)
      if (s.list == list) {
        lum_FreeSolutionList(s.head);
        s.head = head;
        return;
      }
    staged_.push_back({list, head});
  }

  // The file's time and iteration. A value that does not read (a word, nothing, text glued to the number, an
  // iteration beyond 32 bits) is ignored with a warning: the fields are read all the same. The time is asked
  // for as a double: a binary one comes whole at the width its section was written with, whatever width a
  // later FloatingPointPrecision states, and a text one as the number written. Only a text time of version 1
  // is read at the file's real width (floats unless its FloatingPointPrecision says 64).
  void readTimeAndIteration() {
    if (RmfGetKeywordLines(file_, RmfTime) > 0) {
      const bool single = version_ == 1 && RmfIsAsciiFile(file_) && RmfGetFloatPrecision(file_) == 32;
      if (!single) RmfSetFloatPrecision(file_, 64); // the caller's side of the line read
      bool ok = RmfSeekKeyword(file_, RmfTime);
      if (single) {
        float value = 0;
        ok = ok && RmfReadLine(file_, RmfTime, &value);
        if (ok) time_ = value;
      } else {
        double value = 0;
        ok = ok && RmfReadLine(file_, RmfTime, &value);
        if (ok) time_ = value;
      }
      if (!ok) ignored(RmfTime, nullptr);
    }
    if (RmfGetKeywordLines(file_, RmfIterations) > 0) {
      bool ok = RmfSeekKeyword(file_, RmfIterations);
      int64_t value = 0;
      if (version_ >= 4) {
        ok = ok && RmfReadLine(file_, RmfIterations, &value);
      } else {
        int32_t narrow = 0;
        ok = ok && RmfReadLine(file_, RmfIterations, &narrow);
        value = narrow;
      }
      if (ok && value >= INT_MIN && value <= INT_MAX) {
        iteration_ = static_cast<int>(value);
      } else {
        char number[24];
        snprintf(number, sizeof number, "%" PRId64, value);
        ignored(RmfIterations, ok ? number : nullptr);
      }
    }
  }

  // Warns that the value of `code` is ignored, naming the text the file holds there (`text`, or the ASCII
  // text where the value should be).
  void ignored(int code, const char *text) {
    char found[72] = "";
    if (text)
      snprintf(found, sizeof found, "%s", text);
    else
      RmfGetValueText(file_, code, found, sizeof found);
    if (found[0])
      lum_Printf("  %%%% WARNING: %s in solution file %s: the value \"%s\" does not read and is ignored\n",
                 RmfKeywordTable[code][0], name_.c_str(), found);
    else
      lum_Printf("  %%%% WARNING: %s in solution file %s: no value follows it, and it is ignored\n",
                 RmfKeywordTable[code][0], name_.c_str());
  }

  // Reads solution keyword `code` when the file holds lines of it. `head` and `nbrNod` receive the records
  // and the header's node count of an HO keyword (nbrNod stays 0 when the keyword is absent).
  bool readKeyword(int code, LumSolution **head, int *nbrNod = nullptr) {
    if (head) *head = nullptr;
    int nbrTyp = RmfGetNumberOfFieldTypes(file_, code);
    std::vector<int> types(static_cast<size_t>(nbrTyp) + 1, 0);
    int solSiz = 0, degree = 0, nodes = 1;
    int64_t count = RmfGetKeywordInfo(file_, code, &nbrTyp, &solSiz, types.data(), &degree, &nodes);
    if (count <= 0) return true;
    SolutionTarget target = solutionTarget(object_, code);
    if (count != target.entities) {
      lum_SetStatus(status_, "Invalid number of solution  %" PRId64 " should be %" PRId64 " for %s \n", count,
                    target.entities, countLabel(code));
      return false;
    }
    if (!isHoKeyword(code)) {
      degree = 0;
      nodes = 1;
    }
    LumSolution *records = nullptr;
    Outcome outcome =
        readRecords(file_, version_, code, nbrTyp, solSiz, types.data(), static_cast<int>(count), degree,
                    nodes, object_->dim, iteration_, time_, status_, &records);
    if (outcome == Outcome::Failed) return false;
    stage(target.list, records);
    if (head) *head = records;
    if (nbrNod) *nbrNod = nodes;
    return true;
  }

  // The NodesPositions keyword after an HO keyword that the file holds.
  bool readPositions(int code, int nbrNod, LumSolution *head) {
    int64_t count = RmfGetKeywordLines(file_, code);
    if (count <= 0) return true;
    if (count != nbrNod) {
      lum_SetStatus(status_, "Invalid number of solution reference nodes  %" PRId64 " should be %d for %s \n",
                    count, nbrNod, RmfKeywordTable[code][0]);
      return false;
    }
    if (head && head->degree >= 1 && head->degree <= LUM_MAX_DEGREE)
      ConvertHONodesPositions(file_, code, head);
    return true;
  }

  LumObject *object_;
  int64_t file_;
  int version_;
  std::string name_; // the file read, as the messages name it (lum_ShownName)
  LumStatus *status_;
  double time_ = 0.0;
  int iteration_ = 0;
  std::vector<Staged> staged_;
};

// The status of a solution name `name` none of whose files exists.
void setMissing(LumStatus *status, const char *name) {
  lum_SetStatus(status, "Cannot open solution file %s\n",
                lum_ShownName(CutFileNameAt(name, ".mesh") + ".[sol[b]]").c_str());
}

// Field `index` (from 1) of a list of fields; null when the list holds no such field.
LumSolution *fieldOf(LumSolution *list, int index) {
  LumSolution *record = index < 1 ? nullptr : list;
  for (int k = 1; record && k < index; k++) record = record->next;
  return record;
}

int64_t fieldCount(const LumSolution *list) {
  int64_t fields = 0;
  for (; list; list = list->next) fields++;
  return fields;
}

} // namespace

bool lum_SolutionMissing(const char *name, const LumStatus &status) {
  LumStatus missing{};
  setMissing(&missing, name);
  return strcmp(status.message, missing.message) == 0;
}

std::vector<std::string> lum_SolutionFileCandidates(const char *name) {
  const std::string working = CutFileNameAt(name, ".mesh");
  if (FileNameHolds(working, ".sol")) return {working};
  return {working, working + ".solb", working + ".sol"};
}

int64_t OpenSolutionFile(const char *name, int *version, int *dim, std::string *opened, LumStatus *status) {
  bool unreadable = false;
  int64_t file = OpenFirstReadable(lum_SolutionFileCandidates(name), "solution", version, dim, opened,
                                   &unreadable, status);
  if (file && !FileHoldsKeywords(file)) {
    lum_SetStatus(status, "Error while reading solution file %s: it holds no keyword\n",
                  lum_ShownName(*opened).c_str());
    RmfCloseFile(file);
    return 0;
  }
  if (file) {
    WarnOfOpenedFile(file, *opened);
  } else if (!unreadable) {
    setMissing(status, name);
  }
  return file;
}

void PrintSolutionSizeWarning() {
  lum_Printf("Warning: the size of the solution is invalid \n");
  lum_Printf("Please check your solution file \n");
  lum_Printf("In particular, check that your type of each solution is good \n");
  lum_Printf("1 for a scalar, 2 for a vector, 3 for symmetric matrix and 4 for a full matrix \n");
}

void ForEachReferenceString(int64_t file, int version, const std::string &name,
                            const std::function<std::string(int code, int index, const char *text)> &line) {
  const int64_t count = RmfGetKeywordLines(file, RmfReferenceStrings);
  if (count > 0 ? !RmfSeekKeyword(file, RmfReferenceStrings)
                : !RmfSeekEmptySection(file, RmfReferenceStrings))
    return;
  auto warn = [&](const std::string &what) {
    lum_Printf("  %%%% WARNING: ReferenceStrings in solution file %s: %s\n", name.c_str(), what.c_str());
  };
  // Warnings that the file may repeat once per line, the first few one by one, the others counted in one
  // line ("<n> more <what>", in its words for one and for several).
  struct Repeated {
    const std::function<void(const std::string &)> &warn;
    std::string one, several;
    int64_t met = 0;
    void operator()(const std::string &what) {
      if (++met <= REPEATED_SHOWN) warn(what);
    }
    void finish() {
      const int64_t others = met - REPEATED_SHOWN;
      if (others > 0) warn(std::to_string(others) + " more " + (others == 1 ? one : several));
      met = 0;
    }
  };
  const std::function<void(const std::string &)> say = warn;
  Repeated unread{say, "line does not read as a record and is skipped",
                  "lines do not read as records and are skipped"};
  Repeated unused{say, "record names no field that the file holds: its name is not used",
                  "records name no field that the file holds: their names are not used"};
  // The records: a line that begins with a number is one, whether it reads or not (one that does not, an
  // index with text glued to it, is named and skipped); the end of a name cut at a lone CR is named and
  // skipped too, a comment line in silence. The records end at the count, or where a line begins with a word
  // (a keyword outside the table, named below) or the section ends: the records the count tells and the
  // section does not hold are named.
  const int64_t met = WalkReferenceStrings(
      file, version, count,
      [&](int64_t code, int64_t index, const char *text) {
        if (code < INT_MIN || code > INT_MAX || index < INT_MIN || index > INT_MAX) return;
        const std::string why = line(static_cast<int>(code), static_cast<int>(index), text);
        if (!why.empty())
          unused("the record \"" + std::to_string(code) + " " + std::to_string(index) + " " + text + "\" " +
                 why);
      },
      [&](const char *skipped) {
        unread(std::string("the line \"") + skipped + "\" does not read as a record and is skipped");
      });
  unread.finish();
  if (met < count) warn(lum_RecordsThatDoNotRead(met, count));
  unused.finish();
  // Every line that follows the records in an ASCII file (the end of a name cut at a lone CR, a record beyond
  // the count, whether it reads as one or not) is named too, up to the first keyword outside the table, which
  // is named with the others after it, each once with its lines there, as the scan found them (the first
  // ones; the others counted): a solution file names no keyword outside the table otherwise.
  const std::string last = met ? "the last record" : "a count of " + std::to_string(count);
  Repeated afterRecords{say, "line follows " + last + " and is not read",
                        "lines follow " + last + " and are not read"};
  char following[72];
  for (int kind;
       (kind = RmfSkipLineAfterRecords(file, RmfReferenceStrings, following, sizeof following)) != 0;) {
    if (kind == 2) {
      afterRecords.finish();
      int64_t more = 0;
      for (const RmfUnknownKeyword &keyword : RmfKeywordsAfterRecords(file, RmfReferenceStrings, &more))
        warn("the keyword " + keyword.text +
             (keyword.lines < 0 ? " follows " + last + " and is not read"
                                : " and its " + std::to_string(keyword.lines) +
                                      (keyword.lines == 1 ? " line follow " : " lines follow ") + last +
                                      " and are not read"));
      if (more)
        warn(std::to_string(more) + (more == 1 ? " more keyword follows " : " more keywords follow ") + last +
             (more == 1 ? " and is not read" : " and are not read"));
      return;
    }
    afterRecords(std::string("the line \"") + following + "\" follows " + last + " and is not read");
  }
  afterRecords.finish();
}

void SetSolutionName(LumSolution *record, const char *text) {
  snprintf(record->name, sizeof record->name, "%s", text);
}

void ReplaceSolutionList(LumSolution **list, LumSolution *head) {
  if (*list != head) lum_FreeSolutionList(*list);
  *list = head;
}

LumSolution *ReadSolutionRecord(int64_t file, int version, int code, int nbrTyp, int solSiz, const int *types,
                                int count, int degree, int nbrNod, int dim, int iteration, double time,
                                LumStatus *status) {
  if (!file || RmfKeywordKindOf(code) != RmfKindSolution || !types || count < 1) return nullptr;
  LumSolution *head = nullptr;
  readRecords(file, version, code, nbrTyp, solSiz, types, count, degree, nbrNod, dim, iteration, time, status,
              &head);
  return head;
}

int ReadSolutionNames(int64_t file, int version, LumObject *object, const char *name) {
  ForEachReferenceString(file, version, name ? name : "", [&](int code, int index, const char *text) {
    const SolutionTarget target = solutionTarget(object, code);
    if (!target.solution || !target.list) return std::string();
    if (!fieldOf(*target.list, index)) {
      const int64_t fields = fieldCount(*target.list);
      return "names field " + std::to_string(index) + " of " + RmfKeywordTable[code][0] + ", which has " +
             (fields ? std::to_string(fields) + (fields == 1 ? " field" : " fields") : std::string("none")) +
             ": the name is not used";
    }
    SetSolutionName(fieldOf(*target.list, index), text);
    return std::string();
  });
  return 0;
}

int SetSolutionNameByKeyword(LumObject *object, int code, int index, const char *text) {
  bool known = code >= 1 && code < RmfNbrKwd;
  SolutionTarget target;
  if (object && known) target = solutionTarget(object, code);
  const char *name = known ? RmfKeywordTable[code][0] : "unknown";
  if (!target.solution) {
    lum_Printf(" ERROR: Keyword %s (= %d) is not of solution type\n", name, code);
    return LUM_FAILURE;
  }
  if (!target.list) return LUM_FAILURE; // a polygon keyword and no polygon tables
  LumSolution *record = fieldOf(*target.list, index);
  if (!record) {
    lum_Printf(" ERROR: Solution # %d corresponding to keyword %s (= %d) does not exists\n", index, name,
               code);
    return LUM_FAILURE;
  }
  SetSolutionName(record, text ? text : "");
  return LUM_SUCCESS;
}

int lum_OpenSolutionLibRmfio(LumObject *object, const char *name, LumStatus *status) {
  if (lum_CheckFileArguments(object, name, "NULL (Solution Name) parameter on input\n", status) !=
      LUM_SUCCESS)
    return LUM_FAILURE;

  int version = 0, dim = 0;
  std::string opened;
  int64_t file = OpenSolutionFile(name, &version, &dim, &opened, status);
  if (!file) return LUM_FAILURE;
  lum_SetStatusDetail(status, "%s", opened.c_str());
  if (dim != object->dim) {
    lum_SetStatus(status, "Invalid solution dimension %d should be %d \n", dim, object->dim);
    RmfCloseFile(file);
    return LUM_FAILURE;
  }
  // An exception from a container is a failed read: nothing is committed and the file is closed.
  const int read = lum_Guard(status, [&] {
    // The messages name the file as the tools do: quoted when it would not show on one line.
    const std::string shown = lum_ShownName(opened);
    SolutionReading reading(object, file, version, shown, status);
    if (!reading.run()) return LUM_FAILURE;
    reading.commit();
    ReadSolutionNames(file, version, object, shown.c_str());
    return LUM_SUCCESS;
  });
  if (read != LUM_SUCCESS) {
    RmfCloseFile(file);
    return LUM_FAILURE;
  }
  RmfCloseFile(file);
  return LUM_SUCCESS;
}

int lum_OpenSolution(LumObject *object, const char *name, LumStatus *status) {
  return lum_OpenSolutionLibRmfio(object, name, status);
}
