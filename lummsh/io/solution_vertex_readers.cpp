// The two vertex-field readers of the command-line modes: two files joined, and selected fields of one file.
// Unlike lum_OpenSolution they take the file's dimension and keep the values in file order (3-D metrics
// included), and they name fields by the order of the ReferenceStrings lines.
#include "lummsh/io/file_names.h"
#include "lummsh/io/solution_lines.h"
#include "lummsh/io/solution_reader.h"
#include "lummsh/io/solution_reading.h"
#include "lummsh/rmf/rmf.h"

#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The SolAtVertices keyword of an open file.
struct VertexKeyword {
  int64_t file = 0;
  std::string name; // the file opened, as the messages name it (lum_ShownName)
  int version = 0, dim = 0;
  int nbrTyp = 0, solSiz = 0;
  int count = 0;
  std::vector<int> types;
};

// Reads the header of the file's SolAtVertices and checks it: false after the warning or the status.
bool examineVertexKeyword(VertexKeyword *keyword, LumStatus *status) {
  int nbrTyp = RmfGetNumberOfFieldTypes(keyword->file, RmfSolAtVertices);
  keyword->types.assign(static_cast<size_t>(nbrTyp) + 1, 0);
  int64_t count = RmfGetKeywordInfo(keyword->file, RmfSolAtVertices, &keyword->nbrTyp, &keyword->solSiz,
                                    keyword->types.data());
  if (count <= 0 || keyword->solSiz < 1) {
    PrintSolutionSizeWarning();
    lum_SetStatus(status, "No solution at vertices in solution file\n");
    return false;
  }
  if (keyword->version < 0) {
    lum_Printf("Warning: the file version is invalid \n");
    return false;
  }
  int64_t size = 0;
  for (int f = 0; f < keyword->nbrTyp; f++) size += lum_FieldTyp2Siz(keyword->dim, keyword->types[f]);
  if (size != keyword->solSiz) {
    lum_SetStatus(status, "Invalid size of solution : %" PRId64 " and it should be %d \n", size,
                  keyword->solSiz);
    return false;
  }
  if (count >= INT_MAX) {
    lum_SetStatus(status, "Invalid number of solution  %" PRId64 " should be %d for SolAtVertices \n", count,
                  INT_MAX - 1);
    return false;
  }
  keyword->count = static_cast<int>(count);
  return true;
}

// Appends a vertex record of `type` with room for `count` entities to the list head..last: false when
// memory runs out.
bool addVertexRecord(LumSolution **head, LumSolution **last, int dim, int type, int count) {
  LumSolution *record = lum_AddSolution(*last);
  if (!record) return false;
  if (!*head) *head = record;
  *last = record;
  record->ownsValues = 1;
  record->dim = dim;
  record->nbrEnt = count;
  record->fieldTyp = type;
  record->nbrNod = 1;
  size_t size = (static_cast<size_t>(count) + 1) * static_cast<size_t>(lum_FieldComponents(dim, type));
  if (size) record->values = lum_NewArray<double>(size);
  return !size || record->values;
}

// Closes the files it holds when it goes.
struct OpenFiles {
  std::vector<int64_t> handles;
  ~OpenFiles() {
    for (int64_t handle : handles) RmfCloseFile(handle);
  }
};

bool openVertexFile(const char *name, VertexKeyword *keyword, OpenFiles *files, LumStatus *status) {
  std::string opened;
  keyword->file = OpenSolutionFile(name, &keyword->version, &keyword->dim, &opened, status);
  if (!keyword->file) return false;
  keyword->name = lum_ShownName(opened);
  files->handles.push_back(keyword->file);
  lum_SetStatusDetail(status, "%s", opened.c_str());
  return true;
}

void readError(LumStatus *status, int64_t file) {
  SetKeywordReadError(status, file, RmfSolAtVertices, "solution", status->detail);
}

} // namespace

