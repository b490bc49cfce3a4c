#!/usr/bin/env bash
# Two server processes behind nginx with the sample configuration, all on
# loopback and in a folder of the test's own (nginx as the calling user, no
# service, on a port of its own as a site on another port than 80 is; the
# processes answer only the site's name and posts of its own origin, as a
# browser sends them): new sessions spread over the processes, each session sticks to
# its process, a process that goes away loses only its own sessions,
# whose next page load is a fresh page and whose next post asks for one,
# and a process that comes back takes new visitors at once.
# Usage: tests/scale/run.sh TEST_SERVER [NGINX_CONF]
set -euo pipefail
server=$1
here=$(cd "$(dirname "$0")" && pwd)
conf=${2:-$here/../../deploy/nginx/tapkit.conf}
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "nginx is not installed (scripts/install-deps.sh installs it)"; exit 1; }

dir=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- nginx error log"; cat "$dir/error.log" 2>/dev/null || true
  exit 1
}

start_app() {  # NAME [PORT] -> port on stdout
  "$server" --form scale --host 127.0.0.1 --port "${2:-0}" --instance "$1" --allowed-host 127.0.0.1 \
    >"$dir/$1.out" 2>"$dir/$1.err" &
  pids+=($!)
  eval "pid_$1=$!"
  for _ in $(seq 100); do
    grep -q '^listening' "$dir/$1.out" && break
    sleep 0.1
  done
  sed -n 's/^listening on http:\/\/127\.0\.0\.1://p' "$dir/$1.out"
}
start_app a >/dev/null; port_a=$(sed -n 's/^listening on http:\/\/127\.0\.0\.1://p' "$dir/a.out")
start_app b >/dev/null; port_b=$(sed -n 's/^listening on http:\/\/127\.0\.0\.1://p' "$dir/b.out")
[ -n "$port_a" ] && [ -n "$port_b" ] || fail "the servers did not start"

# nginx in one process as the calling user; a port taken by someone else
# makes it fail at once, and another is tried.
mkdir -p "$dir/tmp"
for attempt in $(seq 10); do
  port=$((20000 + RANDOM % 30000))
  sed -e "s/127\.0\.0\.1:8081/127.0.0.1:$port_a/g" -e "s/127\.0\.0\.1:8082/127.0.0.1:$port_b/g" \
      -e "s/listen 80;/listen 127.0.0.1:$port;/" "$conf" >"$dir/tapkit.conf"
  cat >"$dir/nginx.conf" <<CONF
daemon off;
master_process off;
pid $dir/nginx.pid;
error_log $dir/error.log warn;
events { worker_connections 256; }
http {
    access_log off;
    client_body_temp_path $dir/tmp/body;
    proxy_temp_path $dir/tmp/proxy;
    fastcgi_temp_path $dir/tmp/fastcgi;
    uwsgi_temp_path $dir/tmp/uwsgi;
    scgi_temp_path $dir/tmp/scgi;
    include $dir/tapkit.conf;
}
CONF
  "$nginx" -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" &
  nginx_pid=$!
  up=
  for _ in $(seq 50); do
    kill -0 "$nginx_pid" 2>/dev/null || break
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then up=1; break; fi
    sleep 0.1
  done
  if [ -n "$up" ]; then pids+=("$nginx_pid"); break; fi
  kill "$nginx_pid" 2>/dev/null || true
  wait "$nginx_pid" 2>/dev/null || true
done
[ -n "$up" ] || fail "nginx did not start"
url="http://127.0.0.1:$port"

# GET / with an optional cookie: "STATUS COOKIE TOKEN" (cookie "-" when none is set).
page() {
  local args=(-s -D "$dir/head" -o "$dir/body" -w '%{http_code}' --max-time 10)
  [ -n "${1:-}" ] && args+=(-H "Cookie: tapkit_session=$1")
  local status cookie token
  status=$(curl "${args[@]}" "$url/")
  cookie=$(sed -n 's/^[Ss]et-[Cc]ookie: tapkit_session=\([^;]*\);.*/\1/p' "$dir/head")
  token=$(grep -o 'name="IW_Token" value="[0-9a-f]*"' "$dir/body" | sed 's/.*value="\([0-9a-f]*\)"/\1/')
  echo "$status ${cookie:--} ${token:--}"
}
# A full submit of TAP: "STATUS BODY".
submit() {
  local status
  status=$(curl -s -o "$dir/body" -w '%{http_code}' --max-time 10 -H "Cookie: tapkit_session=$1" -H "Origin: $url" \
    -H 'Content-Type: application/x-www-form-urlencoded' --data "IW_Token=$2&IW_Action=TAP&IW_ActionParam=" \
    "$url/\$/submit")
  echo "$status $(tr -d '\n' <"$dir/body")"
}
# A tap on TAP: "STATUS BODY".
tap() {
  local status
  status=$(curl -s -o "$dir/body" -w '%{http_code}' --max-time 10 -H "Cookie: tapkit_session=$1" -H "Origin: $url" \
    -H 'Content-Type: application/x-www-form-urlencoded' \
    --data "IW_Token=$2&IW_CallBack=TAP.DoOnAsyncButtonClick&IW_Event=onClick&IW_Sender=TAP&IW_Changed=" \
    "$url/\$/callback")
  echo "$status $(tr -d '\n' <"$dir/body")"
}

