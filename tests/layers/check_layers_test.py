"""Cases for scripts/check-layers on small dependency logs."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers")
loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
spec = importlib.util.spec_from_loader("check_layers", loader)
check_layers = importlib.util.module_from_spec(spec)
loader.exec_module(check_layers)

QT = "/usr/include/x86_64-linux-gnu/qt6"
LAYERS = "headless core_base\nheadless lathe_machine\nui ui_widgets app/ui/widgets\n"


def deps(obj, *headers):
    lines = [f"{obj}: #deps {len(headers)}, deps mtime 1 (VALID)"]
    lines += ["    " + h for h in headers]
    return "\n".join(lines) + "\n\n"


BASE_OK = deps("app/core/base/CMakeFiles/core_base.dir/Log.cpp.o", "../app/core/base/Log.h",
               QT + "/QtCore/qstring.h")
LATHE_OK = deps("app/lathe/machine/CMakeFiles/lathe_machine.dir/A.cpp.o", QT + "/QtNetwork/qtcpsocket.h",
                QT + "/QtConcurrent/qtconcurrentrun.h", QT + "/QtSql/qsqldatabase.h")


class CheckLayers(unittest.TestCase):
    def run_on(self, text, build_dir="/b"):
        return check_layers.violations(text, LAYERS, ROOT, build_dir)

    def test_cases(self):
        # (what, dependency log, expected offending headers)
        cases = [
            ("allowed modules only", BASE_OK + LATHE_OK, []),
            ("QtGui in a headless object", BASE_OK + deps(
                "app/lathe/machine/CMakeFiles/lathe_machine.dir/B.cpp.o", QT + "/QtGui/qcolor.h"),
             ["QtGui"]),
            ("Widgets and WebEngine", BASE_OK + deps(
                "app/lathe/machine/CMakeFiles/lathe_machine.dir/C.cpp.o", QT + "/QtWidgets/qwidget.h",
                QT + "/QtWebEngineWidgets/qwebengineview.h"), ["QtWidgets", "QtWebEngineWidgets"]),
            ("a UI library's header by a relative path", LATHE_OK + deps(
                "app/core/base/CMakeFiles/core_base.dir/D.cpp.o", "../app/ui/widgets/CncAppBar.h"),
             ["ui_widgets"]),
            ("a UI library's test helper", LATHE_OK + deps(
                "app/core/base/CMakeFiles/core_base.dir/E.cpp.o", ROOT + "/app/ui/widgets/tests/X.h"),
             ["ui_widgets"]),
            ("UI objects may include anything", BASE_OK + LATHE_OK + deps(
                "app/ui/widgets/CMakeFiles/ui_widgets.dir/F.cpp.o", QT + "/QtGui/qcolor.h"), []),
            ("a folder that only starts like a UI folder", LATHE_OK + deps(
                "app/core/base/CMakeFiles/core_base.dir/G.cpp.o", "../app/ui/widgets_model/M.h"), []),
        ]
        for what, text, expected in cases:
            with self.subTest(what):
                found, unchecked = self.run_on(text, build_dir=os.path.join(ROOT, "build"))
                self.assertEqual(len(found), len(expected), found)
                for line, word in zip(found, expected):
                    self.assertIn(word, line)
                self.assertEqual(unchecked, set())

    def test_a_pure_library_includes_no_qt_at_all(self):
        layers = "headless cnc_geometry\npure cnc_geometry\n"
        obj = "app/cnc/geometry/CMakeFiles/cnc_geometry.dir/A.cpp.o"
        for what, text, expected in [
                ("the standard library only", deps(obj, "/usr/include/c++/12/vector"), []),
                ("QtCore", deps(obj, QT + "/QtCore/qstring.h"), ["QtCore"])]:
            with self.subTest(what):
                found, unchecked = check_layers.violations(text, layers, ROOT, "/b")
                self.assertEqual(len(found), len(expected), found)
                for line, word in zip(found, expected):
                    self.assertIn(word, line)
                self.assertEqual(unchecked, set())

    def test_a_headless_library_without_a_record_is_reported(self):
        found, unchecked = self.run_on(BASE_OK)
        self.assertEqual(found, [])
        self.assertEqual(unchecked, {"lathe_machine"})

    def test_the_command_fails_on_a_violation_and_passes_a_clean_log(self):
        with tempfile.TemporaryDirectory() as tmp:
            layers = os.path.join(tmp, "layers.txt")
            with open(layers, "w") as f:
                f.write(LAYERS)
            for text, code in [(BASE_OK + LATHE_OK, 0),
                               (LATHE_OK + deps("x/CMakeFiles/core_base.dir/a.o", QT + "/QtGui/qfont.h"), 1)]:
                log = os.path.join(tmp, "deps.txt")
                with open(log, "w") as f:
                    f.write(text)
                result = subprocess.run([sys.executable, SCRIPT, tmp, "--deps", log, "--layers", layers,
                                         "--source-root", ROOT], capture_output=True, text=True)
                self.assertEqual(result.returncode, code, result.stdout)


# lathe_machine links core_base; the dialect engines sit below their folder's
# parent library; milling links nothing of the lathe.
TIERS = """lib core_base core core
lib dialects_iso domain dialects core_base
lib lathe_machine features lathe core_base
lib dialects_engines domain dialects dialects_iso core_base
lib dialects_lathe_engines domain dialects dialects_engines dialects_iso core_base
lib milling_machine features milling core_base
folder core_base app/core/base
folder dialects_iso app/dialects/iso
folder lathe_machine app/lathe/machine
folder dialects_engines app/dialects/engines
folder dialects_lathe_engines app/dialects/engines/lathe
folder milling_machine app/milling/machine
"""


class UndeclaredIncludes(unittest.TestCase):
    def run_on(self, obj, header, exceptions=()):
        return check_layers.undeclared_includes(deps(obj, header), TIERS, ROOT,
                                                os.path.join(ROOT, "build"), set(exceptions))

    def test_cases(self):
        milling = "app/milling/machine/CMakeFiles/milling_machine.dir/M.cpp.o"
        engines = "app/dialects/engines/lathe/CMakeFiles/dialects_lathe_engines.dir/E.cpp.o"
        # (what, object, header, expected key or None)
        cases = [
            ("its own header", milling, "../app/milling/machine/Mill.h", None),
            ("a header of a linked library", milling, "../app/core/base/Log.h", None),
            ("a milling library includes a lathe header", milling, "../app/lathe/machine/LatheState.h",
             "include:milling_machine>lathe_machine"),
            ("a header of an unlinked library below it", "app/lathe/machine/CMakeFiles/lathe_machine.dir/J.cpp.o",
             "../app/dialects/iso/WordValue.h", "include:lathe_machine>dialects_iso"),
            ("the deepest folder owns the header", engines, "../app/dialects/engines/lathe/X.h", None),
            ("a parent folder's library it links", engines, "../app/dialects/engines/Base.h", None),
            ("generated headers in the build tree", milling, "app/lathe/machine/gen.h", None),
            ("test helpers", milling, "../app/lathe/machine/tests/Helper.h", None),
            ("system headers", milling, "/usr/include/c++/12/vector", None),
        ]
        for what, obj, header, expected in cases:
            with self.subTest(what):
                found, stale = self.run_on(obj, header)
                self.assertEqual(stale, [])
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(expected, found[0])

    def test_an_exception_lets_its_include_pass_and_a_stale_one_is_reported(self):
        obj = "app/lathe/machine/CMakeFiles/lathe_machine.dir/J.cpp.o"
        found, stale = self.run_on(obj, "../app/dialects/iso/WordValue.h",
                                   ["include:lathe_machine>dialects_iso"])
        self.assertEqual((found, stale), ([], []))
        found, stale = self.run_on(obj, "../app/core/base/Log.h", ["include:lathe_machine>dialects_iso"])
        self.assertEqual((found, stale), ([], ["include:lathe_machine>dialects_iso"]))


if __name__ == "__main__":
    unittest.main()
