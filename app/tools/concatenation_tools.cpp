// Whole files joined or sorted out: meshes with their solutions (-concatenate), the vertex fields of two
// solution files (-concatenatesol), chosen fields of one solution file (-extractfields).
#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/io/mesh_io.h"
#include "lummsh/rmf/rmf.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The number of vertex fields of a solution file (tried as named, then with ".solb" and ".sol"), so that an
// index range stops at the last field; -1 when no such file opens (the read then says why).
int vertexFieldsInFile(const std::string &name) {
  for (const char *extension : {"", ".solb", ".sol"}) {
    int version = 0, dim = 0;
    int64_t file = RmfOpenForReading((name + extension).c_str(), &version, &dim, nullptr);
    if (!file) continue;
    int count = RmfGetNumberOfFieldTypes(file, RmfSolAtVertices);
    RmfCloseFile(file);
    return count;
  }
  return -1;
}

// True when both objects hold vertex fields of the same kinds in the same order.
bool sameVertexFields(const LumObject *a, const LumObject *b) {
  const LumSolution *x = a->Ver.sol, *y = b->Ver.sol;
  for (; x && y; x = x->next, y = y->next)
    if (x->fieldTyp != y->fieldTyp) return false;
  return !x && !y;
}

// The two vertex-field readers keep 3-D metrics in file order (m11 m12 m22 m13 m23 m33), while the writer
// takes them in the object's order (m11 m12 m13 m22 m23 m33): bring them to the object's order, so that
// the file written holds the components the file read held.
void metricsToObjectOrder(LumObject *object) {
  if (object->dim != 3) return;
  for (LumSolution *field = object->Ver.sol; field; field = field->next)
    if (field->fieldTyp == LUM_METRIC && field->values)
      for (int e = 1; e <= field->nbrEnt; e++) std::swap(field->values[6 * e + 2], field->values[6 * e + 3]);
}

} // namespace

void usageConcatenate() {
  printToolLines(
      {"  The format is lumoq4 -concatenate -in file1.mesh[b] file2.mesh[b] ... filen.mesh[b]  (-out xxx "
       "-ascii)",
       "  where -in    is required to define the input mesh files",
       "        -out   is optional to define the output mesh file",
       "        -ascii is optional to set ascii output (binary by default otherwise)", "  "});
}

int runConcatenate(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the concatenation of meshes ", argc, 3, usageConcatenate))
    return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-out", "-ascii"});
  run.writesTheMeshesRead();
  if (!run.optionsKnown() || !run.requiredPresent({"-in"}) || !run.valuesPresent({{"-in", 2}, {"-out", 1}}) ||
      !run.outNamesAFile({".mesh"}))
    return LUM_TOOL_FAILED;
  int first = run.at("-in"), last = first;
  while (last < argc && argv[last][0] != '-') last++;
  if (last == first) {
    lum_Printf("%s", lumMsgArgumentMissing);
    return LUM_TOOL_FAILED;
  }

  std::string mesh = run.outputMeshName(toolSuffix("-concatenate")), solName = binarySolutionName(mesh);
  LumObjectPtr object = run.openInputMesh();
  if (!object) return LUM_TOOL_FAILED;
  int solution = run.readSolution(object.get(), argv[first], false);
  if (solution < 0) return LUM_TOOL_FAILED;
  for (int i = first + 1; i < last; i++) {
    LumObjectPtr next = run.newObject();
    if (!next || !run.readMesh(next.get(), argv[i])) return LUM_TOOL_FAILED;
    // A mesh of another dimension would lose its z or its vector components in the joined one.
    if (next->dim != object->dim) {
      lum_Printf("  ERROR: %s is of dimension %d, %s of dimension %d \n", argv[i], next->dim, argv[first],
                 object->dim);
      return LUM_TOOL_FAILED;
    }
    int nextSolution = run.readSolution(next.get(), argv[i], false);
    if (nextSolution < 0) return LUM_TOOL_FAILED;
    // A solution is written only when every file brings fields of the same kinds as the first one.
    if (solution && (!nextSolution || !sameVertexFields(object.get(), next.get()))) {
      lum_Printf("  %%%% Warning: the fields of %s do not match those of %s: no solution written \n", argv[i],
                 argv[first]);
      solution = 0;
    }
    if (lum_AppendObject(object.get(), next.get(), 0) != LUM_SUCCESS) {
      lum_Printf("  ERROR: not enough memory to append %s \n", argv[i]);
      return LUM_TOOL_FAILED;
    }
    run.printNotAppended(next.get(), argv[i]);
  }
  if (!run.outputsAllowed({mesh, solution ? solName : ""})) return LUM_TOOL_FAILED;
  return run.writeAndFinish(object.get(), mesh, solution ? solName : "",
                            "  Thank you for using the concatenation of meshes of Lumoq 4");
}

