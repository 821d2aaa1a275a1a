// A unit box of 6 straight P3 tetrahedra.
// box_p3.mesh: gmsh -3 box_p3.geo -o box_p3.mesh (Gmsh 4.8.4).
Point(1) = {0, 0, 0};
Point(2) = {1, 0, 0};
Line(1) = {1, 2};
Transfinite Line {1} = 2;
Extrude {0, 1, 0} { Line{1}; Layers{1}; }
Extrude {0, 0, 1} { Surface{5}; Layers{1}; }
Mesh.ElementOrder = 3;
Mesh.SecondOrderIncomplete = 0;
