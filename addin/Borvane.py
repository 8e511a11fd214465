"""Entry script: Fusion calls run() when it starts the add-in and stop()
when it stops it."""

import os
import sys

_HERE = os.path.dirname(os.path.abspath(__file__))
if _HERE not in sys.path:
    sys.path.append(_HERE)

import addin_main  # noqa: E402


def run(context):
    addin_main.start_addin(context)


def stop(context):
    addin_main.stop_addin(context)
