# Sourced by test scripts that need a Wine prefix of their own (registration, installation): one that
# no other test's windows or registry share. fresh_prefix NAME points scripts/wine-run at a new
# prefix under the temporary folder, which wine-run then makes as it makes the project's (Japanese
# locale, unmanaged windows); its server is stopped and waited out, and it is removed, when the script
# exits.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine.sh"

fresh_prefix() {  # name
  export KAMVISTA_WINEPREFIX
  KAMVISTA_WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")/prefix
  trap remove_fresh_prefix EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

remove_fresh_prefix() {
  wine_stop_server "$KAMVISTA_WINEPREFIX"
  rm -rf "$(dirname "$KAMVISTA_WINEPREFIX")"
}
