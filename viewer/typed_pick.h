// The typed pick: entities of the displayed mesh picked by their number, as the bottom bar's "Input" line
// asks (the window reads the text and shows the warnings; everything else happens here).
//
// - lumPickByNumber: entity n of a draw type is picked as if it had been clicked, so that the picking report
//   runs. Element e of a drawable of the mesh's surface and edge kinds is element `lstEnt[e]` of its
//   reference's group (lum_GetEntitiesByReference), as the scene builders file them.
// - lumShowVolumeByNumber: a volume element or polyhedron is first shown as faces.
// - lumHighlightTypedReferences: the drawables of a draw type whose reference is in the typed list
//   ("ref 1,3-5") are highlighted.
// - lumPickTypedVertexBall: the vertex of the first typed number is picked and its ball (every element of the
//   draw type holding it) is listed on the console and in the terminal pane.
// A typed pick leaves the same state as a mouse pick: the target drawable's pick fields and its entry in the
// scene's `pickedObjects`. The two picks give the text of the warning the window shows (empty for none);
// the console lines are printed here, through lum_Printf. A null viewer does nothing beyond the
// missing-object line.
#pragma once

#include <string>

class LumMeshViewer;
struct LumObject;

std::string lumPickByNumber(LumMeshViewer *viewer, LumObject *object, int pickType, int number);
std::string lumShowVolumeByNumber(LumMeshViewer *viewer, LumObject *object, int pickType, int number);
void lumHighlightTypedReferences(LumMeshViewer &viewer, LumObject *object, int pickType,
                                 const std::string &command);
void lumPickTypedVertexBall(LumMeshViewer &viewer, LumObject *object, int pickType,
                            const std::string &command);

// How a typed number of a draw type is picked: one entity of the scene, a volume entity shown first, or
// not at all.
enum class LumTypedPickFamily { None, Single, Shown };
LumTypedPickFamily lumTypedPickFamily(int drawType);

// 1 when 1 <= number <= the count of entities of `drawType` in `mesh`, else 0. A draw type that cannot be
// picked by number prints "geoCheckBound: case not considered type = %s \n" and gives 0.
int lumGeoCheckBound(LumObject *mesh, int number, int drawType);
