#!/bin/sh
# A prefix made by tools/wine-run.sh --create: none of its user folders is a
# link (to the home folder or elsewhere). A link that appears later (a prefix
# made before, a Wine update) is replaced by a folder at the next run, and
# what it pointed to is left alone; a link deeper down is not the prefix's
# to change.
set -u
prefix=$1
run=$(dirname "$0")/../tools/wine-run.sh
links=$(find "$prefix/drive_c/users" -type l)
if [ -n "$links" ]; then
  echo "links among the prefix's user folders:"
  echo "$links"
  exit 1
fi

outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
echo kept >"$outside/file.txt"
user_folder=$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
link="$user_folder/Relinked"
ln -s "$outside" "$link"
deeper="$user_folder/Temp/qe-kept-link"
ln -s "$outside" "$deeper"
"$run" --own-folders "$prefix"
status=0
if [ -L "$link" ] || [ ! -d "$link" ]; then
  echo "a run left the link $link in place"
  status=1
fi
[ "$(cat "$outside/file.txt")" = kept ] || { echo "the link's target was changed"; status=1; }
[ -L "$deeper" ] || { echo "a link inside a user folder was replaced"; status=1; }
rm -rf "$link" "$deeper"
exit $status
