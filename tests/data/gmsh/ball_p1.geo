// A ball of radius 1 in straight P1 tetrahedra.
// ball_p1.mesh: gmsh -3 ball_p1.geo -o ball_p1.mesh (Gmsh 4.8.4).
SetFactory("OpenCASCADE");
Sphere(1) = {0, 0, 0, 1};
MeshSize{ PointsOf{ Volume{1}; } } = 0.7;
Mesh.MeshSizeFromCurvature = 0;
