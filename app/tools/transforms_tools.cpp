// Moving the vertices: scaling and translation (-transform), rotation (-rotate) and rotated copies joined
// into one mesh (-duplicate).
#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/editing/editing.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Degrees to radians in full precision, so that quarter turns land on the axes and the copies of a periodic
// sector meet their neighbours exactly.
constexpr double kDegreeToRadian = M_PI / 180.0;

// Axis and centre of -rotate and -duplicate: the axis normalised (the line with the values as typed), the
// centre printed. False (after a message) for a value that is not a number or a zero axis.
bool readAxisAndCentre(const ToolRun &run, double axis[3], double centre[3]) {
  if (!run.reals("-axis", 3, axis) || !run.reals("-cent", 3, centre) || toolAxisIsZero(axis)) return false;
  lum_Printf("  Normalized Axis parameters: %.17g %.17g %.17g \n", axis[0], axis[1], axis[2]);
  lum_UnitAxis(axis, axis);
  lum_Printf("  Center parameters: %.17g %.17g %.17g \n", centre[0], centre[1], centre[2]);
  return true;
}

// True when every vertex coordinate is a finite number.
bool coordinatesFinite(const LumObject *object) {
  const double *crd = object->crdVer;
  for (int64_t k = 3; crd && k < 3 * (static_cast<int64_t>(object->Ver.nbr) + 1); k++)
    if (!std::isfinite(crd[k])) return false;
  return true;
}

// After a step that moved the vertices: false, after a message naming the step (`what`, the option and its
// values as typed), when a coordinate overflowed; nothing is written then.
bool stepKeptCoordinatesFinite(const LumObject *object, const std::string &what) {
  if (coordinatesFinite(object)) return true;
  lum_Printf("  ERROR: %s gives coordinates that are not finite: nothing written \n", what.c_str());
  return false;
}

// The option and its `count` values as typed.
std::string typed(char **argv, int at, int count) {
  std::string text = argv[at - 1];
  for (int k = 0; k < count; k++) text += std::string(" ") + argv[at + k];
  return text;
}

// False (after a message) when the rotation could not be made, or moved a vertex beyond the doubles:
// nothing rotated is written then.
bool rotateByDegrees(const ToolRun &run, LumObject *object, const double axis[3], const double centre[3],
                     double degrees) {
  double radians = degrees * kDegreeToRadian;
  lum_Printf("Angle (degree): %g\n", degrees);
  lum_Printf("Angle (radian): %g\n", radians);
  if (lum_RotateObject(object, axis, centre, radians) != LUM_SUCCESS) {
    lum_Printf("  ERROR: the rotation could not be made \n");
    return false;
  }
  return stepKeptCoordinatesFinite(object, "the rotation about " + typed(run.argv(), run.at("-cent"), 3));
}

const char *const duplicateOptions[] = {"-in", "-sol", "-axis", "-cent", "-angle", "-out", "-ascii"};

bool isDuplicateOption(const char *arg) {
  for (const char *option : duplicateOptions)
    if (strcmp(option, arg) == 0) return true;
  return false;
}

} // namespace

void usageTransform() {
  printToolLines(
      {"  The format is lumoq4 -transform -in xxx.mesh[b] -sca scax scay scaz -tra  cx cy cz (-sol "
       "xxx.sol[b] -out xxx)",
       "  where -in    is required to define the input mesh files",
       "        -sca   is optional to define the scaling ",
       "        -tra   is optional to define the translation ",
       "        -sol   is optional to define the input solution files",
       "        -out   is optional to define the output file",
       "        -ascii is optional to set ascii output (binary by default otherwise)", "  "});
}

int runTransform(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the transform mesh mode ", argc, 3, usageTransform)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-sol", "-out", "-ascii", "-sca", "-tra"});
  run.writesTheMeshesRead();
  if (!run.optionsKnown() || !run.requiredPresent({"-in"}) ||
      !run.valuesPresent({{"-in", 1}, {"-sol", 1}, {"-out", 1}}) || !run.outNamesAFile({".mesh"}))
    return LUM_TOOL_FAILED;
  // Every -sca and -tra, in the order given, checked before anything is read.
  struct Step {
    bool scale;
    double v[3];
    int at; // argv position of the first value
  };
  std::vector<Step> steps;
  for (int i = 1; i < argc; i++) {
    bool scale = strcmp(argv[i], "-sca") == 0;
    if (!scale && strcmp(argv[i], "-tra") != 0) continue;
    if (i + 3 >= argc) {
      lum_Printf("%s", lumMsgArgumentMissing);
      return LUM_TOOL_FAILED;
    }
    Step step{scale, {}, i + 1};
    for (int k = 0; k < 3; k++)
      if (!parseToolReal(argv[i + 1 + k], argv[i], &step.v[k])) return LUM_TOOL_FAILED;
    steps.push_back(step);
  }

  std::string mesh = run.outputMeshName(toolSuffix("-transform"));
  LumObjectPtr object = run.openInputMesh();
  if (!object || !run.outputAllowed(mesh)) return LUM_TOOL_FAILED;
  bool explicitSol = run.has("-sol");
  if (run.readSolution(object.get(), explicitSol ? run.value("-sol") : run.value("-in"), explicitSol) < 0)
    return LUM_TOOL_FAILED;
  for (const Step &step : steps) {
    if (step.scale)
      lum_ScaleMesh(object.get(), step.v[0], step.v[1], step.v[2]);
    else
      lum_TranslateMesh(object.get(), step.v[0], step.v[1], step.v[2]);
    if (!stepKeptCoordinatesFinite(object.get(), typed(argv, step.at, 3))) return LUM_TOOL_FAILED;
  }
  if (!run.writeMesh(object.get(), mesh)) return LUM_TOOL_FAILED;
  return run.finish("  Thank you for using the transform mesh mode of Lumoq 4");
}

