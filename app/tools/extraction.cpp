// Plane extraction (-extr): sections of surface triangles by the planes of a parameter file.
#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"
#include "app/tools/tools_two.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The next blank-separated word; false at the end of the file, and also for a last word with nothing after
// it (such a word does not count).
bool readWord(FILE *file, std::string &word) {
  bool atEnd = false;
  return readToolWord(file, word, &atEnd) && !atEnd;
}

// The next word as a real rounded to single precision: 1, or 0 after the MISSING or READING message.
int readDoubleValue(const char *keyword, FILE *file, double *value) {
  std::string word;
  bool counted = readWord(file, word);
  if (!counted && word.empty()) {
    lum_Printf("## ERROR: Lumoq: %s: MISSING DOUBLE VALUE \n", keyword);
    return 0;
  }
  char *end = nullptr;
  errno = 0;
  const double v = strtod(word.c_str(), &end);
  if (end == word.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
    lum_Printf("## ERROR: Lumoq: %s: ERROR WHILE READING DOUBLE VALUE (%s)\n", keyword, word.c_str());
    return 0;
  }
  *value = static_cast<double>(static_cast<float>(v));
  return 1;
}

// What the parameter file declares: the planes with their coefficients (complete when all four reals were
// read) and the reference list of each plane.
struct ExtrParameters {
  int nbrPlanes = 0, nbrLists = 0;
  std::vector<std::array<double, 4>> coefs;
  std::vector<char> complete;
  std::vector<std::vector<int>> refs;
  double factor = 1;
};

// Reads the keywords up to the end of the file, or up to a count that cannot be read.
void readPlanes(FILE *file, ExtrParameters &p) {
  std::string word;
  while (readWord(file, word)) {
    for (char &c : word) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (word[0] == '#') continue;
    if (word == "cutplaneequation") {
      int n = 0;
      p.coefs.clear(), p.complete.clear();
      if (!readIntegerValue("cutplaneequation", file, &n) || n < 0) {
        p.nbrPlanes = 0;
        return;
      }
      p.nbrPlanes = n;
      for (int j = 0; j < n; j++) {
        std::array<double, 4> coef = {0, 0, 0, 0};
        int k = 0;
        while (k < 4 && readDoubleValue("cutplaneequation", file, &coef[k])) k++;
        p.coefs.push_back(coef);
        p.complete.push_back(k == 4);
        if (k < 4) {
          lum_Printf("Warning: missing value for keyword cutplaneequation\n");
          break;
        }
      }
    } else if (word == "reference") {
      int n = 0;
      p.refs.clear();
      if (!readIntegerValue("reference", file, &n) || n < 0) {
        p.nbrLists = 0;
        return;
      }
      p.nbrLists = n;
      bool ok = true;
      for (int j = 0; ok && j < n; j++) {
        int m = 0;
        p.refs.emplace_back();
        ok = readIntegerValue("reference", file, &m) && m >= 0;
        for (int k = 0; ok && k < m; k++) {
          int ref = 0;
          ok = readIntegerValue("reference", file, &ref);
          if (ok) p.refs.back().push_back(ref);
        }
        if (!ok) lum_Printf("Warning: missing value for keyword reference\n");
      }
    } else if (word == "frominch") {
      lum_Printf("  Values for cut plane are given in inches \n");
      p.factor = 0.0254;
    }
  }
}

} // namespace

