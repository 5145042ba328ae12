# Checks shared by the install and package tests: an installed tree under a scratch root, read
# the way a desktop reads it. Sourced; the caller sets -euo pipefail.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The value of KEY in a desktop entry.
desktop_key() {
  sed -n "s/^$2=//p" "$1" | head -n 1
}

# Width and height of a PNG, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ printf "%dx%d\n", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

# check_tree ROOT PREFIX APP-ID SOURCE-DIR: the program, its entry, metadata, icons and sample
# library lie where the desktop entry says, below ROOT.
check_tree() {
  local root=$1 prefix=$2 id=$3 source=$4
  local share=$root$prefix/share
  local entry=$share/applications/$id.desktop
  [[ -f $entry ]] || fail "no desktop entry at $entry"
  [[ -f $share/metainfo/$id.metainfo.xml ]] || fail "no AppStream metadata"

  local exec path icon
  exec=$(desktop_key "$entry" Exec)
  path=$(desktop_key "$entry" Path)
  icon=$(desktop_key "$entry" Icon)
  # Started from the menu, the program reopens the library last opened, else it reads jokes/
  # below its working directory.
  [[ $exec == *" --last-library" ]] || fail "Exec=$exec does not ask for the last library"
  exec=${exec% --last-library}
  [[ $exec == "$prefix"/* && -x $root$exec && -f $root$exec ]] || fail "Exec=$exec is no program"
  [[ $path == "$prefix"/* && -d $root$path/jokes ]] || fail "Path=$path holds no jokes folder"
  diff -r "$source/examples/jokes" "$root$path/jokes" >/dev/null ||
    fail "the installed sample library differs from examples/jokes"

  # The metadata as software centres read it: its desktop entry and icon must be where it says.
  local report
  if command -v appstreamcli >/dev/null; then
    report=$(appstreamcli validate-tree --no-net "$root$prefix" 2>&1) ||
      fail "appstreamcli validate-tree: $report"
  else
    echo "not validated: appstreamcli is not installed (Debian package appstream)"
  fi

  # Debian's places: the program with the games, the manual page compressed in section 6, and
  # the licence in the package's documentation folder.
  [[ $exec == "$prefix/games/quibbix" ]] || fail "Exec=$exec, expected $prefix/games/quibbix"
  local man=$share/man/man6/quibbix.6.gz
  gzip -t "$man" 2>/dev/null || fail "no compressed manual page at $man"
  local doc=$share/doc/quibbix
  cmp -s "$doc/copyright" "$source/debian/copyright" || fail "no copyright file in $doc"

  [[ $icon == "$id" ]] || fail "Icon=$icon, expected $id"
  local size
  for size in 16 22 24 32 48 64 128 256 512; do
    local png=$share/icons/hicolor/${size}x$size/apps/$id.png
    [[ -f $png ]] || fail "no ${size}px icon"
    [[ $(png_size "$png") == "${size}x$size" ]] || fail "$png is $(png_size "$png")"
  done
}
