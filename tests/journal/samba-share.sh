#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A real SMB share for the journal's tests, all on the loopback interface: a Samba server (smbd)
# with a user of its own, given by nss_wrapper without touching the system's user database, and
# the FUSE SMB client smbnetfs, which mounts the server's shares into a folder. Everything lives
# under the folder given, and every wait is bounded.
#
#   samba-share.sh start DIR PORT [OWNER]
#                                   starts the server on 127.0.0.1:PORT and the mount in DIR/mnt;
#                                   prints "ready DIR/mnt/127.0.0.1:PORT" once a share answers;
#                                   with OWNER, a process number, everything is stopped once that
#                                   process has ended, so that a test killed on its time-out
#                                   leaves no server and no mount behind
#   samba-share.sh stop DIR         ends both and removes the mount
#   samba-share.sh freeze DIR       stops the server's processes (SIGSTOP): a hung server
#   samba-share.sh thaw DIR         lets them go on (SIGCONT)
#   samba-share.sh kill DIR         kills them (SIGKILL): a server that died
#   samba-share.sh revive DIR       starts the server again on the same port
#   samba-share.sh can-run          says "yes", or "no: WHY" when this machine cannot mount FUSE
#
# The shares: "klass", a folder everyone may write and list (mode 1777); "box", a drop box
# (mode 1733) on a share with "case sensitive = yes", which a drop box needs; and "plainbox", the
# same drop box on a share with the default settings.
set -euo pipefail

command=$1

can_run() {
  if [[ ! -c /dev/fuse ]]; then
    echo "no: /dev/fuse is missing, so no FUSE file system can be mounted here"
    return
  fi
  if ! { exec 9<>/dev/fuse; } 2>/dev/null; then
    echo "no: /dev/fuse cannot be opened by this user"
    return
  fi
  exec 9>&-
  if [[ $(id -u) -ne 0 ]] && ! command -v fusermount >/dev/null; then
    echo "no: not root, and no fusermount to mount FUSE as another user"
    return
  fi
  for program in smbd pdbedit smbnetfs; do
    if ! command -v "$program" >/dev/null && [[ ! -x /usr/sbin/$program ]]; then
      echo "no: $program is not installed (tools/install-deps.sh installs it)"
      return
    fi
  done
  if [[ ! -e /usr/lib/x86_64-linux-gnu/libnss_wrapper.so ]] && ! ldconfig -p | grep -q libnss_wrapper.so; then
    echo "no: libnss_wrapper is not installed (tools/install-deps.sh installs it)"
    return
  fi
  echo yes
}

if [[ $command == can-run ]]; then
  can_run
  exit 0
fi

dir=$2
PATH=$PATH:/usr/sbin

wrapped() {
  NSS_WRAPPER_PASSWD=$dir/passwd NSS_WRAPPER_GROUP=$dir/group LD_PRELOAD=libnss_wrapper.so "$@"
}

# Waits up to the given tenths of a second for a command to succeed.
wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    if "$@" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

start_server() {
  # A session of its own, so that the server and every process it forks for a connection are one
  # process group, which the signals below reach whole.
  # The leader of that session writes its own number, which is the group's, before it becomes the
  # server.
  rm -f "$dir/smbd.pgid"
  setsid bash -c 'echo $$ >"$0.new" && mv "$0.new" "$0" && exec "$@"' "$dir/smbd.pgid" \
    env NSS_WRAPPER_PASSWD="$dir/passwd" NSS_WRAPPER_GROUP="$dir/group" LD_PRELOAD=libnss_wrapper.so \
    smbd --foreground --no-process-group --debug-stdout -s "$dir/smb.conf" </dev/null >>"$dir/log/smbd.out" 2>&1 &
  wait_for 50 test -s "$dir/smbd.pgid"
  local port
  port=$(cat "$dir/port")
  if ! wait_for 100 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port"; then
    echo "the Samba server did not start; its log:" >&2
    tail -20 "$dir/log/smbd.out" >&2
    return 1
  fi
}

signal_server() {
  local pgid
  pgid=$(cat "$dir/smbd.pgid" 2>/dev/null || true)
  [[ -n $pgid ]] && kill "-$1" -- "-$pgid" 2>/dev/null || true
}

