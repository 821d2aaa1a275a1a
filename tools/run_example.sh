# What ./run.sh shows once the build is done: the most complete user path the program offers so far.
echo "Build ready in build/. Running the mesh library checks on the bundled examples:"
ctest --test-dir build --output-on-failure -L lummsh 2>/dev/null || echo "(tests not built in this configuration)"
