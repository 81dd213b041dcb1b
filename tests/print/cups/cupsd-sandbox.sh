#!/usr/bin/env bash
# Starts a print server of its own in folder DIR, for tests and trials that must reach a real print
# system without touching the machine's: it listens on DIR/cups.sock only and keeps its spool, logs
# and state in DIR. Two queues write what they get into files of DIR:
#   A4Flat   A4 with no unprintable edge, into DIR/out/A4Flat.pdf
#   Letter36 US Letter with edges of 36 pt (left, top, right) and 54 pt (bottom), into DIR/out/Letter36.pdf
# Both print a job as PDF, after the filter that every PDF job passes (it applies the page ranges
# and page sets that the job asks for), so the output is what a real printer would print.
#
#   cupsd-sandbox.sh start DIR [PID]  starts the server (anew, if one runs in DIR) and adds the queues;
#                                     prints the socket's path. With PID, the server stops and DIR
#                                     is removed once process PID has ended, however it ended.
#   cupsd-sandbox.sh stop DIR         stops it
# Exit status 77 when the print server is not installed, or cannot start or print here.
set -u
action=${1:-}
dir=${2:-}
owner=${3:-}
[ -n "$action" ] && [ -n "$dir" ] || { echo "usage: $0 start DIR [PID] | stop DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
[ -d "$dir" ] && dir=$(cd "$dir" && pwd)

# Whether process $1 runs and has not ended: an ended process stays a zombie until some process
# collects it, which may take long where it was handed to the system's first process.
running() {
  local state
  [ -r "/proc/$1/stat" ] || return 1
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# The pid of the server of this folder: only a process that runs on this folder's configuration.
server() {
  local pid
  pid=$(cat "$dir/cupsd.pid" 2>/dev/null) || return 1
  [ -n "$pid" ] && running "$pid" && tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "-c $dir/cupsd.conf " &&
    echo "$pid"
}

stop() {
  local pid
  if pid=$(server); then
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do running "$pid" || break; sleep 0.05; done
    running "$pid" && kill -KILL "$pid" 2>/dev/null
  fi
  rm -f "$dir/cupsd.pid"
}

stop  # a server that this folder already holds makes way for the new one
[ "$action" = stop ] && exit 0

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
[ -x "$cupsd" ] && [ -x "$lpadmin" ] && [ -x /usr/lib/cups/filter/pdftopdf ] || { echo "no print server installed" >&2; exit 77; }

mkdir -p "$dir"/{spool/tmp,cache,state,log,out,ppd}
dir=$(cd "$dir" && pwd)
chmod 755 "$dir" "$dir/out"
# Run by root, the server hands jobs to its usual unprivileged account; run by anyone else, to them.
if [ "$(id -u)" -eq 0 ]; then
  accounts=$'User lp\nGroup lp\nSystemGroup root'
else
  accounts="SystemGroup $(id -gn)"
fi
cat > "$dir/cupsd.conf" <<CONF
LogLevel warn
Listen $dir/cups.sock
Browsing No
DefaultAuthType None
WebInterface No
JobRetryInterval 1
MaxJobs 0
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
Sandboxing Relaxed
$accounts
CONF
chmod 640 "$dir/cupsd.conf" "$dir/cups-files.conf"

# In the foreground of a process of its own, so that its pid is known and no other server is touched.
setsid "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" > "$dir/log/cupsd.out" 2>&1 < /dev/null &
echo $! > "$dir/cupsd.pid"
for _ in $(seq 100); do
  [ -S "$dir/cups.sock" ] && break
  kill -0 $! 2>/dev/null || { echo "the print server did not start: $(cat "$dir/log/cupsd.out")" >&2; exit 77; }
  sleep 0.1
done
[ -S "$dir/cups.sock" ] || { echo "the print server did not listen" >&2; stop; exit 77; }
if [ -n "$owner" ]; then
  # A watcher of its own, apart from every output of its caller, so that no one waits for it.
  setsid bash -c 'while kill -0 "$1" 2>/dev/null && [ -f "$2/cupsd.pid" ]; do sleep 0.5; done
                  [ -f "$2/cupsd.pid" ] && "$3" stop "$2" && rm -rf "$2"' \
    watcher "$owner" "$dir" "$here/$(basename "$0")" > /dev/null 2>&1 < /dev/null &
fi

export CUPS_SERVER=$dir/cups.sock
add() {  # name ppd
  : > "$dir/out/$1.pdf"
  chmod 666 "$dir/out/$1.pdf"
  "$lpadmin" -p "$1" -E -v "file://$dir/out/$1.pdf" -P "$2" 2>>"$dir/log/lpadmin.out" ||
    { echo "could not add queue $1: $(cat "$dir/log/lpadmin.out")" >&2; stop; exit 77; }
}
add A4Flat "$here/A4Flat.ppd"
add Letter36 "$here/Letter36.ppd"

# A server that starts may still be unable to run its filters here: one page must come out.
lp=$(command -v lp || echo /usr/bin/lp)
page=/usr/share/cups/data/default.pdf
if [ ! -x "$lp" ] || [ ! -f "$page" ] || ! "$lp" -d A4Flat "$page" > /dev/null 2>&1; then
  echo "the print server cannot print here" >&2; stop; exit 77
fi
for _ in $(seq 100); do
  [ -s "$dir/out/A4Flat.pdf" ] && [ -z "$(lpstat -o A4Flat 2>/dev/null)" ] && break
  sleep 0.1
done
[ -s "$dir/out/A4Flat.pdf" ] || { echo "the print server printed nothing" >&2; stop; exit 77; }
: > "$dir/out/A4Flat.pdf"
echo "$dir/cups.sock"
