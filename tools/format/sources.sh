# The tracked C and C++ files, NUL-separated, relative to the root (sourced by the format scripts).
format_sources() {
  git -C "$1" ls-files -z -- '*.c' '*.cpp' '*.h'
}
