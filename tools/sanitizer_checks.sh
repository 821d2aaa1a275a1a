# Sanitizer builds run by test.sh after the main suite: each adds its own step here.
lum_sanitizer_checks() {
  :
}
