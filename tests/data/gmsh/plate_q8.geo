// A unit plate of 4 straight 8-node (serendipity) quadrilaterals.
// plate_q8.mesh: gmsh -2 plate_q8.geo -o plate_q8.mesh (Gmsh 4.8.4).
Point(1) = {0, 0, 0};
Point(2) = {1, 0, 0};
Line(1) = {1, 2};
Transfinite Line {1} = 3;
Extrude {0, 1, 0} { Line{1}; Layers{2}; Recombine; }
Physical Surface(1) = {5};
Mesh.ElementOrder = 2;
Mesh.SecondOrderIncomplete = 1;
