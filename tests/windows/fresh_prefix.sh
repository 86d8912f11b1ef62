# Sourced by test scripts that need a Wine prefix of their own (registration, installation): one that
# no other test's windows or registry share. fresh_prefix NAME points scripts/wine-run at a new
# prefix under the temporary folder, which wine-run then makes as it makes the project's (Japanese
# locale, unmanaged windows); it is stopped and removed when the script exits.

fresh_prefix() {  # name
  export KAMVISTA_WINEPREFIX
  KAMVISTA_WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")/prefix
  trap remove_fresh_prefix EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# The server must be gone before its prefix is: a server finds its clients by the prefix folder's
# device and inode number, and a prefix made a moment later may get the same inode and be served by
# the dying server of a deleted prefix (seen as "could not load kernel32.dll" in a new prefix).
remove_fresh_prefix() {
  WINEPREFIX=$KAMVISTA_WINEPREFIX /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  WINEPREFIX=$KAMVISTA_WINEPREFIX /usr/lib/wine/wineserver64 -w 2>/dev/null || true
  rm -rf "$(dirname "$KAMVISTA_WINEPREFIX")"
}
