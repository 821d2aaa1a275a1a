// A unit sphere of 50 curved P2 triangles.
// sphere_p2.mesh: gmsh -2 -order 2 sphere_p2.geo -o sphere_p2.mesh (Gmsh 4.8.4).
SetFactory("OpenCASCADE");
Sphere(1) = {0, 0, 0, 1};
Mesh.MeshSizeFactor = 3;
Mesh.ElementOrder = 2;