# New visitors spread over both processes.
cookies=() tokens=()
on_a=0 on_b=0
for i in $(seq 12); do
  read -r status cookie token < <(page)
  [ "$status" = 200 ] && [ "$cookie" != - ] && [ "$token" != - ] || fail "new visitor $i: $status $cookie"
  case $cookie in a.*) on_a=$((on_a + 1)) ;; b.*) on_b=$((on_b + 1)) ;; *) fail "cookie without a process: $cookie" ;; esac
  cookies+=("$cookie") tokens+=("$token")
done
echo "new sessions: $on_a on a, $on_b on b"
[ $on_a -ge 3 ] && [ $on_b -ge 3 ] || fail "new sessions did not spread ($on_a on a, $on_b on b)"

# Each session sticks: its taps count on, its page keeps its cookie.
for round in 1 2 3; do
  for i in "${!cookies[@]}"; do
    out=$(tap "${cookies[$i]}" "${tokens[$i]}")
    [[ $out == "200 "*"taps $round"* ]] || fail "session ${cookies[$i]} tap $round: ${out:0:200}"
  done
done
for i in "${!cookies[@]}"; do
  read -r status cookie _ < <(page "${cookies[$i]}")
  [ "$status" = 200 ] && [ "$cookie" = - ] || fail "session ${cookies[$i]} lost on reload: $status $cookie"
done
echo "sessions stick: 3 taps and a reload each"

# Process b goes away: its sessions' next page is a fresh page from a (their
# posts are answered 409, on which the page reloads); a's sessions go on.
kill "$pid_b"
wait "$pid_b" 2>/dev/null || true
for i in "${!cookies[@]}"; do
  c=${cookies[$i]}
  case $c in
    a.*)
      out=$(tap "$c" "${tokens[$i]}")
      [[ $out == "200 "*"taps 4"* ]] || fail "session $c of the living process: ${out:0:200}"
      ;;
    b.*)
      out=$(tap "$c" "${tokens[$i]}")
      [[ $out == "409 "* ]] || fail "post of lost session $c: ${out:0:200}"
      # The browser shows a full submit's answer: a page that loads the page again.
      out=$(submit "$c" "${tokens[$i]}")
      [[ $out == "409 "*'<meta http-equiv="refresh" content="0; url=/">'* ]] || fail "full submit of lost session $c: ${out:0:300}"
      read -r status cookie token < <(page "$c")
      [ "$status" = 200 ] && [[ $cookie == a.* ]] || fail "lost session $c reloaded: $status $cookie"
      out=$(tap "$cookie" "$token")
      [[ $out == "200 "*"taps 1"* ]] || fail "fresh session $cookie: ${out:0:200}"
      ;;
  esac
done
read -r status cookie _ < <(page)
[ "$status" = 200 ] && [[ $cookie == a.* ]] || fail "new visitor with b gone: $status $cookie"
echo "b gone: its sessions start afresh on a, a's sessions go on"

# b comes back on its port (a restart): right away new visitors land on it
# again and their first taps succeed. A process marked down for a single
# failed request (nginx's default) would send them to the other one, where
# the tap is answered 409 and the page reloads, for 10 s.
start_app b "$port_b" >/dev/null
grep -q "^listening on http://127.0.0.1:$port_b" "$dir/b.out" || fail "b did not start again on port $port_b"
ms() { echo $(($(date +%s%N) / 1000000)); }
since=$(ms)
back=0 tries=0
while [ $back -lt 3 ] && [ $(($(ms) - since)) -lt 1000 ]; do
  tries=$((tries + 1))
  read -r status cookie token < <(page)
  [ "$status" = 200 ] || fail "new visitor after b's restart: $status"
  out=$(tap "$cookie" "$token")
  [[ $out == "200 "*"taps 1"* ]] || fail "first tap of $cookie, $(($(ms) - since)) ms after b's restart: ${out:0:200}"
  case $cookie in b.*) back=$((back + 1)) ;; esac
done
[ $back -ge 3 ] || fail "only $back of $tries new visitors reached b in the second after its restart"
echo "b restarted: within $(($(ms) - since)) ms $back of $tries new visitors were on b, every first tap answered"
echo PASS
