#!/usr/bin/env bash
# ./scripts/run --web: builds the browser editions and serves them beside the data from one nginx, on the
# same port every time (8800 unless --port says another), so the browser keeps the site's origin, and with
# it the saved lines and the offline copy, from one run to the next.
#   scripts/run --web [--port N] [--host ADDRESS] [--no-build] [DATA]
# --host 0.0.0.0 (every address of this computer) or one of its addresses lets the phones of the same
# network in; the default, 127.0.0.1, is this computer alone. --no-build serves the editions build-web/
# already holds. The first lines printed are the addresses to open, then a QR code of the network one
# where qrencode is installed (scripts/install-web-deps installs it).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

usage() {
  echo "usage: scripts/run --web [--port N] [--host ADDRESS] [--no-build] [DATA]" >&2
  exit 2
}
port=8800
host=127.0.0.1
build=1
data=
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [[ ${2:-} =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] || { echo "--port needs a port, 1 to 65535" >&2; exit 2; }
      port=$2; shift 2 ;;
    --host)
      [ -n "${2:-}" ] || { echo "--host needs an address, for instance 0.0.0.0" >&2; exit 2; }
      host=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --*) usage ;;
    *) [ -z "$data" ] || usage; data=$1; shift ;;
  esac
done

[ $build -eq 0 ] || "$root/scripts/build-web" >&2
tools=${TARNWICK_WEB_TOOLS:-$root/build-web/native}
for edition in state all; do
  [ -d "$root/build-web/$edition" ] || { echo "no build-web/$edition: run without --no-build" >&2; exit 1; }
done

folder=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-web.XXXXXX")
server=
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap stop EXIT
trap 'exit 0' INT TERM

cp -r "$root/build-web/state" "$folder/site"
cp -r "$root/build-web/all" "$folder/site/all"
# Made before the server starts, so that the wait below never reads a file not yet there.
: >"$folder/out"
TARNWICK_WEB_SITE="$folder/site" TARNWICK_SERVER_BINARY="$tools/tarnwick-server" \
  "$root/scripts/serve-nginx" --host "$host" --port "$port" ${data:+"$data"} >"$folder/out" &
server=$!
url=
while [ -z "$url" ]; do
  kill -0 "$server" 2>/dev/null || { wait "$server" || exit $?; exit 1; }
  url=$(sed -n 's/^listening on //p' "$folder/out")
  [ -n "$url" ] || sleep 0.05
done

# The address a phone of the same network opens: the one asked for, or with every address this computer's
# first one on a network (loopback and link-local left out).
network=
case "$host" in
  127.*|localhost|::1) ;;
  0.0.0.0|::)
    address=$(ip -4 -o addr show scope global 2>/dev/null | awk '{ sub(/\/.*/, "", $4); print $4; exit }')
    [ -n "$address" ] || address=$(hostname -I 2>/dev/null | awk '{ print $1 }')
    [ -z "$address" ] || network="http://$address:$port/" ;;
  *:*) network="http://[$host]:$port/" ;;
  *) network="http://$host:$port/" ;;
esac

echo "listening on $url"
echo "the state edition: $url/"
echo "all the states: $url/all/"
if [ -n "$network" ]; then
  echo "on a phone of the same network: $network"
  if command -v qrencode >/dev/null; then
    qrencode -t ANSIUTF8 "$network"
  fi
fi
echo "Ctrl+C stops it."
wait "$server"