void usageRotate() {
  printToolLines(
      {"  The format is lumoq4 -rotate -in xxx.mesh[b] -axis a b c -cent cx cy cz -angle a (-out xxx)",
       "  where -in    is required to define the input mesh files",
       "        -axis  is required to define the axis ", "        -cent  is required to define the center ",
       "        -angle is required to define the angle ",
       "        -out   is optional to define the output file",
       "        -ascii is optional to set ascii output (binary by default otherwise)", "  "});
}

int runRotate(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the rotation mode ", argc, 3, usageRotate)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-axis", "-cent", "-angle", "-out", "-ascii"});
  run.writesTheMeshesRead();
  if (!run.optionsKnown() || !run.requiredPresent({"-in", "-axis", "-cent", "-angle"}) ||
      !run.valuesPresent({{"-in", 1}, {"-out", 1}, {"-angle", 1}, {"-axis", 3}, {"-cent", 3}}) ||
      !run.outNamesAFile({".mesh"}))
    return LUM_TOOL_FAILED;
  double axis[3], centre[3], degrees = 0;
  if (!run.reals("-angle", 1, &degrees) || !readAxisAndCentre(run, axis, centre)) return LUM_TOOL_FAILED;
  std::string mesh = run.outputMeshName(toolSuffix("-rotate"));
  LumObjectPtr object = run.openInputMesh();
  if (!object || !run.outputAllowed(mesh)) return LUM_TOOL_FAILED;
  if (!rotateByDegrees(run, object.get(), axis, centre, degrees) || !run.writeMesh(object.get(), mesh))
    return LUM_TOOL_FAILED;
  return run.finish("  Thank you for using the rotation mode of Lumoq 4");
}

void usageDuplicate() {
  printToolLines(
      {"  The format is lumoq4 -duplicate -in xxx.mesh[b] -axis a b c -cent cx cy cz -angle a (-sol "
       "xxx.sol[b] -out xxx)",
       "  where -in    is required to define the input mesh files",
       "        -axis  is required to define the axis ", "        -cent  is required to define the center ",
       "        -angle is required to define the angle ",
       "        -sol   is optional to define the input solution files",
       "        -out   is optional to define the output file",
       "        -ascii is optional to set ascii output (binary by default otherwise)", "  "});
}

int runDuplicate(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the duplication of meshes ", argc, 3, usageDuplicate)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-sol", "-axis", "-cent", "-angle", "-out", "-ascii"});
  run.writesTheMeshesRead();
  if (!run.optionsKnown() || !run.requiredPresent({"-in", "-axis", "-cent", "-angle"}) ||
      !run.valuesPresent({{"-in", 1}, {"-out", 1}}) || !run.outNamesAFile({".mesh"}))
    return LUM_TOOL_FAILED;
  // The angles run up to the next option name of the tool; each must be a number (negative ones included).
  std::vector<double> angles;
  for (int i = run.at("-angle"); i < argc && !isDuplicateOption(argv[i]); i++) {
    double degrees = 0;
    if (!parseToolReal(argv[i], "-angle", &degrees)) return LUM_TOOL_FAILED;
    angles.push_back(degrees);
  }
  lum_Printf("NbrAngles %d \n", static_cast<int>(angles.size()));
  if (!run.valuesPresent({{"-sol", 1}, {"-angle", 1}, {"-axis", 3}, {"-cent", 3}})) return LUM_TOOL_FAILED;
  double axis[3], centre[3];
  if (!readAxisAndCentre(run, axis, centre)) return LUM_TOOL_FAILED;

  std::string mesh = run.outputMeshName(toolSuffix("-duplicate")), solName = binarySolutionName(mesh);
  bool explicitSol = run.has("-sol");
  std::string solInput = explicitSol ? run.value("-sol") : run.value("-in");
  LumObjectPtr object = run.openInputMesh();
  if (!object) return LUM_TOOL_FAILED;
  int solution = run.readSolution(object.get(), solInput, explicitSol);
  if (solution < 0) return LUM_TOOL_FAILED;
  if (!run.outputsAllowed({mesh, solution ? solName : ""})) return LUM_TOOL_FAILED;
  for (double degrees : angles) {
    LumObjectPtr copy = run.openInputMesh();
    if (!copy || (solution && run.readSolution(copy.get(), solInput, true) < 0)) return LUM_TOOL_FAILED;
    if (!rotateByDegrees(run, copy.get(), axis, centre, degrees)) return LUM_TOOL_FAILED;
    if (lum_AppendObject(object.get(), copy.get(), 0) != LUM_SUCCESS) {
      lum_Printf("  ERROR: not enough memory to append the copy \n");
      return LUM_TOOL_FAILED;
    }
    run.printNotAppended(copy.get(), run.value("-in"));
  }
  return run.writeAndFinish(object.get(), mesh, solution ? solName : "",
                            "  Thank you for using the duplication of meshes of Lumoq 4");
}
