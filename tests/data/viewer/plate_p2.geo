// A flat elliptic plate of curved (P2) triangles, made with
//   gmsh -2 -order 2 plate_p2.geo -o plate_p2.mesh
// gmsh writes "Dimension 3" for every mesh, flat ones too, and no volume element here.
SetFactory("OpenCASCADE");
Disk(1) = {0, 0, 0, 1, 0.6};
Mesh.MeshSizeFromCurvature = 0;
Mesh.MeshSizeExtendFromBoundary = 0;
Mesh.MeshSizeFromPoints = 0;
Mesh.MeshSizeMax = 0.6;
