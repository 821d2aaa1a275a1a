# What ./run.sh shows once the build is done: lumoq4 on the bundled curved example, a pipe elbow of P2
# tetrahedra with its curved skin and a temperature field. With a display the window opens; without one,
# Xvfb is started, the example is rendered through the images mode into build/ and the picture's path is
# printed.
example=examples/pipe_elbow
if [ -n "${DISPLAY:-}" ]; then
  exec build/app/lumoq4 -in "$example.meshb" -sol "$example.solb"
fi
lum_start_display
export LIBGL_ALWAYS_SOFTWARE=1
picture=build/pipe_elbow.png
list=build/pipe_elbow.images
rm -f "$picture"
echo "$example.meshb $example.solb $example.state $picture" >"$list"
build/app/lumoq4 -images "$list"
if [ -s "$picture" ]; then
  echo "Picture of the example: $(pwd)/$picture"
else
  echo "No picture was written (see the messages above)" >&2
  exit 1
fi
