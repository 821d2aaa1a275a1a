// A unit box of unstructured tetrahedra.
// box_p1.mesh: gmsh -3 box_p1.geo -o box_p1.mesh (Gmsh 4.8.4).
SetFactory("OpenCASCADE");
Box(1) = {0, 0, 0, 1, 1, 1};
Mesh.MeshSizeMin = 0.3;
Mesh.MeshSizeMax = 0.3;
