#!/bin/sh
# as_ordinary_user.sh PROGRAM [ARGUMENT...]: runs a test program as the ordinary user nobody, so
# that a root machine also tests the sandbox that a runner started by a user who is not root
# makes (its user namespace, a run's own uid mapped to 1000, no control groups). Exits 77 (the
# test is skipped) when not root, or where nobody cannot reach the program.
user=--reuid=65534
group=--regid=65534
if [ "$(id -u)" != 0 ]; then
  echo "as_ordinary_user: not root: the tests ran as an ordinary user already" >&2
  exit 77
fi
if ! setpriv "$user" "$group" --clear-groups test -x "$1"; then
  echo "as_ordinary_user: nobody cannot reach $1 (a build below a private folder)" >&2
  exit 77
fi
exec setpriv "$user" "$group" --clear-groups "$@"
