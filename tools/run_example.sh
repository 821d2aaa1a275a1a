# What ./run.sh shows once the build is done. The viewer is not part of the program yet: until it is, the
# mesh-side report runs on the bundled example (a curved pipe elbow of P2 tetrahedra with two fields).
cmake --build build --target lum_mesh_report >/dev/null
build/tools/lum_mesh_report examples/pipe_elbow examples/pipe_elbow build/pipe_elbow_section.meshb
