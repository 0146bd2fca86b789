#!/usr/bin/env bash
# Fetches the sources of the libraries the web build links (once, from Debian's source
# packages) and builds them with Emscripten into a cache folder shared by every checkout.
# Sourced by web/build; expects OARFISH_WEB_CACHE to be set.
set -euo pipefail

deps_cache=${OARFISH_WEB_CACHE:?}
deps_src=$deps_cache/src
deps_prefix=$deps_cache/prefix
deps_apt=$deps_cache/apt
mkdir -p "$deps_src" "$deps_prefix" "$deps_apt"

# Debian source package -> directory glob of its unpacked tree.
deps_packages=(zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-ttf libsdl2-mixer bullet sqlite3)

# A private apt configuration naming deb-src for the machine's own mirror, so the machine's
# apt setup is left as it is.
deps_apt_update() {
  local list=$deps_apt/sources.list
  : >"$list"
  local f uris suites comps
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    grep -E '^deb ' "$f" | grep -v 'packages.cloud' | sed 's/^deb /deb-src /' >>"$list" || true
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: take URIs/Suites/Components of each Debian stanza.
    awk '
      function out() {
        if (u ~ /debian/) {
          n = split(s, a, " ")
          for (i = 1; i <= n; i++) print "deb-src " (k != "" ? "[signed-by=" k "] " : "") u " " a[i] c
        }
        u = ""; s = ""; c = ""; k = ""
      }
      /^URIs:/ {u=$2} /^Signed-By:/ {k=$2} /^Suites:/ {s=""; for(i=2;i<=NF;i++) s=s" "$i}
      /^Components:/ {c=""; for(i=2;i<=NF;i++) c=c" "$i}
      /^$/ {out()} END {out()}
    ' "$f" >>"$list"
  done
  sort -u -o "$list" "$list"
  mkdir -p "$deps_apt/lists/partial" "$deps_apt/etc/sourceparts"
  deps_apt_opts=(-o "Dir::Etc::sourcelist=$list" -o "Dir::Etc::sourceparts=$deps_apt/etc/sourceparts"
    -o "Dir::State::Lists=$deps_apt/lists" -o "APT::Sandbox::User=root")
  apt-get "${deps_apt_opts[@]}" update -q >"$deps_apt/update.log" 2>&1 || {
    cat "$deps_apt/update.log" >&2
    return 1
  }
}

