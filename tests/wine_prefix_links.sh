#!/bin/sh
# A prefix made by tools/wine-run.sh --create: none of its user folders is a
# link (to the home folder or elsewhere).
links=$(find "$1/drive_c/users" -type l)
[ -z "$links" ] && exit 0
echo "links among the prefix's user folders:"
echo "$links"
exit 1
