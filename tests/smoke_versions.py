"""Loads the one abi3 build in every other CPython 3.11+ on the machine,
starts and stops the add-in and analyses a hole there, to show one binary
serves them all."""

import glob
import os
import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO / "fusion_sim"))

from simhost.build import build_folder  # noqa: E402

BUILD = build_folder()

PROGRAM = r"""
import sys
sys.path[:0] = [%r, %r]
import simhost
session = simhost.new_session()
import addin_main, op_cleanup
addin_main.start_addin(None)
assert [d[0] for d in session.definitions()][0] == "KestromTools_Drill_v1", session.message_boxes
addin_main.stop_addin(None)
assert session.definitions() == [] and session.message_boxes == []
import adsk.core
from simhost import parts
session.new_document()
plate = parts.Design().root.box(0, 0, 0, 6, 6, 2)
plate.hole(at=(3, 3), face="top", segments=[(1.2, 0.6), (0.68, None)])
[hole] = addin_main._helper_analyze_all_holes(None, [plate.brep], adsk.core.Vector3D.create(0, 0, 1),
                                              adsk.core.Matrix3D.create(), session.ui)
assert hole["report_type_str"] == "Counterbore (Thread Match: M8x1.25)", hole
print("%%d.%%d ok" %% sys.version_info[:2])
""" % (str(BUILD / "Borvane"), str(REPO / "fusion_sim"))


def interpreters():
    found = set(glob.glob("/root/.pyenv/versions/3.*/bin/python3") + glob.glob("/usr/bin/python3.1[1-9]"))
    found |= set(glob.glob(os.path.expanduser("~/.pyenv/versions/3.*/bin/python3")))
    usable = []
    for path in sorted(found):
        version = subprocess.run([path, "-c", "import sys; print(sys.version_info[:2] >= (3, 11))"],
                                 capture_output=True, text=True)
        if version.stdout.strip() == "True":
            usable.append(path)
    return usable


def main():
    paths = interpreters()
    failures = 0
    for path in paths:
        env = dict(os.environ, BORVANE_DATA_DIR=os.path.join(str(BUILD), "smoke-data"))
        run = subprocess.run([path, "-c", PROGRAM], capture_output=True, text=True, env=env)
        print("%s: %s" % (path, (run.stdout + run.stderr).strip().splitlines()[-1] if run.stdout + run.stderr else "?"))
        failures += run.returncode != 0
    print("smoke: %d interpreters, %d failed" % (len(paths), failures))
    return 1 if failures or not paths else 0


if __name__ == "__main__":
    sys.exit(main())
