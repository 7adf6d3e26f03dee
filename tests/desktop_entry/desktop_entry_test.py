"""scripts/desktop-entry in a home of its own: the menu entry passes
desktop-file-validate, the file types reach the MIME database that
update-mime-database builds, and the icon is the application's."""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
SCRIPT = os.path.join(ROOT, "scripts", "desktop-entry")
NS = "{http://www.freedesktop.org/standards/shared-mime-info}"


class DesktopEntry(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp()
        self.data = os.path.join(self.home, "share")
        env = dict(os.environ, HOME=self.home, XDG_DATA_HOME=self.data)
        # A checkout in a folder with a space and a quote in its name.
        self.command = os.path.join(self.home, 'my "cnc" tools', "run")
        for _ in range(2):  # a second run rewrites the same files
            subprocess.run([SCRIPT, self.command], env=env, check=True, capture_output=True)

    def tearDown(self):
        shutil.rmtree(self.home)

    def test_the_menu_entry_is_valid_and_runs_the_command_with_the_file(self):
        entry = os.path.join(self.data, "applications", "dorvilex.desktop")
        if shutil.which("desktop-file-validate"):
            result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(entry, encoding="utf-8") as f:
            lines = f.read().splitlines()
        # Each quote escaped for the Exec key, that backslash escaped again for the file.
        self.assertIn('Exec="%s" %%f' % self.command.replace('"', '\\\\"'), lines)
        self.assertIn("Icon=dorvilex", lines)
        mime = next(l for l in lines if l.startswith("MimeType="))
        self.assertEqual(
            set(filter(None, mime[len("MimeType="):].split(";"))),
            {"application/x-dorvilex-project", "application/x-dorvilex-cadcam", "text/x-gcode"},
        )

    def test_the_file_types_reach_the_mime_database(self):
        source = ET.parse(os.path.join(self.data, "mime", "packages", "dorvilex.xml")).getroot()
        globs = {t.get("type"): [g.get("pattern") for g in t.iter(NS + "glob")] for t in source}
        self.assertEqual(
            globs,
            {
                "application/x-dorvilex-project": ["*.cncproj"],
                "application/x-dorvilex-cadcam": ["*.cnccad.json"],
                "text/x-gcode": ["*.nc"],
            },
        )
        if not shutil.which("update-mime-database"):
            self.skipTest("update-mime-database is not installed")
        with open(os.path.join(self.data, "mime", "globs2"), encoding="utf-8") as f:
            built = f.read()
        for line in ("application/x-dorvilex-project:*.cncproj", "application/x-dorvilex-cadcam:*.cnccad.json",
                     "text/x-gcode:*.nc"):
            self.assertIn(line, built)

    def test_the_icon_is_the_applications(self):
        icon = os.path.join(self.data, "icons", "hicolor", "512x512", "apps", "dorvilex.png")
        self.assertTrue(filecmp.cmp(icon, os.path.join(ROOT, "assets", "images", "logo_app_512.png"), shallow=False))


if __name__ == "__main__":
    unittest.main()
