#!/usr/bin/env bash
# The Debian package as a user gets it: built by cpack from this build
# directory, extracted into a scratch root, and run from there. The installed
# lumora answers SendMetadata byte for byte as the build tree's does, and
# runs a command against the installed sandbox with the same output.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lumora-package.XXXXXX")
sandbox_pid=""
cleanup() {
  if [ -n "$sandbox_pid" ]; then
    kill "$sandbox_pid" 2>/dev/null || true
    wait "$sandbox_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. The package, written into the scratch directory.
(cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$scratch/pkg/lumora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$scratch/pkg" >&2; fail "no package named $(basename "$deb")"; }

# 2. Its control fields: the libraries opened at run time are declared.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in 'libcurl4 (>= 7.80.0)' 'libzip4 (>= 1.0) | libzip5' 'libc6'; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks '$needed': $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = lumora ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"

# 3. Its files, in the places their readers look.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for path in usr/bin/lumora usr/bin/lumora-sandbox; do
  [ -x "$root/$path" ] || fail "$path is not an executable in the package"
done
for path in usr/share/lumora/nvcloud usr/share/lumora/orbctl; do
  [ -x "$root/$path" ] || fail "the stand-in host CLI $path is not an executable in the package"
done
for path in usr/share/man/man1/lumora.1.gz usr/share/man/man1/lumora-sandbox.1.gz \
            usr/share/bash-completion/completions/lumora usr/share/zsh/vendor-completions/_lumora; do
  [ -f "$root/$path" ] || fail "$path is missing from the package"
done
cmp -s "$root/usr/share/bash-completion/completions/lumora" "$source/scripts/completion/lumora.bash" ||
  fail "bash completion differs from scripts/completion/lumora.bash"
cmp -s "$root/usr/share/zsh/vendor-completions/_lumora" "$source/scripts/completion/lumora.zsh" ||
  fail "zsh completion differs from scripts/completion/lumora.zsh"
gzip -dc "$root/usr/share/man/man1/lumora.1.gz" | cmp -s - "$build/man/lumora.1" ||
  fail "installed lumora(1) differs from the build tree's"

installed="$root/usr/bin/lumora"
built="$build/lumora"
unset NVCLOUD_TRACE BRELIX_TRACE NVCLOUD_CLI BRELIX_CLI NVCLOUD_HOME BRELIX_HOME ORBCTL_TRACE

# 4. SendMetadata, byte for byte, for a private, a public and a staging
# cloud, in English and in Japanese.
for cloud in "" nvcloud staging; do
  for locale in en_US ja_JP; do
    home="$scratch/home-${cloud:-private}-$locale"
    mkdir -p "$home"
    printf '{"CloudName": "%s", "Locale": "%s"}\n' "$cloud" "$locale" >"$home/config.json"
    for which in installed built; do
      bin=${!which}
      status=0
      NVCLOUD_CONFIG_HOME="$home" "$bin" SendMetadata >"$home/$which.out" 2>"$home/$which.err" || status=$?
      [ $status -eq 0 ] || fail "$which SendMetadata (cloud '$cloud', $locale) exited $status: $(cat "$home/$which.err")"
      [ ! -s "$home/$which.err" ] || fail "$which SendMetadata wrote to standard error: $(cat "$home/$which.err")"
    done
    [ -s "$home/built.out" ] || fail "empty SendMetadata answer"
    cmp "$home/installed.out" "$home/built.out" ||
      fail "SendMetadata of the installed binary differs (cloud '$cloud', $locale)"
    echo "SendMetadata, cloud '${cloud}', $locale: $(wc -c <"$home/built.out") bytes, identical"
  done
done

# 5. One command against the installed sandbox, the way README's "Try the
# installed package" goes: the plugin linked into the host's plugin
# directory, and the stand-in host CLI installed with the package (no
# LUMORA_BIN). One page holds every topic, so no prompt waits for an answer.
"$root/usr/bin/lumora-sandbox" --listen 127.0.0.1:0 --per-page 1000 >"$scratch/sandbox.out" 2>"$scratch/sandbox.err" </dev/null &
sandbox_pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(head -n 1 "$scratch/sandbox.out" 2>/dev/null || true)
  [ -n "$url" ] && break
  kill -0 "$sandbox_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$url" ] || fail "the installed sandbox did not start: $(cat "$scratch/sandbox.err")"

unset LUMORA_BIN NVCLOUD_CONFIG_HOME
export NVCLOUD_HOME="$scratch/user"
config="$NVCLOUD_HOME/.nvcloud"
nvcloud="$root/usr/share/lumora/nvcloud"
mkdir -p "$NVCLOUD_HOME"
status=0
"$nvcloud" lm topics >"$scratch/unlinked.out" 2>&1 || status=$?
[ $status -ne 0 ] && grep -q "plugins/lumora/lumora" "$scratch/unlinked.out" ||
  fail "the stand-in started a plugin that was never linked into the plugin directory: $(cat "$scratch/unlinked.out")"
mkdir -p "$config/plugins/lumora"
ln -sf "$installed" "$config/plugins/lumora/lumora"
"$nvcloud" login -a "$url" >/dev/null
python3 - "$config/config.json" <<'PY'
import json, sys
path = sys.argv[1]
data = json.load(open(path))
data["Locale"] = "en_US"
json.dump(data, open(path, "w"), indent=2, sort_keys=True)
PY
"$nvcloud" lm init --instance-name lumora-demo >"$scratch/init.out" 2>&1 ||
  fail "installed lumora init failed: $(cat "$scratch/init.out")"
for which in installed built; do
  status=0
  if [ "$which" = installed ]; then
    "$nvcloud" lm topics </dev/null >"$scratch/topics.$which.out" 2>"$scratch/topics.$which.err" || status=$?
  else
    LUMORA_BIN=$built "$source/scripts/nvcloud" lm topics </dev/null >"$scratch/topics.$which.out" 2>"$scratch/topics.$which.err" ||
      status=$?
  fi
  [ $status -eq 0 ] || fail "$which topics exited $status: $(cat "$scratch/topics.$which.err")"
  [ ! -s "$scratch/topics.$which.err" ] || fail "$which topics wrote to standard error: $(cat "$scratch/topics.$which.err")"
done
[ "$(tail -n 1 "$scratch/topics.installed.out")" = "OK" ] || fail "installed topics did not end with OK: $(cat "$scratch/topics.installed.out")"
# The table pads its one column with blanks.
[ "$(head -n 1 "$scratch/topics.installed.out" | sed 's/ *$//')" = "Topic name" ] || fail "installed topics printed no table: $(cat "$scratch/topics.installed.out")"
cmp "$scratch/topics.installed.out" "$scratch/topics.built.out" || fail "topics output of the installed binary differs"
echo "topics against the installed sandbox: $(wc -l <"$scratch/topics.installed.out") lines, identical to the build tree's"
