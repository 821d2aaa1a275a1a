// Sections by a plane (-capping) and by a cylinder (-rad): the capping drivers of the mesh library cut the
// volume elements and write the section with its interpolated vertex solutions.
#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/editing/editing.h"

#include <cmath>

namespace {

// Reads mesh and solution, checks that the mesh has volume elements of degree 1 (the drivers cut no other)
// and that neither output overwrites an input, and runs the driver, which stages the section and its
// solution in the run's outputs. A section without vertex (`surface` cuts no element) writes nothing and
// fails.
template <typename Driver>
int runSection(ToolRun &run, const char *suffix, const char *surface, const char *farewell, Driver driver) {
  // An "-out" that names no file stops the run before any mesh is read.
  if (!run.outNamesAFile({".mesh"})) return LUM_TOOL_FAILED;
  std::string mesh = run.outputMeshName(suffix);
  LumObjectPtr object = run.openInputMesh();
  if (!object) return LUM_TOOL_FAILED;
  // Without "-sol" the solution is looked for under the mesh name, and its absence is not an
  // error. A "-sol" given on the command line must be found and read, or the result is -1.
  bool explicitSol = run.has("-sol");
  if (run.readSolution(object.get(), explicitSol ? run.value("-sol") : run.value("-in"), explicitSol) < 0)
    return LUM_TOOL_FAILED;
  // The refusal text is printed when the mesh holds none of the four volume kinds of degree 1.
  if (!ToolRun::meshHasKinds(object.get(), {LUM_TYP_TET, LUM_TYP_PYR, LUM_TYP_PRI, LUM_TYP_HEX}))
    return LUM_TOOL_FAILED;
  // Both the section mesh and its binary solution name are checked before the driver runs, so a
  // refused name stops the run before anything is staged.
  if (!run.outputsAllowed({mesh, binarySolutionName(mesh)})) return LUM_TOOL_FAILED;
  // The driver only stages files in run.outputs(); they are committed by finish.
  if (driver(object.get(), mesh.c_str(), &run.outputs()) != LUM_SUCCESS) return LUM_TOOL_FAILED;
  // A successful driver that staged nothing means the surface met no element. Returning here skips
  // finish, so nothing is committed.
  if (run.outputs().size() == 0) {
    lum_Printf("  ERROR: the %s cuts no volume element: nothing written \n", surface);
    return LUM_TOOL_FAILED;
  }
  return run.finish(farewell);
}

} // namespace

// The axis counts as zero when the value lum_UnitAxis returns is 1e-8 or less; the unit vector
// itself is discarded, and a nonzero axis prints nothing.
bool toolAxisIsZero(const double axis[3]) {
  double unit[3];
  if (lum_UnitAxis(axis, unit) > 1e-8) return false;
  lum_Printf("  ERROR: -axis %g %g %g is a zero axis \n", axis[0], axis[1], axis[2]);
  return true;
}

void usageCapping() {
  printToolLines({"  The format is lumoq4 -capping -in xxx.mesh[b] -plane a b c d (-sol xxx.sol[b] -out xxx)",
                  "  where -in        is required to define the input mesh files",
                  "        -plane     is required to define the parameters of the plane: a b c d ",
                  "        -sol       is optional to define the input solution files",
                  "        -out       is optional to define the output file",
                  "        -ascii     is optional to set ascii output (binary by default otherwise)",
                  "        -connected is optional to group the reference of elements as connected components",
                  "  "});
}

int runCapping(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the capping mode ", argc, 3, usageCapping)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-plane", "-sol", "-out", "-ascii", "-connected"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in", "-plane"}) ||
      !run.valuesPresent({{"-in", 1}, {"-sol", 1}, {"-out", 1}, {"-plane", 4}}))
    return LUM_TOOL_FAILED;
  double plane[4];
  if (!run.reals("-plane", 4, plane)) return LUM_TOOL_FAILED;
  // Only a, b and c form the normal; d may be any finite value.
  if (plane[0] == 0 && plane[1] == 0 && plane[2] == 0) {
    lum_Printf("  ERROR: -plane %g %g %g %g has no normal \n", plane[0], plane[1], plane[2], plane[3]);
    return LUM_TOOL_FAILED;
  }
  int connected = run.has("-connected") ? 1 : 0;
  return runSection(run, toolSuffix("-capping"), "plane", "  Thank you for using the capping mode of Lumoq 4",
                    [&](LumObject *object, const char *name, LumOutputGroup *outputs) {
                      return lum_CappingByPlaneAndWrite(object, name, plane, connected, outputs);
                    });
}

void usageRadialDistance() {
  printToolLines({"  The format is lumoq4 -rad -in xxx.mesh[b] -axis a b c -cent cx cy cz -dist d (-sol "
                  "xxx.sol[b] -out xxx)",
                  "  where -in    is required to define the input mesh files",
                  "        -axis  is required to define the axis ",
                  "        -cent  is required to define the center ",
                  "        -dist  is required to define the distance to the axis ",
                  "        -sol   is optional to define the input solution files",
                  "        -out   is optional to define the output file",
                  "        -ascii is optional to set ascii output (binary by default otherwise)", "  "});
}

int runRadialDistance(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the radial distance mode ", argc, 3, usageRadialDistance))
    return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-dist", "-axis", "-cent", "-sol", "-out", "-ascii"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in", "-axis", "-cent", "-dist"}) ||
      !run.valuesPresent({{"-in", 1}, {"-sol", 1}, {"-out", 1}, {"-dist", 1}, {"-axis", 3}, {"-cent", 3}}))
    return LUM_TOOL_FAILED;
  // All three values are required, so the zero given to radius is always replaced by the parsed
  // value.
  double axis[3], centre[3], radius = 0;
  if (!run.reals("-axis", 3, axis) || !run.reals("-cent", 3, centre) || !run.reals("-dist", 1, &radius))
    return LUM_TOOL_FAILED;
  if (toolAxisIsZero(axis)) return LUM_TOOL_FAILED;
  // A radius of 0 is accepted; the refusal quotes "-dist" as typed.
  if (radius < 0) {
    lum_Printf("  ERROR: -dist %s is negative: the distance to the axis is 0 or more \n", run.value("-dist"));
    return LUM_TOOL_FAILED;
  }
  return runSection(run, toolSuffix("-rad"), "cylinder",
                    "  Thank you for using the radial distance mode of Lumoq 4",
                    [&](LumObject *object, const char *name, LumOutputGroup *outputs) {
                      // The axis goes to the driver as typed, not as the unit vector
                      // toolAxisIsZero computed.
                      return lum_CappingByRadialDistanceAndWrite(object, name, axis, centre, radius, outputs);
                    });
}
