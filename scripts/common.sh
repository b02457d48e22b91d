# Shared by scripts/run and scripts/test: the source root and the build folders.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${STORVANE_BUILD_DIR:-$root/build}"
build_sanitize="${STORVANE_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
jobs="$(nproc)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$root"
# Debug information names the build folder; ignore it so that clones in other folders share the cache.
export CCACHE_NOHASHDIR=true
# Moc's output, kept the same way (cmake/StorvaneMocCache.cpp).
export STORVANE_MOC_CACHE="${STORVANE_MOC_CACHE:-$HOME/.cache/storvane-moc}"

configure() { # folder, extra cmake arguments...
  local folder="$1"; shift
  cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
