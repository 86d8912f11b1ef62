# Sourced by the scripts whose steps take a while, so that none of them is a silent minute: a step
# shows one line on stderr saying what it does and how far it is. On a terminal the line is kept up to
# date in place; otherwise (a log, a CI job) it is written again every few seconds. The step's own
# output goes to a log file, whose end is shown when the step fails.
#
#   progress_build LABEL LOG COMMAND...          a ninja build (cmake --build): steps done of all
#   progress_lines LABEL LOG PARSER COMMAND...   a command whose output says how far it is
#   progress_wait LABEL LOG COMMAND...           anything else: the seconds it has taken so far
#
# Both return the command's exit status.

progress_every=5   # seconds between lines when stderr is not a terminal

# Shows "LABEL: TEXT"; `final` ends the line on a terminal and always prints.
progress_show() {  # label text [final]
  local now=$SECONDS
  if [ -t 2 ]; then
    printf '\r\033[K%s: %s' "$1" "$2" >&2
    [ -n "${3:-}" ] && printf '\n' >&2
  elif [ -n "${3:-}" ] || [ $((now - ${progress_shown:--999})) -ge $progress_every ]; then
    printf '%s: %s\n' "$1" "$2" >&2
    progress_shown=$now
  fi
  return 0
}

# A step whose output says how far it is: PARSER is called with each line and sets progress_text.
progress_lines() {  # label log parser command...
  local label=$1 log=$2 parser=$3; shift 3
  local status=0
  progress_start=$SECONDS
  progress_shown=
  "$@" 2>&1 | {
    : >"$log"
    while IFS= read -r line; do
      printf '%s\n' "$line" >>"$log"
      progress_text=
      "$parser" "$line"
      if [ -n "$progress_text" ]; then
        progress_show "$label" "$progress_text, $((SECONDS - progress_start)) s"
      fi
    done
  } || status=$?
  progress_end "$label" "$log" "$progress_start" "$status"
}

# ninja writes "[done/total] what" per step when its output is not a terminal.
progress_ninja_line() {
  [[ $1 =~ ^\[([0-9]+)/([0-9]+)\]\  ]] || return 0
  progress_text="${BASH_REMATCH[1]}/${BASH_REMATCH[2]} steps ($((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))%)"
}

progress_build() {  # label log command...
  local label=$1 log=$2; shift 2
  NINJA_STATUS='[%f/%t] ' progress_lines "$label" "$log" progress_ninja_line "$@"
}

progress_wait() {  # label log command...
  local label=$1 log=$2; shift 2
  local start=$SECONDS status=0 ticker
  progress_shown=
  progress_show "$label" "0 s"
  # The ticker stops by itself once this shell is gone, whatever ended it.
  (
    while sleep 1 && kill -0 $$ 2>/dev/null; do
      progress_show "$label" "$((SECONDS - start)) s"
    done
  ) &
  ticker=$!
  "$@" >"$log" 2>&1 || status=$?
  kill "$ticker" 2>/dev/null || true
  wait "$ticker" 2>/dev/null || true
  progress_end "$label" "$log" "$start" "$status"
}

progress_end() {  # label log start status
  if [ "$4" -ne 0 ]; then
    [ -t 2 ] && printf '\n' >&2
    printf '%s: failed (exit status %s); the end of %s:\n' "$1" "$4" "$2" >&2
    tail -n 40 "$2" >&2
    return "$4"
  fi
  progress_show "$1" "done in $((SECONDS - $3)) s" final
}
