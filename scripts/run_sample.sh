#!/usr/bin/env bash
# The main job: builds Borvane and runs it on the bundled sample part in the
# simulated host, printing the holes found and the operations created.
source "$(dirname "$0")/prepare.sh"
cd "$repo"
build build/release /usr/bin/python3
BORVANE_BUILD=build/release /usr/bin/python3 scripts/sample_run.py
