"""Base of the Wine test cases: a fresh session per test, a screenshot of its display and
the program's output kept when the test fails."""
import shutil
import unittest
from pathlib import Path

from wine_session import Config, WineSession


class WineCase(unittest.TestCase):
    def session(self):
        session = WineSession(self.id().rsplit(".", 2)[-1])
        self.addCleanup(self._end, session)
        return session

    def failed(self):
        """Whether the running test has failed so far (read while it cleans up)."""
        outcome = getattr(self, "_outcome", None)
        return outcome is not None and not getattr(outcome, "success", True)

    def _end(self, session):
        if self.failed() and Config.output:
            session.screenshot("failed")
            out = session.folder / "program.out"
            if out.exists():
                Path(Config.output).mkdir(parents=True, exist_ok=True)
                shutil.copy(out, Path(Config.output) / f"{Config.arch}-{session.name}-program.out")
        session.close()
