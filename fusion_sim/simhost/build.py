"""Where the add-in under test was built: the folder named by BORVANE_BUILD
(relative paths from the repository root), by default build/release. Its
`Borvane/` subfolder is the staged add-in folder."""

import os
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]


def build_folder(default="release"):
    folder = Path(os.environ.get("BORVANE_BUILD", REPO / "build" / default))
    return folder if folder.is_absolute() else REPO / folder


def addin_folder(default="release"):
    return build_folder(default) / "Borvane"


def put_addin_on_path(default="release"):
    """Makes the staged add-in importable, as Fusion's entry script does."""
    sys.path.insert(0, str(addin_folder(default)))
