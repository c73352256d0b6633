"""Start-up of the Windows program under Wine: the Flash module next to the program, the
class registration, /commit, the settings folder, and bad input."""
import subprocess
import time

from wine_case import WineCase
from wine_session import FLASH_CLASS_KEY, wait_for

PROXY_COMMAND = 32775
FALLBACK_FEATURES_KEY = r"HKCU\Software\Local AppWizard-Generated Applications\Pelmarin\Features"
FATAL_TEXT = "Could not initialize the Flash Player: unable to proceed"
WARNING_START = "No Flash Player is found registered in the system."


class StartUpTest(WineCase):
    def test_module_that_cannot_activate_ends_with_the_fatal_message(self):
        # (module next to the program, what the program asked of it)
        cases = [
            (None, []),
            ("not-a-library", []),
            ("failing", ["DllLocalRegister(0)"]),
        ]
        for module, calls in cases:
            with self.subTest(module=module):
                wine = self.session()
                wine.install(module)
                wine.register_flash_class()
                wine.start()
                box = wine.wait_window("FATAL ERROR", window_class="#32770")
                self.assertEqual(wine.message_text(box), FATAL_TEXT)
                self.assertEqual(list(wine.buttons(box)), [1])
                others = [w for w in wine.windows() if w["visible"] and w["hwnd"] != box["hwnd"]]
                self.assertEqual(others, [], "no other window beside the fatal message")
                # The settings folder comes before the Flash control; logging only with /logs.
                self.assertTrue(wine.roaming("Quendris", "Pelmarin").is_dir())
                self.assertFalse(wine.roaming("Quendris", "Pelmarin", "Logs").exists())
                wine.click("FATAL ERROR", 1)
                wine.wait_exit()
                self.assertEqual(wine.module_calls(), calls)
                self.assertIsNone(wine.visible_window("Pelmarin"))

    def test_unregistered_class_warns_and_then_opens_the_main_window(self):
        wine = self.session()
        wine.install("working")
        wine.start()
        # The caption is the application's name: the program's file name without extension.
        box = wine.wait_window("Pelmarin", window_class="#32770")
        self.assertTrue(wine.message_text(box).startswith(WARNING_START), wine.message_text(box))
        self.assertIn("please contact KELVARO", wine.message_text(box))
        self.assertEqual(wine.module_calls(), [], "the warning comes before the module is loaded")
        wine.click("Pelmarin", 1)
        main = wine.wait_window("Pelmarin")
        self.assertTrue(main["menu"], "the main window, not another message")
        self.assertEqual(wine.module_calls(), ["DllLocalRegister(0)"])
        self.assertIsNone(wine.reg_query(FLASH_CLASS_KEY), "per-process activation registers nothing")
        wine.inspect("close", "Pelmarin.exe", "Pelmarin")
        wine.wait_exit()

    def test_commit_registers_the_class_only_when_missing_and_shows_nothing(self):
        # (module, class registered before, calls, class key afterwards names the module)
        cases = [
            ("working", False, ["DllRegisterServer()"], True),
            ("working", True, ["DllLocalRegister(0)"], False),
            ("failing", False, ["DllRegisterServer()"], False),
            (None, False, [], False),
        ]
        for module, registered, calls, names_module in cases:
            with self.subTest(module=module, registered=registered):
                wine = self.session()
                wine.install(module)
                if registered:
                    wine.register_flash_class()
                wine.start("/commit")
                seen = []
                while wine.program_running():
                    seen += [w["caption"] for w in wine.windows() if w["visible"]]
                    time.sleep(0.2)
                self.assertEqual(wine.wait_exit(), 0)
                self.assertEqual(seen, [], "nothing is shown with /commit")
                self.assertEqual(wine.module_calls(), calls)
                key = wine.reg_query(FLASH_CLASS_KEY)
                if names_module:
                    self.assertIsNotNone(key, "the class key was written")
                    self.assertEqual(key[""].lower(), r"c:\pelmarin\moxve32_24.ocx")
                elif not registered:
                    self.assertIsNone(key)


