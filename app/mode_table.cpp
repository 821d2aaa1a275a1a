// The mode rows of lumoq4, in the order of the help of all modes.
#include "app/mode_table.h"

#include "app/help_texts.h"
#include "app/tools/tools.h"

#include <cstring>

// clang-format off
const std::vector<LumMode> &lumModes() {
  using S = LumModeStart;
  // Built once, on the first call, and kept for the whole run, so the row pointers handed out by
  // lumFindMode and the help printers stay valid. Each row gives, in order: option, help title,
  // launch line, list text, list place, usage printer, runner, start kind. Every Runner row has a
  // runner and every other row has null. -convert and -solana have place 0 and no list text; the
  // other 21 rows use each place from 1 to 21 once.
  static const std::vector<LumMode> modes = {
      {"-seq", "-seq: state sequences (to generate images from a list of state files)",
       "  Launching the state sequences mode ",
       " state sequences ", 3, usageSeq, nullptr, S::Sequence},
      {"-movie", "-movie: images generator from 1 unique state (a lumoq.movie file is needed) ",
       nullptr,
       " images generator from 1 unique state (a lumoq.movie file is needed) ", 2, usageMovie, nullptr, S::Movie},
      {"-images", "-images: images generator (to generate images): ",
       "  Launching the images generator",
       " images generator ", 1, usageImages, nullptr, S::Images},
      {"-addcorners", "-addcorners: add corners (that belong to at least 3 surface ids (2 edge ids) in 3D (resp. 2D))",
       "  Launching the addition of corners",
       " add corners (that belong to at least 3 surface ids (2 edge ids) in 3D (resp. 2D)) ", 4, usageAddCorners, runAddCorners, S::Runner},
      {"-addlistcorners", "-addlistcorners: add list of points as corners",
       "  Launching the addition of list of points as corners",
       " add list of points as corners ", 5, usageAddListCorners, runAddListCorners, S::Runner},
      {"-addedges", "-addedges: add missing edges in a 2D mesh",
       "  Launching the addition of edges",
       " add missing edges in a 2D mesh ", 6, usageAddEdges, runAddEdges, S::Runner},
      {"-capping", "-capping: capping (intersection between volume elements and a plane)",
       "  Launching the Capping mode ",
       " capping (intersection between volume elements and a plane) ", 7, usageCapping, runCapping, S::Runner},
      {"-changeref", "-changeref: change references of elements",
       "  Launching the references modification",
       " change references of elements ", 8, usageChangeRef, runChangeRef, S::Runner},
      {"-checksurf", "-checksurf: surface reconstruction (add missing surfaces to the mesh/solution files)",
       "  Launching the surface reconstruction mode ",
       " surface reconstruction (add missing surfaces to the mesh/solution files) ", 9, usageCheckSurf, runCheckSurf, S::Runner},
      {"-concatenate", "-concatenate: concatenate several meshes into one ",
       "  Launching the concatenation of meshes ",
       " concatenate several meshes into one ", 10, usageConcatenate, runConcatenate, S::Runner},
      {"-concatenatesol", "-concatenatesol: concatenate several solutions into one ",
       "  Launching the concatenation of solutions ",
       " concatenate several solutions files into one ", 11, usageConcatenateSol, runConcatenateSol, S::Runner},
      {"-convert", "-convert: converter of keyword mesh files named .cgns (no CGNS reader)",
       "  Launching the convert mode ",
       nullptr, 0, usageConvert, nullptr, S::Convert},
      {"-duplicate", "-duplicate: duplication of meshes (rotations/concatenations)",
       "  Launching the duplication of meshes ",
       " duplicate meshes (rotations/concatenations) ", 12, usageDuplicate, runDuplicate, S::Runner},
      {"-extractfields", "-extractfields: extract solutions fields ",
       "  Launching the extraction of solutions fields",
       " extract solutions fields ", 13, usageExtractFields, runExtractFields, S::Runner},
      {"-extr", "-extr: surface extraction (with a plane)",
       "  Launching the surface extraction mode ",
       " surface extraction (with a plane) ", 14, usageExtr, runExtr, S::Runner},
      {"-mergevertices", "-mergevertices: merge duplicated vertices in a mesh (based on libSpx)",
       "  Launching the merge of duplicated vertices",
       " merge duplicated vertices (based on libSpx) ", 15, usageMergeVertices, runMergeVertices, S::Runner},
      {"-minimesh", "-minimesh: minimesh around an entity to a given level",
       "  Launching the minimesh",
       " minimesh around an entity to a given level ", 16, usageMiniMesh, runMiniMesh, S::Runner},
      {"-normalsveredg", "-normalsveredg: normals at edges vertices generator in 2D",
       "  Launching the normals at edges vertices generator",
       " normals at edges vertices generator in 2D ", 17, usageNormalsVerEdg, nullptr, S::NormalsVerEdg},
      {"-plotline", "-plotline: plotline (extraction over a segment)",
       "  Launching the Plot over Line mode ",
       " plot over line (extraction over a segment) ", 18, usagePlotLine, runPlotLine, S::Runner},
      {"-rad", "-rad: radial distance (slice with a cylinder)",
       "  Launching the Radial distance mode ",
       " radial distance (slice with a cylinder)", 19, usageRadialDistance, runRadialDistance, S::Runner},
      {"-rotate", "-rotate: rotate mesh (from angle, axis and center)",
       "  Launching the rotation mesh mode ",
       " rotate mesh (from angle, axis and center) ", 20, usageRotate, runRotate, S::Runner},
      {"-transform", "-transform: transform mesh (scaling, translation)",
       "  Launching the transform mesh mode ",
       " transform mesh (scaling, translation) ", 21, usageTransform, runTransform, S::Runner},
      {"-solana", nullptr,
       "  Launching the solution generator mode ",
       nullptr, 0, usageSolana, nullptr, S::Solana},
  };
  // -movie is the only row with a null launch line; dispatchAlone answers "-movie" alone itself
  // before looking up the table, so reportMissingArguments never prints that field.
  return modes;
}
// clang-format on

const LumMode *lumFindMode(const char *option) {
  // A linear scan over the 23 rows comparing whole strings, so "-extr" does not match
  // "-extractfields"; the options are distinct, so at most one row matches.
  for (const LumMode &mode : lumModes())
    if (std::strcmp(mode.option, option) == 0) return &mode;
  // With no row, dispatch answers with the check-input text and exit code 1.
  return nullptr;
}
