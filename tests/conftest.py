import pathlib
import sys

REPO = pathlib.Path(__file__).resolve().parent.parent

for folder in (REPO / "fusion_sim", REPO / "addin"):
    if str(folder) not in sys.path:
        sys.path.insert(0, str(folder))
