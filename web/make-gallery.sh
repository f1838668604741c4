#!/usr/bin/env bash
# The page's gallery: each pattern's checked reference picture scaled to a
# quarter and reduced to 64 colours (about 5 KB each), a button that starts it.
#   web/make-gallery.sh GOLDEN_DIR OUTPUT
set -euo pipefail
golden=$1 output=$2
pictures=("$golden"/[0-9][0-9]-*-640x480x24.png)
if [ "${#pictures[@]}" -ne 22 ] || [ ! -f "${pictures[0]}" ]; then
  echo "make-gallery: $golden has ${#pictures[@]} pictures NN-NAME-640x480x24.png, not 22" >&2
  exit 1
fi
{
  for picture in "${pictures[@]}"; do
    file=$(basename "$picture" -640x480x24.png)
    number=$((10#${file%%-*})) name=${file#*-}
    data=$(convert "$picture" -filter Box -resize 160x120 -colors 64 -strip png:- | base64 -w0)
    printf '      <li><button type="button" data-pattern="%d" data-name="%s"><img src="data:image/png;base64,%s" width="160" height="120" alt=""> %d %s</button></li>\n' \
      "$number" "$name" "$data" "$number" "$name"
  done
} > "$output.new"
mv "$output.new" "$output"