int extrFromParameterFile(LumObject *object, const char *parameterFile, const char *outBase,
                          LumOutputGroup *outputs) {
  LumTextFile file(parameterFile ? lum_OpenTextFile(parameterFile) : nullptr);
  if (!file) {
    lum_Printf("\n  Please provide a parameters file with -dat \n \n");
    return LUM_FILE_ERROR;
  }
  lum_Printf("  %% %s OPENED\n", parameterFile);
  ExtrParameters p;
  readPlanes(file.get(), p);
  if (p.nbrLists != p.nbrPlanes) {
    lum_Printf("ERROR: the number of cut plane is different in the definition in the references \n");
    return LUM_FILE_ERROR;
  }
  for (auto &coef : p.coefs) coef[3] *= p.factor;
  lum_Printf(" Parameters read: \n");
  lum_Printf("  %d cut plane equations \n", p.nbrPlanes);
  std::vector<LumCutPlane> planes;
  int complete = 0;
  for (size_t j = 0; j < p.coefs.size(); j++) {
    const auto &c = p.coefs[j];
    const std::vector<int> *refs = j < p.refs.size() ? &p.refs[j] : nullptr;
    lum_Printf("  Eq %d: %g %g %g %g \n", static_cast<int>(j), c[0], c[1], c[2], c[3]);
    lum_Printf("  Number of references for this plane: %d \n", refs ? static_cast<int>(refs->size()) : 0);
    LumCutPlane plane = {{c[0], c[1], c[2], c[3]}, 0, nullptr};
    if (!p.complete[j])
      lum_Printf("  Plane %d is skipped: its coefficients are not all read \n", static_cast<int>(j));
    else if (refs)
      plane.nbrRefs = static_cast<int>(refs->size()), plane.refs = refs->data();
    complete += p.complete[j] ? 1 : 0;
    planes.push_back(plane);
  }
  if (static_cast<int>(planes.size()) < p.nbrPlanes)
    lum_Printf("  %d planes are skipped: their coefficients are missing \n",
               p.nbrPlanes - static_cast<int>(planes.size()));
  // A file of no keyword, or whose planes all failed to read, gives nothing to cut with.
  if (complete == 0) {
    lum_Printf("  ERROR: no cut plane could be read from %s: nothing written \n", parameterFile);
    return LUM_FILE_ERROR;
  }
  file.reset();
  return lum_ExtractPlaneSections(object, static_cast<int>(planes.size()), planes.data(), outBase, outputs);
}

void usageExtr() {
  printToolLines(
      {"  The format is lumoq4 -extr -in xxx.mesh[b] -dat xxx.dat (-sol xxx.sol[b] -out xxx)",
       "  where -in  is required to define the input mesh files",
       "        -dat is required to define the parameters files",
       "        -sol is optional to define the input solution files",
       "        -out is optional to define the output file", "  ",
       "  The parameters file xxx.dat holds words separated by blanks or line ends (keywords in any "
       "case, # starts a skipped word):",
       "    CutPlaneEquation n  then a b c d for each of the n planes a x + b y + c z + d = 0",
       "    Reference n  then for each plane m and its m surface references (the triangles cut)",
       "    FromInch  (optional) the d values are given in inches",
       "  Example: CutPlaneEquation 1 0 0 1 -0.5 Reference 1 1 7  (end the file with a line end)",
       "  Each plane j gives xxx_j.dat (sol_j.dat without -out) with the points and values of its "
       "section, and all sections go to edges.mesh",
       "  "});
}

int runExtr(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the surface extraction mode ", argc, 3, usageExtr)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-sol", "-out", "-dat"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in", "-dat"}) ||
      !run.valuesPresent({{"-in", 1}, {"-sol", 1}, {"-out", 1}, {"-dat", 1}}) || !run.outNamesAFile({}))
    return LUM_TOOL_FAILED;
  const std::string mesh = run.value("-in");
  const std::string base = run.has("-out") ? run.value("-out") : "sol";
  LumObjectPtr object = run.openInputMesh();
  if (!object) return LUM_TOOL_FAILED;
  if (run.readSolution(object.get(), run.has("-sol") ? run.value("-sol") : mesh, run.has("-sol")) < 0)
    return LUM_TOOL_FAILED;
  // The sections are made of triangles of degree 1 only.
  if (!ToolRun::meshHasKinds(object.get(), {LUM_TYP_TRI})) return LUM_TOOL_FAILED;
  // Every table and the edge mesh are checked against the files read as they are written (the tables are
  // known once the planes are read), and appear together.
  run.addInput(run.value("-dat"));
  if (!run.outputsAllowed({"edges.mesh"})) return LUM_TOOL_FAILED;
  if (extrFromParameterFile(object.get(), run.value("-dat"), base.c_str(), &run.outputs()) != 0)
    return LUM_TOOL_FAILED;
  return run.finish("  Thank you for using the surface extraction mode of Lumoq 4");
}
