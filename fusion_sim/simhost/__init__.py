"""Driver of the simulated host for tests and demos: start a session, build
documents, set faults, read what the add-in did (see session.py)."""

from .dialogs import Dialog, InputInfo, UserActionError
from .session import CAM_WORKSPACE_ID, MILLING_TAB_ID, PanelInfo, ProgressInfo, Session, new_session

__all__ = ["CAM_WORKSPACE_ID", "MILLING_TAB_ID", "Dialog", "InputInfo", "PanelInfo", "ProgressInfo",
           "Session", "UserActionError", "new_session"]
