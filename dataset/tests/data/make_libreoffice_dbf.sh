#!/bin/sh
# Writes libreoffice_sales.dbf from libreoffice_sales.csv with LibreOffice's
# dBASE filter (libreoffice-calc-nogui and libreoffice-base-drivers). Run by
# hand; the output is committed. LibreOffice writes the empty AMOUNT as 0.00
# and the logical column as text.
set -e
cd "$(dirname "$0")"
profile=$(mktemp -d)
out=$(mktemp -d)
trap 'rm -rf "$profile" "$out"' EXIT
soffice -env:UserInstallation="file://$profile" --headless --convert-to dbf --outdir "$out" libreoffice_sales.csv >/dev/null
cp "$out/libreoffice_sales.dbf" libreoffice_sales.dbf
