#!/bin/sh
# Makes the test database extension known to a run: the engine's probe
# extension library (built beside the program's tests; $2 names the running
# program) copied into the run's folder and registered in the run's class
# registry under the ProgID $1.
set -e
program=$(readlink "$2")
probe="$(dirname "$program")/../dbengine/tests/probe/libtxdbextprobe.so"
cp "$probe" "$PWD/probe_extension.so"
chmod 755 "$PWD/probe_extension.so"
mkdir -p "$XDG_CONFIG_HOME/tamrix"
registry="$XDG_CONFIG_HOME/tamrix/com_classes.ini"
{
  echo "[ProgID $1]"
  echo "CLSID={6E2B7C1A-8F34-4D5E-9A61-3C0F2B8D7E45}"
  echo
  echo "[CLSID {6E2B7C1A-8F34-4D5E-9A61-3C0F2B8D7E45}]"
  echo "ProgID=$1"
  echo "Library=$PWD/probe_extension.so"
} > "$registry"
chmod 644 "$registry"
