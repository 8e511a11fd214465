"""Reference-leak check, run on the debug interpreter: repeated load, start,
stop, cleanup and analysis cycles must leave sys.gettotalrefcount() flat.

Run as a script (not collected by pytest): BORVANE_BUILD=<debug build> python3-dbg tests/leakcheck.py
"""

import gc
import os
import shutil
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
BUILD = Path(os.environ.get("BORVANE_BUILD", REPO / "build" / "debug"))
if not BUILD.is_absolute():
    BUILD = REPO / BUILD
sys.path[:0] = [str(BUILD / "Borvane"), str(REPO / "fusion_sim")]

import simhost  # noqa: E402

ROUNDS = 30
WARM_UP = 5
# A few references may move between rounds through interning and caches;
# a leak grows with every round.
TOLERANCE = 10


def one_cycle():
    session = simhost.new_session()
    for name in ("addin_main", "command_ui", "op_cleanup"):
        sys.modules.pop(name, None)
    import addin_main
    import op_cleanup

    addin_main.start_addin(None)
    addin_main.start_addin(None)
    addin_main.stop_addin(None)
    addin_main.stop_addin(None)

    doc = session.new_document()
    setup = session.add_setup(doc, "Setup1")
    for i in range(5):
        session.add_operation(setup, "Op%d" % i, has_error=i % 2 == 1, error="failed")
    session.fail("Operation.error", nth=1)
    op_cleanup.check_and_clean(session.cam(doc))
    op_cleanup.check_and_clean(None)
    session.fail("CommandDefinitions.addButtonDefinition", nth=1)
    addin_main.start_addin(None)
    addin_main.stop_addin(None)


def total():
    gc.collect()
    return sys.gettotalrefcount()


def main():
    data_dir = tempfile.mkdtemp()
    os.environ["BORVANE_DATA_DIR"] = data_dir
    try:
        for _ in range(WARM_UP):
            one_cycle()
        before = total()
        for _ in range(ROUNDS):
            one_cycle()
        after = total()
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)
    growth = after - before
    print("leakcheck: %d rounds, total refcount %d -> %d (growth %d)" % (ROUNDS, before, after, growth))
    if abs(growth) > TOLERANCE:
        print("leakcheck: references grow with every round: a leak")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