int lum_OpenSolutionFromTwoFiles(LumObject *object, const char *name1, const char *name2, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!name1 || !name2) {
    lum_SetStatus(status, "NULL (Solution Name) parameter on input\n");
    return LUM_FAILURE;
  }
  if (!status) return lum_ReportNullStatus();
  OpenFiles files;
  VertexKeyword keywords[2];
  if (!openVertexFile(name1, &keywords[0], &files, status) ||
      !openVertexFile(name2, &keywords[1], &files, status))
    return LUM_FAILURE;
  if (keywords[0].dim != keywords[1].dim) {
    lum_Printf("invalid dimensions %d != %d \n", keywords[0].dim, keywords[1].dim);
    return LUM_FAILURE;
  }
  for (VertexKeyword &keyword : keywords)
    if (!examineVertexKeyword(&keyword, status)) return LUM_FAILURE;
  // One vertex list: both files must hold one line per vertex.
  int vertices = object->Ver.nbr > 0 ? object->Ver.nbr : keywords[0].count;
  for (const VertexKeyword &keyword : keywords)
    if (keyword.count != vertices) {
      lum_SetStatus(status, "Invalid number of solution  %d should be %d for SolAtVertices \n", keyword.count,
                    vertices);
      return LUM_FAILURE;
    }

  LumSolution *head = nullptr, *last = nullptr;
  for (VertexKeyword &keyword : keywords) {
    std::vector<LumSolution *> records;
    for (int f = 0; f < keyword.nbrTyp; f++) {
      if (!addVertexRecord(&head, &last, keyword.dim, keyword.types[static_cast<size_t>(f)], keyword.count)) {
        lum_FreeSolutionList(head);
        lum_SetStatus(status, "Allocation failed for the solution at vertices\n");
        return LUM_FAILURE;
      }
      records.push_back(last);
    }
    if (!ReadSolutionLines(keyword.file, RmfSolAtVertices, keyword.count,
                           SolutionLineRuns(records.data(), keyword.nbrTyp, 1, false))) {
      lum_FreeSolutionList(head);
      readError(status, keyword.file);
      return LUM_FAILURE;
    }
  }
  ReplaceSolutionList(&object->Ver.sol, head);
  object->dim = keywords[0].dim;
  LumSolution *named = head;
  for (const VertexKeyword &keyword : keywords)
    ForEachReferenceString(keyword.file, keyword.version, keyword.name, [&](int code, int, const char *text) {
      if (code != RmfSolAtVertices || !named) return std::string();
      SetSolutionName(named, text);
      named = named->next;
      return std::string();
    });
  return LUM_SUCCESS;
}

int lum_OpenSolutionFields(LumObject *object, const char *name, int n, const int *fields, LumStatus *status) {
  if (lum_CheckFileArguments(object, name, "NULL (Solution Name) parameter on input\n", status) !=
      LUM_SUCCESS)
    return LUM_FAILURE;
  if (n < 1 || !fields) {
    lum_Printf("  ERROR: wrong number of values \n");
    return LUM_FAILURE;
  }
  OpenFiles files;
  VertexKeyword keyword;
  if (!openVertexFile(name, &keyword, &files, status) || !examineVertexKeyword(&keyword, status))
    return LUM_FAILURE;

  // Where each field starts in a line.
  std::vector<int> offsets(static_cast<size_t>(keyword.nbrTyp) + 1, 0);
  for (int f = 0; f < keyword.nbrTyp; f++)
    offsets[static_cast<size_t>(f) + 1] =
        offsets[static_cast<size_t>(f)] +
        lum_FieldComponents(keyword.dim, keyword.types[static_cast<size_t>(f)]);
  std::vector<int> kept; // 0-based field of each record
  for (int i = 0; i < n; i++) {
    if (fields[i] < 1 || fields[i] > keyword.nbrTyp) {
      lum_Printf("  ERROR: field %d > number of fields %d, value skipped \n", fields[i], keyword.nbrTyp);
      continue;
    }
    kept.push_back(fields[i] - 1);
  }

  LumSolution *head = nullptr, *last = nullptr;
  if (!kept.empty()) {
    // The whole keyword is read once; each record takes its field, a field asked for twice twice.
    size_t lineSize = static_cast<size_t>(keyword.solSiz);
    double *lines = lum_NewRawArray<double>(static_cast<size_t>(keyword.count) * lineSize);
    bool ok = lines && ReadSolutionLines(keyword.file, RmfSolAtVertices, keyword.count,
                                         SolutionArrayRuns(lines, keyword.solSiz));
    for (size_t r = 0; ok && r < kept.size(); r++) {
      int f = kept[r];
      int type = keyword.types[static_cast<size_t>(f)];
      int k = lum_FieldComponents(keyword.dim, type);
      ok = addVertexRecord(&head, &last, keyword.dim, type, keyword.count);
      LumSolution *record = last;
      for (int e = 1; ok && e <= keyword.count; e++)
        for (int c = 0; c < k; c++)
          record->values[static_cast<size_t>(e) * k + c] =
              lines[static_cast<size_t>(e - 1) * lineSize +
                    static_cast<size_t>(offsets[static_cast<size_t>(f)] + c)];
    }
    free(lines);
    if (!ok) {
      lum_FreeSolutionList(head);
      readError(status, keyword.file);
      return LUM_FAILURE;
    }
  }
  ReplaceSolutionList(&object->Ver.sol, head);
  object->dim = keyword.dim;
  // Line f of ReferenceStrings names the record made for field f, when the line is a vertex name.
  std::vector<std::string> names;
  std::vector<bool> vertexName;
  ForEachReferenceString(keyword.file, keyword.version, keyword.name, [&](int code, int, const char *text) {
    names.emplace_back(text);
    vertexName.push_back(code == RmfSolAtVertices);
    return std::string();
  });
  LumSolution *record = head;
  for (size_t r = 0; r < kept.size() && record; r++, record = record->next) {
    size_t line = static_cast<size_t>(kept[r]);
    if (line < names.size() && vertexName[line]) SetSolutionName(record, names[line].c_str());
  }
  return LUM_SUCCESS;
}
