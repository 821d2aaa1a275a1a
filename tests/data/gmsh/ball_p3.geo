// A ball of radius 1 in curved P3 tetrahedra.
// ball_p3.mesh: gmsh -3 ball_p3.geo -o ball_p3.mesh (Gmsh 4.8.4).
SetFactory("OpenCASCADE");
Sphere(1) = {0, 0, 0, 1};
MeshSize{ PointsOf{ Volume{1}; } } = 0.7;
Mesh.MeshSizeFromCurvature = 0;
Mesh.ElementOrder = 3;
Mesh.SecondOrderIncomplete = 0;
