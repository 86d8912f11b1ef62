# Reads a Wine log taken with WINEDEBUG=trace+gdi and prints "NAME COUNT" for every line
# "<mark> NAME [THREAD]" in it: the number of live GDI handles after the last allocation or release
# logged before that line. Wine logs a release with the count from before it. The helper processes
# a Wine program may start (services, the desktop) write to the same log with counts of their own:
# a mark that names its thread (the id as Wine's trace prefix writes it) counts only that thread's
# lines, otherwise the last line of any counts.
#
#     awk -v mark=gdi-balance-mark -f gdi_live_counts.awk LOG
{ sub(/\r$/, "") }
/ [0-9]+\/65536$/ {
  split($NF, n, "/")
  count = n[1] - (/ freed / ? 1 : 0)
  live[substr($0, 1, index($0, ":") - 1)] = count
  last = count
}
$1 == mark { print $2, ($3 != "" ? live[$3] : last) }
