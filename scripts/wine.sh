# Sourced by every script and test wrapper that runs Wine or looks at its prefixes: where the Wine
# programs of both builds are, how a prefix is made ready and known ready, how a prefix's server is
# stopped or waited out, and the zlib1.dll the 32-bit side needs.
#
#   wine_select ARCH           the Wine for one kind of program (KAMVISTA_WINE_ARCH's values)
#   wine_make_prefix           makes $WINEPREFIX ready unless it is (scripts/wine-run; exits on failure)
#   wine_prefix_ready PREFIX   whether PREFIX is ready
#   wine_wait_server PREFIX    waits until every program of PREFIX, and so its server, has ended
#   wine_stop_server PREFIX    stops PREFIX's programs and waits until its server is gone
#   wine_add_zlib FOLDER       puts mingw's zlib1.dll into FOLDER

wine_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The system's 64-bit Wine. Its loaders start the server through Debian's wrapper beside them, which
# passes -p0 to the server program; the scripts speak to the server program itself.
wine_loader64=/usr/lib/wine/wine64
wine_server=/usr/lib/wine/wineserver64
wine_server_wrapper=/usr/lib/wine/wineserver

# The 32-bit runner scripts/setup-wine32 prepares: the emulating wrapper that runs a 32-bit program,
# the 32-bit DLLs, and the runner's copy of wine64, which makes the prefixes of 32-bit programs.
wine_runner32="$wine_root/build/wine32"
wine_loader32="$wine_runner32/root32/usr/lib/wine/wine"
wine_dlls32="$wine_runner32/root32/usr/lib/i386-linux-gnu/wine"
wine_boot32="$wine_runner32/w64/lib/wine/wine64"

# The prefix of each kind of program, made once and reused, unless KAMVISTA_WINEPREFIX names another.
wine_prefix_x86_64="$wine_root/build/wine"
wine_prefix_i686="$wine_root/build/wine-i686"
wine_prefix_win32="$wine_root/build/wine-win32"

# Sets wine_program (what runs a program), wine_boot (what makes its prefix), wine_arch and
# wine_default_prefix, and exports what that Wine needs; fails for an unknown ARCH.
#   x86_64  64-bit programs under the system's wine64, in a 64-bit prefix
#   i686    32-bit programs under the emulated 32-bit Wine, in a 64-bit prefix whose 32-bit side
#           (syswow64) is what Wine gives a 32-bit program on 64-bit Windows
#   win32   the same 32-bit Wine in a 32-bit prefix: 32-bit Windows, where the 32-bit installer installs
wine_select() {  # arch
  case $1 in
    x86_64)
      wine_program=$wine_loader64
      wine_boot=$wine_loader64
      export WINEARCH=win64
      wine_default_prefix=$wine_prefix_x86_64
      ;;
    i686)
      # The emulating wrapper runs a 32-bit program directly; the prefix itself is made by the runner's
      # copy of wine64, which starts the 32-bit side through that wrapper to fill syswow64.
      wine_program=$wine_loader32
      wine_boot=$wine_boot32
      export WINEARCH=win64
      wine_default_prefix=$wine_prefix_i686
      ;;
    win32)
      wine_program=$wine_loader32
      wine_boot=$wine_loader32
      export WINEARCH=win32
      wine_default_prefix=$wine_prefix_win32
      ;;
    *) return 1 ;;
  esac
  wine_arch=$1
  if [ "$1" != x86_64 ]; then
    # Wine looks for the 32-bit DLLs there.
    export WINEDLLPATH=$wine_dlls32
    # A crash under the emulator would start winedbg, which may hang there: a crash ends the program.
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winedbg.exe=d"
  fi
}

# A prefix counts as made only once wineboot has finished, so an interrupted one is made again.
wine_prefix_ready() {  # prefix
  [ -f "$1/.kamvista-ready-2" ]
}

# Makes $WINEPREFIX for the Wine wine_select chose, in the environment scripts/wine-run sets (the
# locale above all). The lock lets tests that start together wait for one wineboot instead of each
# running their own.
wine_make_prefix() {
  wine_prefix_ready "$WINEPREFIX" && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 8>"$WINEPREFIX.lock"
  flock 8
  if ! wine_prefix_ready "$WINEPREFIX"; then
    echo "wine-run: making the Wine prefix $WINEPREFIX" >&2
    local start=$SECONDS
    rm -rf "$WINEPREFIX"
    # A 32-bit prefix needs zlib1.dll before its first program, wineboot itself; a 64-bit one boots
    # with 64-bit programs and gets it after.
    if [ "$wine_arch" = win32 ]; then
      wine_add_zlib "$WINEPREFIX/drive_c/windows/system32"
    fi
    # Wine would offer to download Mono and Gecko in a dialog; nothing here needs them.
    WINEDLLOVERRIDES="mscoree,mshtml=" "$wine_boot" wineboot -i >"$WINEPREFIX-init.log" 2>&1 ||
      { cat "$WINEPREFIX-init.log" >&2; echo "wine-run: wineboot failed" >&2; exit 1; }
    # Unmanaged windows: with no window manager on Xvfb, Wine otherwise waits about 2 s on every
    # top-level window that is hidden or destroyed.
    "$wine_boot" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$WINEPREFIX-init.log" 2>&1 ||
      { cat "$WINEPREFIX-init.log" >&2; echo "wine-run: setting up the prefix failed" >&2; exit 1; }
    if [ "$wine_arch" = i686 ]; then
      wine_add_zlib "$WINEPREFIX/drive_c/windows/syswow64"
    fi
    # The desktop process may still be coming up, and a program started now may end without output.
    wine_wait_server "$WINEPREFIX"
    touch "$WINEPREFIX/.kamvista-ready-2"
    echo "wine-run: the prefix took $((SECONDS - start)) s" >&2
  fi
  flock -u 8
  exec 8>&-
}

wine_wait_server() {  # prefix
  WINEPREFIX=$1 "$wine_server" -w
}

# The server must be gone, not only told to go, before its prefix is removed: a server finds its
# clients by the prefix folder's device and inode number, and a prefix made a moment later may get the
# same inode and be served by the dying server of a deleted prefix (seen as "could not load
# kernel32.dll" in a new prefix). Safe when no server runs, or no Wine is installed.
wine_stop_server() {  # prefix
  WINEPREFIX=$1 "$wine_server" -k 2>/dev/null || true
  WINEPREFIX=$1 "$wine_server" -w 2>/dev/null || true
}

# Debian's 32-bit Wine takes zlib1.dll from mingw's zlib: its 32-bit user32 imports it, and without it
# every 32-bit program fails to start (c0000135). It goes beside the runner's 32-bit DLLs, and into
# every prefix that runs 32-bit programs, since Wine loads it only from the prefix.
wine_add_zlib() {  # folder
  mkdir -p "$1"
  cp /usr/i686-w64-mingw32/lib/zlib1.dll "$1/"
}
