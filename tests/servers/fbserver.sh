#!/usr/bin/env bash
# Starts or stops a private Firebird server for the tests that need one.
#   fbserver.sh start <dir> <port>   root files, lock folder and data folder under <dir>;
#                                    the port is a first choice: when it is taken
#                                    (another build's tests), the next free one is used
#   fbserver.sh stop  <dir>
# It listens on 127.0.0.1 only, runs as the firebird user, and keeps its own
# security database with a random SYSDBA password written to <dir>/env
# (readable by the test user only). Without root or without the server
# package it writes "unavailable" there and the tests that need it skip.
set -euo pipefail
cmd=$1
dir=$2
FBLIB=/usr/lib/x86_64-linux-gnu/firebird/3.0

stop() {
  if [[ -f "$dir/pid" ]]; then
    pid=$(cat "$dir/pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" || true
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/pid"
  fi
}

case "$cmd" in
start)
  port=$3
  stop
  rm -rf "$dir"
  mkdir -p "$dir"
  if [[ $(id -u) -ne 0 || ! -x /usr/sbin/firebird ]] || ! id firebird >/dev/null 2>&1; then
    echo "unavailable" > "$dir/env"
    echo "Firebird server tests skipped: needs root and the firebird3.0-server package"
    exit 0
  fi
  root=$dir/root
  mkdir -p "$root/intl" "$dir/lock" "$dir/data"
  cp "$FBLIB/firebird.msg" "$root/"
  cp -r "$FBLIB/plugins" "$FBLIB/lib" "$FBLIB/UDF" "$root/" 2>/dev/null || true
  cp -L "$FBLIB/intl/libfbintl.so" "$FBLIB/intl/fbintl.conf" "$root/intl/"
  cp -L /etc/firebird/3.0/plugins.conf /etc/firebird/3.0/databases.conf "$root/"
  cp /var/lib/firebird/3.0/system/security3.fdb "$root/security3.fdb"
  # Written before the password is set, so that the password goes into the
  # private security database, never into the system's.
  write_conf() {
    cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
ServerMode = Super
UdfAccess = None
CONF
  }
  write_conf "$port"
  password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  echo "create or alter user SYSDBA password '$password';" \
    | FIREBIRD=$root FIREBIRD_LOCK=$dir/lock isql-fb -q -user SYSDBA "$root/security3.fdb"
  chown -R firebird:firebird "$dir"
  chmod 0770 "$dir/data"
  # Builds side by side start their servers at the same moment: each starts
  # from a port of its own folder, and a port another server took between
  # the check and the start is found by logging in with this password.
  port=$((port + $(printf '%s' "$dir" | cksum | cut -d' ' -f1) % 500))
  started=
  for _ in $(seq 1 20); do
    while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done
    write_conf "$port"
    chown firebird:firebird "$root/firebird.conf"
    FIREBIRD=$root FIREBIRD_LOCK=$dir/lock setsid setpriv --reuid=firebird --regid=firebird --init-groups \
      /usr/sbin/firebird > "$dir/server.log" 2>&1 < /dev/null &
    echo $! > "$dir/pid"
    for _ in $(seq 1 100); do
      if (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then break; fi
      sleep 0.05
    done
    if fbsvcmgr "127.0.0.1/$port:service_mgr" user SYSDBA password "$password" info_server_version \
        >/dev/null 2>&1; then
      started=1
      break
    fi
    stop
    port=$((port + 1))
  done
  if [[ -z "$started" ]]; then
    echo "the test Firebird server did not start" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
  fi
  umask 077
  printf 'port=%s\npassword=%s\ndata=%s\n' "$port" "$password" "$dir/data" > "$dir/env"
  chown root:root "$dir/env"
  echo "Firebird server on 127.0.0.1:$port (pid $(cat "$dir/pid"))"
  ;;
stop)
  stop
  ;;
*)
  echo "usage: $0 start <dir> <port> | stop <dir>" >&2
  exit 2
  ;;
esac