deps_fetch() {
  local need=()
  local p
  for p in "${deps_packages[@]}"; do
    [ -f "$deps_src/$p.fetched" ] || need+=("$p")
  done
  [ ${#need[@]} -eq 0 ] && return 0
  echo "web: fetching sources: ${need[*]}"
  deps_apt_update
  deps_release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  for p in "${need[@]}"; do
    # The release's own version first: a mirror may not carry the sources of security updates.
    (cd "$deps_src" && { apt-get "${deps_apt_opts[@]}" source -q --download-only "$p/$deps_release" ||
      apt-get "${deps_apt_opts[@]}" source -q --download-only "$p"; } >"$p.log" 2>&1) || {
      cat "$deps_src/$p.log" >&2
      return 1
    }
    local dsc
    dsc=$(cd "$deps_src" && ls -t "$p"_*.dsc | head -1)
    (cd "$deps_src" && dpkg-source --no-check -x "$dsc" "$p-src" >>"$p.log" 2>&1) || {
      cat "$deps_src/$p.log" >&2
      return 1
    }
    touch "$deps_src/$p.fetched"
  done
}

# ---- building them with Emscripten, each once (a stamp per library) ----
deps_jobs=${OARFISH_WEB_JOBS:-4}

deps_cmake() { # name source-dir cmake-args...
  local name=$1 src=$2
  shift 2
  [ -f "$deps_prefix/$name.built" ] && return 0
  echo "web: building $name"
  local b=$deps_cache/build/$name
  rm -rf "$b"
  mkdir -p "$b"
  {
    emcmake cmake -S "$src" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps_prefix" \
      -DCMAKE_PREFIX_PATH="$deps_prefix" -DCMAKE_FIND_ROOT_PATH="$deps_prefix" -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_POLICY_DEFAULT_CMP0077=NEW -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" "$@" &&
      cmake --build "$b" -j"$deps_jobs" && cmake --install "$b"
  } >"$b.log" 2>&1 || {
    tail -40 "$b.log" >&2
    echo "web: building $name failed; the whole log is $b.log" >&2
    return 1
  }
  touch "$deps_prefix/$name.built"
}

deps_sqlite() {
  [ -f "$deps_prefix/sqlite3.built" ] && return 0
  echo "web: building sqlite3"
  local b=$deps_cache/build/sqlite3
  rm -rf "$b"
  mkdir -p "$b" "$deps_prefix/include" "$deps_prefix/lib"
  {
    # The single-file form is made by the native tools (tclsh), then compiled for the web. One
  # page holds the one connection to its save: exclusive locking keeps the write-ahead log's
  # index in memory, with no shared mapping of a file, which the browser's file system lacks.
    (cd "$b" && "$deps_src/sqlite3-src/configure" --disable-tcl --disable-readline >/dev/null && make sqlite3.c) &&
      emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 &&
      emar rcs "$deps_prefix/lib/libsqlite3.a" "$b/sqlite3.o" &&
      cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$deps_prefix/include/"
  } >"$b.log" 2>&1 || {
    tail -40 "$b.log" >&2
    return 1
  }
  touch "$deps_prefix/sqlite3.built"
}

deps_harfbuzz() {
  [ -f "$deps_prefix/harfbuzz.built" ] && return 0
  echo "web: building harfbuzz"
  local b=$deps_cache/build/harfbuzz s=$deps_src/harfbuzz-src/src
  rm -rf "$b"
  mkdir -p "$b" "$deps_prefix/include/harfbuzz" "$deps_prefix/lib"
  {
    # The library's own single-file form, with FreeType for SDL_ttf's shaping.
    em++ -O2 -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -DHB_NO_MT \
      -I"$deps_prefix/include/freetype2" -c "$s/harfbuzz.cc" -o "$b/harfbuzz.o" &&
      emar rcs "$deps_prefix/lib/libharfbuzz.a" "$b/harfbuzz.o" &&
      cp "$s"/hb.h "$s"/hb-*.h "$deps_prefix/include/harfbuzz/"
  } >"$b.log" 2>&1 || {
    tail -40 "$b.log" >&2
    return 1
  }
  touch "$deps_prefix/harfbuzz.built"
}

deps_zlib() {
  [ -f "$deps_prefix/zlib.built" ] && return 0
  echo "web: building zlib"
  local b=$deps_cache/build/zlib s=$deps_src/zlib-src
  rm -rf "$b"
  mkdir -p "$b" "$deps_prefix/include" "$deps_prefix/lib"
  # Its CMake build wants Windows resources that Debian's source leaves out: compiled directly.
  [ -f "$s/zconf.h" ] || cp "$s/zconf.h.included" "$s/zconf.h"
  {
    local f
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
      uncompr zutil; do
      emcc -O2 -DHAVE_UNISTD_H -c "$s/$f.c" -o "$b/$f.o" || return 1
    done
    emar rcs "$deps_prefix/lib/libz.a" "$b"/*.o && cp "$s/zlib.h" "$s/zconf.h" "$deps_prefix/include/"
  } >"$b.log" 2>&1 || {
    tail -40 "$b.log" >&2
    return 1
  }
  touch "$deps_prefix/zlib.built"
}

deps_png() {
  [ -f "$deps_prefix/libpng.built" ] && return 0
  echo "web: building libpng"
  local b=$deps_cache/build/libpng s=$deps_src/libpng1.6-src
  rm -rf "$b"
  mkdir -p "$b"
  # The library's prebuilt configuration; its CMake build runs generator scripts that want a
  # native zlib.
  cp "$s/scripts/pnglibconf.h.prebuilt" "$b/pnglibconf.h"
  {
    local f
    for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio \
      pngwrite pngwtran pngwutil; do
      emcc -O2 -I"$b" -I"$deps_prefix/include" -DPNG_ARM_NEON_OPT=0 -c "$s/$f.c" -o "$b/$f.o" || return 1
    done
    emar rcs "$deps_prefix/lib/libpng.a" "$b"/*.o &&
      cp "$s/png.h" "$s/pngconf.h" "$b/pnglibconf.h" "$deps_prefix/include/"
  } >"$b.log" 2>&1 || {
    tail -40 "$b.log" >&2
    return 1
  }
  touch "$deps_prefix/libpng.built"
}

deps_build() {
  local p=$deps_prefix s=$deps_src
  deps_zlib
  deps_png
  # FreeType takes the zlib above (without it, it carries a copy whose names clash with it).
  deps_cmake freetype "$s/freetype-src" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$p/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$p/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  deps_harfbuzz
  deps_sqlite
  deps_cmake sdl2 "$s/libsdl2-src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  deps_cmake sdl2-ttf "$s/libsdl2-ttf-src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2_DIR="$p/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$p/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$p/include/freetype2"
  # Sounds are made by the game's own synthesiser: the mixer needs no decoders.
  deps_cmake sdl2-mixer "$s/libsdl2-mixer-src" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2_DIR="$p/lib/cmake/SDL2"
  deps_cmake bullet "$s/bullet-src" -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
    -DUSE_DOUBLE_PRECISION=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}
