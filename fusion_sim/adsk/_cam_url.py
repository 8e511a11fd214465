"""`adsk.core.URL` of the simulated host: an address such as a tool
library's "toollibraryroot://Local/Shop/Drills.json"."""

from ._host import SimObject, use_static


class URL(SimObject):
    __slots__ = ("_text",)

    def __init__(self, text):
        self._text = text

    @staticmethod
    def create(url):
        if not isinstance(url, str):
            raise TypeError("URL.create takes the address as a string")
        return use_static("URL.create", lambda: URL(url))

    def toString(self):
        return self._text
