# Sourced by scripts that need an X display of their own: start_private_xvfb starts Xvfb on a free
# display number, waits until it is ready and exports DISPLAY; stop_private_xvfb stops it again
# (safe to call when none was started). The screen is 1280x1024 unless another size is asked for.
# Xvfb's messages go to build/xvfb.log (build/xvfb-<size>.log for another size).

start_private_xvfb() {  # project root [WIDTHxHEIGHT]
  local root=$1 size=${2:-1280x1024}
  local log="$root/build/xvfb.log"
  [ "$size" = 1280x1024 ] || log="$root/build/xvfb-$size.log"
  xvfb_display_file=$(mktemp)
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "${size}x24" 3>"$xvfb_display_file" 2>"$log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    grep -q . "$xvfb_display_file" && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$log" >&2; echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  grep -q . "$xvfb_display_file" || { echo "Xvfb gave no display number" >&2; return 1; }
  export DISPLAY=":$(head -n 1 "$xvfb_display_file")"
}

stop_private_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
  rm -f "${xvfb_display_file:-}"
}
