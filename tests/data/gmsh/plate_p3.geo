// A unit plate of 8 straight P3 triangles.
// plate_p3.mesh: gmsh -2 plate_p3.geo -o plate_p3.mesh (Gmsh 4.8.4).
Point(1) = {0, 0, 0};
Point(2) = {1, 0, 0};
Line(1) = {1, 2};
Transfinite Line {1} = 3;
Extrude {0, 1, 0} { Line{1}; Layers{2}; }
Mesh.ElementOrder = 3;
Mesh.SecondOrderIncomplete = 0;