class BadInputTest(WineCase):
    def test_program_folder_too_long_for_the_module_path_fails_closed(self):
        # 270 characters of folders: the program's own path does not fit MAX_PATH.
        folder = "\\".join(["P" * 50] * 5 + ["Pelmarin"])
        wine = self.session()
        wine.install("working", folder=folder)
        wine.register_flash_class()
        wine.start()
        box = wine.wait_window("FATAL ERROR", window_class="#32770")
        self.assertEqual(wine.message_text(box), FATAL_TEXT)
        wine.click("FATAL ERROR", 1)
        wine.wait_exit()
        self.assertEqual(wine.module_calls(), [], "no module of a truncated path is loaded")

    def test_corrupt_settings_file_still_opens_the_main_window_and_is_kept(self):
        wine = self.session()
        wine.install("working")
        wine.register_flash_class()
        ini = wine.roaming("Quendris", "Pelmarin", "AppSettings.ini")
        ini.parent.mkdir(parents=True)
        garbage = bytes(range(256)) * 4 + b"[Features\r\nProxyMode=\xff\xfe\r\nProxy"
        ini.write_bytes(garbage)
        wine.start()
        wine.wait_window("Pelmarin")
        self.assertEqual(wine.module_calls(), ["DllLocalRegister(0)"])
        self.assertEqual(ini.read_bytes(), garbage, "nothing is lost or rewritten at start")
        wine.inspect("close", "Pelmarin.exe", "Pelmarin")
        wine.wait_exit()

    def test_unwritable_profile_runs_without_a_message_and_loses_nothing(self):
        # Where the settings folder cannot be made, the registry keeps the settings; a
        # settings file that refuses writes is read and left as it was.
        settings = b"[Features]\r\nProxyMode=0\r\nProxy=\r\n"
        for case in ("roaming folder that refuses writes", "company folder that is a file",
                     "settings file and folder that refuse writes"):
            with self.subTest(profile=case):
                wine = self.session()
                wine.install("working")
                wine.register_flash_class()
                company = wine.roaming("Quendris")
                ini = wine.roaming("Quendris", "Pelmarin", "AppSettings.ini")
                if case == "roaming folder that refuses writes":
                    self.refuse_writes(wine.roaming())
                elif case == "company folder that is a file":
                    company.write_bytes(b"not a folder")
                else:
                    ini.parent.mkdir(parents=True)
                    ini.write_bytes(settings)
                    self.refuse_writes(ini)
                    self.refuse_writes(ini.parent)
                wine.start("/logs")
                wine.wait_window("Pelmarin")
                # The proxy dialog's OK writes a setting.
                wine.command("Pelmarin", PROXY_COMMAND)
                wine.wait_window("Proxy settings")
                wine.click("Proxy settings", 1)
                wait_for("the dialog to close", lambda: wine.visible_window("Proxy settings") is None)
                others = [w["caption"] for w in wine.windows() if w["visible"] and w["caption"] != "Pelmarin"]
                self.assertEqual(others, [], "no message about the profile")
                wine.inspect("close", "Pelmarin.exe", "Pelmarin")
                self.assertEqual(wine.wait_exit(), 0)
                features = wine.reg_query(FALLBACK_FEATURES_KEY)
                if case == "settings file and folder that refuse writes":
                    self.assertEqual(ini.read_bytes(), settings, "the settings file is kept as it was")
                    self.assertEqual(sorted(p.name for p in ini.parent.iterdir()), ["AppSettings.ini"])
                    self.assertIsNone(features, "the file stays the settings' place")
                    continue
                if case == "company folder that is a file":
                    self.assertEqual(company.read_bytes(), b"not a folder", "the file in the way is kept")
                else:
                    self.assertFalse(company.exists(), "nothing appeared in the folder that refuses writes")
                self.assertIsNotNone(features, "the settings went to the registry")
                self.assertEqual(features.get("ProxyMode"), "0x0")

    def refuse_writes(self, path):
        """Makes the file or folder refuse every change. Wine runs as root here, and root passes
        permission bits (Wine's read-only attribute is only those bits); the immutable
        attribute stops root too, so Windows calls see their writes denied."""
        if subprocess.run(["chattr", "+i", str(path)], capture_output=True).returncode != 0:
            self.skipTest("chattr +i is not available here")
        # Cleanups run last first: the folder is writable again before the prefix is removed.
        self.addCleanup(subprocess.run, ["chattr", "-i", str(path)], capture_output=True)
