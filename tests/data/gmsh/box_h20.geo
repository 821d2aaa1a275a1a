// A unit box of one straight 20-node (serendipity) hexahedron, written alone.
// box_h20.mesh: gmsh -3 box_h20.geo -o box_h20.mesh (Gmsh 4.8.4).
Point(1) = {0, 0, 0};
Point(2) = {1, 0, 0};
Line(1) = {1, 2};
Transfinite Line {1} = 2;
Extrude {0, 1, 0} { Line{1}; Layers{1}; Recombine; }
Extrude {0, 0, 1} { Surface{5}; Layers{1}; Recombine; }
Physical Volume(1) = {1};
Mesh.ElementOrder = 2;
Mesh.SecondOrderIncomplete = 1;
