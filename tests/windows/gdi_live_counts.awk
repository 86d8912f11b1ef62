# Reads a Wine log taken with WINEDEBUG=trace+gdi and prints "NAME COUNT" for every line
# "<mark> NAME" in it: the number of live GDI handles after the last allocation or release logged
# before that line. Wine logs a release with the count from before it.
#
#     awk -v mark=gdi-balance-mark -f gdi_live_counts.awk LOG
{ sub(/\r$/, "") }
/ [0-9]+\/65536$/ { split($NF, n, "/"); live = n[1] - (/ freed / ? 1 : 0) }
$1 == mark { print $2, live }
