#!/usr/bin/env bash
# Runs a command where it can account for its runs through control groups:
#   scripts/with_control_groups.sh COMMAND [ARGUMENTS]
# On a systemd machine with control groups v2, an ordinary user may make groups only in the part
# of the tree that systemd delegates to that user, and a login session's scope is not part of it:
# there the command runs in a delegated scope of the user's own manager (systemd-run --user
# --scope -p Delegate=yes). Elsewhere (root, control groups v1, no user manager) it runs as it is.
# Exit code: the command's.
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,8s/^# \{0,1\}//p' "$0"; exit 0 ;;
  "") echo "with_control_groups: expected a command (--help)" >&2; exit 2 ;;
esac
if [ "$(id -u)" -ne 0 ] && [ "$(stat -fc %T /sys/fs/cgroup 2>/dev/null)" = cgroup2fs ] &&
   command -v systemd-run > /dev/null &&
   systemd-run --user --scope --quiet -p Delegate=yes true > /dev/null 2>&1; then
  exec systemd-run --user --scope --quiet -p Delegate=yes "$@"
fi
exec "$@"
