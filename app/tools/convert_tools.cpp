// The conversion (-convert) and analytic solution (-solana) modes, and the surface completion driver.
#include "app/tools/tool_conventions.h"
#include "app/tools/tools_two.h"

#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/topology/topology.h"

#include <cstring>
#include <ctime>

int launchSurfaceReconstruction(LumObject *object, const char *meshName, const char *solName,
                                LumOutputGroup *outputs) {
  lum_Printf("  Launching Surface Reconstruction Mode. This may take a while\n \n");
  const double start = 1000.0 * static_cast<double>(clock()) / CLOCKS_PER_SEC;
  // The completion writes nothing itself, so that each write is checked here.
  int result = checksurfMesh(object, meshName, solName, 0, 1);
  LumOutputGroup own;
  LumOutputGroup &group = outputs ? *outputs : own;
  LumStatus status{};
  // Writes one file into the group with its two messages; false when it failed.
  auto write = [&](const char *name, const char *what, auto writer) {
    const std::string staged = group.stage(name);
    if (staged.empty()) return false;
    if (writer(staged.c_str()) != LUM_SUCCESS) {
      lum_Printf(" lum_Write%s failed error %3d : %s\n", what, LUM_FAILURE,
                 group.withTargetNames(status.message).c_str());
      return false;
    }
    lum_Printf("  %%%% %s written in %s\n", what, name);
    return true;
  };
  if (result == LUM_SUCCESS && meshName &&
      !write(meshName, "Mesh", [&](const char *file) { return lum_WriteMesh(object, file, &status); }))
    result = LUM_FAILURE;
  if (result == LUM_SUCCESS && meshName && solName && !write(solName, "Solution", [&](const char *file) {
        return lum_WriteSolution(object, file, -1, &status);
      }))
    result = LUM_FAILURE;
  if (result == LUM_SUCCESS && !outputs && !own.commit()) result = LUM_FAILURE;
  const double stop = 1000.0 * static_cast<double>(clock()) / CLOCKS_PER_SEC;
  lum_Printf("  Total time to reconstruct the surface and add it %5.2f s \n",
             static_cast<double>(static_cast<float>(stop - start) / 1000.0f));
  return result;
}

int runConvert(int argc, char **argv, void (*usage)()) {
  lum_Printf("  Launching the convert mode \n");
  if (usage) usage();
  if (!optionsKnown(argc, argv, {"-in", "-ascii", "-checksurf"})) return LUM_TOOL_FAILED;
  bool ascii = false, checkSurf = false;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "-ascii")) {
      lum_Printf("Output will be in ascii format \n");
      ascii = true;
    } else if (!strcmp(argv[i], "-checksurf")) {
      lum_Printf("Surface reconstruction mode will be used \n");
      checkSurf = true;
    }
  }
  // One run for every input: the files of all of them appear together, once each is converted, and no
  // output replaces a file read.
  ToolRun run(argc, argv, nullptr, {});
  int inputs = 0;
  for (int i = 2; i < argc; i++) {
    if (argv[i][0] == '-' || !strstr(argv[i], ".cgns")) continue;
    inputs++;
    lum_Printf("Case of cgns file: %s\n", argv[i]);
    const std::string base = cutFileNameAt(argv[i], ".cgns");
    const std::string meshName = base + (ascii ? ".mesh" : ".meshb");
    const std::string solName = base + (ascii ? ".sol" : ".solb");
    LumObjectPtr object = run.newObject();
    if (!object || !run.readMesh(object.get(), argv[i])) return LUM_TOOL_FAILED;
    // The solution is optional: a file without one converts as a mesh alone.
    const bool solution = run.readSolution(object.get(), argv[i], false) > 0;
    const bool written =
        checkSurf
            ? launchSurfaceReconstruction(object.get(), meshName.c_str(),
                                          solution ? solName.c_str() : nullptr, &run.outputs()) == LUM_SUCCESS
            : run.writeMesh(object.get(), meshName) &&
                  (!solution || run.writeSolution(object.get(), binarySolutionName(meshName)));
    if (!written) return LUM_TOOL_FAILED;
    lum_Printf("\n");
  }
  if (!inputs) {
    lum_Printf("  ERROR: no input named xxx.cgns: nothing converted \n");
    return LUM_TOOL_FAILED;
  }
  return run.finish("  Thank you for using the convert mode of Lumoq 4");
}

int runSolana(int argc, char **argv, void (*usage)()) {
  if (argc < 4) {
    lum_Printf("  ERROR: missing arguments\n");
    if (usage) usage();
    return LUM_TOOL_FAILED;
  }
  if (usage) usage();
  ToolRun run(argc, argv, nullptr, {"-in", "-out", "-test"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in"}) || !run.valuesPresent({{"-in", 1}, {"-out", 1}}))
    return LUM_TOOL_FAILED;
  // "-test" is the one solution keyword: without it there is nothing to write.
  if (!run.has("-test")) {
    lum_Printf("  ERROR: no solution keyword given (-test): nothing to write \n");
    return LUM_TOOL_FAILED;
  }
  LumObjectPtr object = run.newObject();
  if (!object) return LUM_TOOL_FAILED;
  const int opened = run.loadMesh(object.get(), run.value("-in"));
  if (opened != LUM_SUCCESS) {
    if (opened == LUM_TOOL_NO_VERTEX)
      run.printLoadFailure(opened);
    else
      lum_Printf("Error while opening the mesh \n");
    return LUM_TOOL_FAILED;
  }
  for (const char *extension : {"", ".meshb", ".mesh"})
    run.addInput(std::string(run.value("-in")) + extension);
  if (!run.outputAllowed("test.sol")) return LUM_TOOL_FAILED;
  if (lum_WriteAnalyticSolution(object.get(), "test.sol", "test", 3, 1.0, run.status()) != LUM_SUCCESS)
    return LUM_TOOL_FAILED;
  lum_Printf("  Thank you for using the solution generator mode of Lumoq 4\n");
  return LUM_TOOL_OK;
}