case $command in
start)
  port=$3
  mkdir -p "$dir"/{klass,box,plainbox,private,lock,state,cache,pid,log,home/.smb,mnt}
  echo "$port" >"$dir/port"
  chmod 1777 "$dir/klass"
  chmod 1733 "$dir/box" "$dir/plainbox"
  cat >"$dir/passwd" <<EOF
root:x:0:0:root:/root:/bin/bash
student:x:5001:5001:student:$dir/home:/bin/false
nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin
EOF
  cat >"$dir/group" <<EOF
root:x:0:
student:x:5001:
nogroup:x:65534:
EOF
  cat >"$dir/smb.conf" <<EOF
[global]
  workgroup = WORKGROUP
  netbios name = KLASS
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = $port
  disable netbios = yes
  server role = standalone server
  server min protocol = SMB2
  passdb backend = tdbsam:$dir/private/passdb.tdb
  private dir = $dir/private
  lock directory = $dir/lock
  state directory = $dir/state
  cache directory = $dir/cache
  pid directory = $dir/pid
  ncalrpc dir = $dir/lock/ncalrpc
  log file = $dir/log/smbd.log
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
[klass]
  path = $dir/klass
  read only = no
[box]
  path = $dir/box
  read only = no
  case sensitive = yes
[plainbox]
  path = $dir/plainbox
  read only = no
EOF
  printf 'secret\nsecret\n' | wrapped pdbedit -s "$dir/smb.conf" -a -u student -t >/dev/null
  start_server
  cat >"$dir/home/.smb/smb.conf" <<EOF
[global]
  client min protocol = SMB2
  name resolve order = host
EOF
  # A request to a server that does not answer is given up after 20 s, as a real client would.
  cat >"$dir/home/.smb/smbnetfs.conf" <<EOF
auth "student" "secret"
smb_query_browsers "false"
smb_timeout 20000
log_file "$dir/log/smbnetfs.log"
EOF
  chmod 600 "$dir/home/.smb/smbnetfs.conf"
  rm -f "$dir/smbnetfs.pid"
  HOME=$dir/home setsid bash -c 'echo $$ >"$0.new" && mv "$0.new" "$0" && exec "$@"' "$dir/smbnetfs.pid" \
    smbnetfs "$dir/mnt" -f -o allow_other </dev/null >>"$dir/log/smbnetfs.out" 2>&1 &
  wait_for 50 test -s "$dir/smbnetfs.pid"
  share=$dir/mnt/127.0.0.1:$port
  if ! wait_for 100 test -d "$share/klass"; then
    echo "the share was not mounted; smbnetfs said:" >&2
    tail -20 "$dir/log/smbnetfs.out" "$dir/log/smbnetfs.log" >&2 || true
    exit 1
  fi
  if [[ -n ${4:-} ]]; then
    owner=$4
    setsid bash -c 'while kill -0 "$0" 2>/dev/null; do sleep 1; done; exec bash "$1" stop "$2"' \
      "$owner" "$0" "$dir" </dev/null >/dev/null 2>&1 &
  fi
  echo "ready $share"
  ;;
stop)
  signal_server CONT
  signal_server KILL
  if [[ -f $dir/smbnetfs.pid ]]; then
    pid=$(cat "$dir/smbnetfs.pid")
    kill -TERM -- "-$pid" 2>/dev/null || true
    wait_for 50 bash -c "! kill -0 -- -$pid" || kill -KILL -- "-$pid" 2>/dev/null || true
  fi
  umount -l "$dir/mnt" 2>/dev/null || fusermount -u -z "$dir/mnt" 2>/dev/null || true
  rm -f "$dir/smbd.pgid" "$dir/smbnetfs.pid"
  ;;
freeze) signal_server STOP ;;
thaw) signal_server CONT ;;
kill)
  signal_server CONT
  signal_server KILL
  pgid=$(cat "$dir/smbd.pgid")
  wait_for 50 bash -c "! kill -0 -- -$pgid"
  ;;
revive) start_server ;;
*)
  echo "unknown command: $command" >&2
  exit 2
  ;;
esac
