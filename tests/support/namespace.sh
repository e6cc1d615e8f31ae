# Sourced by the tests that mount things (a tmpfs over the checkout, a full disk, a
# read-only folder) in a mount namespace of their own, so that the machine never sees them.
#
#   mount_namespace   prints the command that runs a program in such a namespace, or
#                     nothing where none can be made: unshare -m as root, unshare -rm as
#                     a user where user namespaces are allowed. In a chroot, whose / is no
#                     mount point and cannot be made private, only where no mount shares
#                     its events with another ("shared:" in mountinfo), so that nothing
#                     mounted inside can reach the machine either.
mount_namespace() {
  local base
  if [ "$(id -u)" -eq 0 ]; then base="unshare -m"; else base="unshare -rm"; fi
  if $base --propagation private true 2>/dev/null; then
    echo "$base --propagation private"
  elif ! grep -q ' shared:' /proc/self/mountinfo && $base --propagation unchanged true 2>/dev/null; then
    echo "$base --propagation unchanged"
  fi
}
