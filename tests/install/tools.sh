# Sourced by the install tests: the tools they check with, which scripts/setup.sh installs.
#   need_tool PROGRAM PACKAGE   true when PROGRAM is on the PATH. Otherwise, with CI=true,
#                               the test fails (a CI machine must have every tool); else
#                               the check is noted as skipped, and the test ends with the
#                               skip status (77) once the rest has passed.
#   finish                      the test's status: 77 when a check was skipped, else 0
skipped=()

need_tool() {
  command -v "$1" >/dev/null && return 0
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $1 is missing (apt-get install $2, or scripts/setup.sh); CI=true needs every tool" >&2
    exit 1
  fi
  echo "skipped: $1 is missing (apt-get install $2, or scripts/setup.sh)"
  skipped+=("$1")
  return 1
}

skip() {
  echo "skipped: $*"
  skipped+=("$*")
}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

finish() {
  if [ ${#skipped[@]} -gt 0 ]; then
    echo "passed, but skipped: ${skipped[*]}"
    exit 77
  fi
  echo "passed"
  exit 0
}
