# Sourced by every script that configures a build folder; configure_build is how each of them does it:
#
#   configure_build [--once | --version VERSION] [--arch ARCH] [--source FOLDER] [--log FILE]
#                   LABEL BUILD_FOLDER [CMAKE_ARGUMENT...]
#
# Configures BUILD_FOLDER for Ninja from the project (or from --source), as a step that shows LABEL
# (scripts/progress.sh) and writes cmake's output to build/logs/configure-<folder's name>.log or to
# --log. --arch i686 or x86_64 cross-builds with that mingw-w64 toolchain. When it configures:
#
#   every time    the arguments given now hold, whatever configured the folder before (scripts/test
#                 turns the test programs on in a folder scripts/run or scripts/package made without)
#   --once        only a folder never configured, so that the settings another script gave it stay
#                 (scripts/run and scripts/package build a few targets in scripts/test's folders)
#   --version V   once per V: a folder configured for another V is removed and configured afresh (a
#                 library of another version, scripts/build-deps)

configure_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$configure_root/scripts/progress.sh"

# Whether the folder's C++ compiler, as CMake found it, is the one named (a path or a program's name).
configured_with() {  # build folder, compiler
  local found
  found=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake 2>/dev/null)
  [ "$found" = "$2" ] || [ "$(basename "$found")" = "$2" ]
}

configure_build() {
  local once=false version="" source=$configure_root log="" toolchain=() compiler=
  while [[ $1 == --* ]]; do
    case $1 in
      --once) once=true ;;
      --version) version=$2; shift ;;
      --arch)
        toolchain=(-DCMAKE_TOOLCHAIN_FILE="$configure_root/cmake/toolchain-$2-w64-mingw32.cmake")
        compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER \(.*\))$/\1/p' "$configure_root/cmake/toolchain-$2-w64-mingw32.cmake")
        shift ;;
      --source) source=$2; shift ;;
      --log) log=$2; shift ;;
      *) echo "configure_build: unknown option $1" >&2; return 2 ;;
    esac
    shift
  done
  local label=$1 build=$2; shift 2
  [ -n "$log" ] || log="$configure_root/build/logs/configure-$(basename "$build").log"

  # CMake keeps the compiler a folder was first configured with: a toolchain that now names another
  # one (another thread model, say) has the folder configured afresh, its objects rebuilt.
  if [ -n "$compiler" ] && [ -f "$build/CMakeCache.txt" ] && ! configured_with "$build" "$compiler"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  if $once && [ -f "$build/CMakeCache.txt" ]; then
    return 0
  fi
  if [ -n "$version" ]; then
    [ -f "$build/.configured" ] && [ "$(cat "$build/.configured")" = "$version" ] && return 0
    rm -rf "$build"
  fi
  mkdir -p "$(dirname "$log")"
  progress_wait "$label" "$log" \
    cmake -S "$source" -B "$build" -G Ninja -Wno-dev "${toolchain[@]}" "$@" || return
  if [ -n "$version" ]; then
    echo "$version" >"$build/.configured"
  fi
}
