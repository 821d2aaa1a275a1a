// A unit disc of unstructured triangles in the plane z = 0 (Gmsh writes it with three coordinates).
// disc_p1.mesh: gmsh -2 disc_p1.geo -o disc_p1.mesh (Gmsh 4.8.4).
SetFactory("OpenCASCADE");
Disk(1) = {0, 0, 0, 1, 1};
Mesh.MeshSizeMin = 0.25;
Mesh.MeshSizeMax = 0.25;
