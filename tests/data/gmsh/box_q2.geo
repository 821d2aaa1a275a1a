// A unit box of 2 x 2 x 2 straight Q2 hexahedra.
// box_q2.mesh: gmsh -3 box_q2.geo -o box_q2.mesh (Gmsh 4.8.4).
Point(1) = {0, 0, 0};
Point(2) = {1, 0, 0};
Line(1) = {1, 2};
Transfinite Line {1} = 3;
Extrude {0, 1, 0} { Line{1}; Layers{2}; Recombine; }
Extrude {0, 0, 1} { Surface{5}; Layers{2}; Recombine; }
Mesh.ElementOrder = 2;
Mesh.SecondOrderIncomplete = 0;
