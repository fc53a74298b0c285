# Sourced by the scripts that run the sanitizer build: every report fails the
# program that makes it, and leaks of system libraries are suppressed.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
# The window under SDL's software renderer, without an OpenGL library (see the
# suppression file for why).
export SDL_RENDER_DRIVER=software
export SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1
