#!/bin/sh
# Runs read_and_write_files_as_their_writers_mean.prg in a folder of its own,
# as the program suite does, and reads the files it wrote with R (haven,
# foreign, data.table: check_with_r.R) and LibreOffice
# (check_with_libreoffice.py), which the build's machines lack. Run by hand
# with those installed and the built program:
#   import/tests/programs/data/fidelity/check_with_r.sh build/dev/app/tamrix
set -e
tamrix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
programs=$(dirname "$(dirname "$here")")
tree=$(cd "$programs/../../.." && pwd)
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp -r "$programs/data" "$run/data"
sed "s|^include ../../../lang/|include $tree/lang/|" \
  "$programs/read_and_write_files_as_their_writers_mean.prg" > "$run/program.prg"
cd "$run"
HOME="$run" XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run" QT_QPA_PLATFORM=offscreen \
  "$tamrix" -b program.prg 2>"$run/stderr" || { cat "$run/stderr"; exit 1; }
Rscript --vanilla data/fidelity/check_with_r.R data/fidelity/expected.tsv
/usr/bin/python3 data/fidelity/check_with_libreoffice.py data/fidelity/expected.tsv