void usageConcatenateSol() {
  printToolLines({"  The format is lumoq4 -concatenatesol -in file1.sol[b] file2.sol[b]  (-out xxx -ascii)",
                  "  where -in    is required to define the input solutions files",
                  "        -out   is optional to define the output solution file",
                  "        -ascii is optional to set ascii output (binary by default otherwise)", "  "});
}

int runConcatenateSol(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the concatenation of solutions ", argc, 3, usageConcatenateSol))
    return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-out", "-ascii"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in"}) || !run.valuesPresent({{"-in", 2}, {"-out", 1}}) ||
      !run.outNamesAFile({".mesh", ".sol"}))
    return LUM_TOOL_FAILED;
  const char *file1 = run.value("-in", 0), *file2 = run.value("-in", 1);
  // Two files follow "-in": an option of the tool in their place means one is missing.
  for (const char *file : {file1, file2})
    if (!strcmp(file, "-in") || !strcmp(file, "-out") || !strcmp(file, "-ascii")) {
      lum_Printf("%s", lumMsgArgumentMissing);
      return LUM_TOOL_FAILED;
    }
  std::string base = run.has("-out") ? cutFileNameAt(run.value("-out"), ".mesh")
                                     : cutFileNameAt(file1, ".sol") + toolSuffix("-concatenatesol");
  std::string output = binarySolutionName(base + ".meshb");
  LumObjectPtr object = run.newObject();
  if (!object) return LUM_TOOL_FAILED;
  run.addInputCandidates(file1);
  run.addInputCandidates(file2);
  if (!run.outputAllowed(output)) return LUM_TOOL_FAILED;
  int code = lum_OpenSolutionFromTwoFiles(object.get(), file1, file2, run.status());
  if (code != LUM_SUCCESS) {
    lum_Printf("  lum_OpenSolutionFromTwoFiles failed error %3d : %s\n", code, run.status()->message);
    return LUM_TOOL_FAILED;
  }
  metricsToObjectOrder(object.get());
  return run.writeAndFinish(object.get(), "", output,
                            "  Thank you for using the concatenation of solutions of Lumoq 4");
}

void usageExtractFields() {
  printToolLines({"  The format is lumoq4 -extractfields -in file1.sol[b] -idx vals (-out xxx -ascii)",
                  "  where -in    is required to define the input mesh files",
                  "        -idx   is required to define the indices of fields (starting from 1) ",
                  "        -out   is optional to define the output solution file",
                  "        -ascii is optional to set ascii output (binary by default otherwise)", "  ",
                  "  Example of list: -idx 1,2-4,8 (without any space) to consider 1, 2 to 4 and 8",
                  "  Example of list: -idx '3 6 8 9 10' ", "  "});
}

int runExtractFields(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the extraction of solutions fields ", argc, 3, usageExtractFields))
    return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-idx", "-out", "-ascii"});
  ToolRanges ranges;
  int code = LUM_TOOL_OK;
  if (!run.indexList(&ranges, &code)) return code;
  if (!run.outNamesAFile({".sol"})) return LUM_TOOL_FAILED;
  const char *input = run.value("-in");
  const int nbrFields = vertexFieldsInFile(input);
  std::vector<int> fields = expandToolRanges(ranges, std::max(nbrFields, 0), "-idx");
  printGivenValues(fields);
  // Without one index of a field of the file there is nothing to write: a solution without fields cannot be
  // read back. (A file that cannot be read is reported by its reader below.)
  if (nbrFields >= 0 &&
      std::none_of(fields.begin(), fields.end(), [&](int f) { return f >= 1 && f <= nbrFields; })) {
    lum_Printf("  ERROR: -idx: no field to extract, the file has %d fields; out of range:", nbrFields);
    for (int f : fields) lum_Printf(" %d", f);
    lum_Printf(" \n");
    return LUM_TOOL_FAILED;
  }

  LumObjectPtr object = run.newObject();
  if (!object) return LUM_TOOL_FAILED;
  std::string output = (run.has("-out") ? cutFileNameAt(run.value("-out"), ".sol")
                                        : cutFileNameAt(input, ".sol") + toolSuffix("-extractfields")) +
                       (run.has("-ascii") ? ".sol" : ".solb");
  run.addInputCandidates(input);
  if (!run.outputAllowed(output)) return LUM_TOOL_FAILED;
  code = lum_OpenSolutionFields(object.get(), input, static_cast<int>(fields.size()), fields.data(),
                                run.status());
  if (code != LUM_SUCCESS) {
    lum_Printf("  lum_OpenSolution failed error %3d : %s\n", code, run.status()->message);
    return LUM_TOOL_FAILED;
  }
  metricsToObjectOrder(object.get());
  return run.writeAndFinish(object.get(), "", output,
                            "  Thank you for using the extraction of solutions fields of Lumoq 4");
}
