"""Checks of the seed data converter: what it accepts, expands and refuses."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import seed_tables_to_cpp as conv  # noqa: E402

TEN = {lang: f"{lang} text" for lang in conv.LANGS}


def rows_of(table):
    out = []
    conv.flatten(table, {}, "G", "t", out)
    return out


class ConverterTest(unittest.TestCase):
    def test_language_objects_need_all_ten_keys(self):
        missing = dict(TEN)
        del missing["hi"]
        with self.assertRaisesRegex(conv.DataError, "missing \\['hi'\\]"):
            rows_of([{"code": "G00", "description": missing}])

    def test_tokens_must_match_across_languages(self):
        texts = {lang: "Tool {n}" for lang in conv.LANGS}
        texts["de"] = "Werkzeug"
        with self.assertRaisesRegex(conv.DataError, "different"):
            rows_of([{"generate": {"from": 1, "to": 2}, "code": "T{nn}", "description": texts}])

    def test_generator_pads_and_keeps_the_plain_number(self):
        texts = {lang: "Tool {n}" for lang in conv.LANGS}
        rows = rows_of([{"generate": {"values": [7, 30, 120]}, "code": "T{nn}", "type": "T",
                         "description": texts}])
        self.assertEqual([(r[0], r[1], r[2][0]) for r in rows],
                         [("T", "T07", "Tool 7"), ("T", "T30", "Tool 30"), ("T", "T120", "Tool 120")])

    def test_generator_position_token_counts_from_one(self):
        texts = {lang: "Work offset {i}" for lang in conv.LANGS}
        rows = rows_of([{"generate": {"values": [4, 5]}, "code": "G5{v}", "description": texts}])
        self.assertEqual([(r[1], r[2][1]) for r in rows], [("G54", "Work offset 1"), ("G55", "Work offset 2")])

    def test_null_empty_and_lines_stay_apart(self):
        usage = dict(TEN, ru=None, zh="")
        [(_, _, texts)] = rows_of([{"code": "G01", "description": TEN, "usage": usage,
                                    "example": ["G01 X1", "", "G01 X2"]}])
        usage_texts = texts[10:20]
        self.assertIsNone(usage_texts[conv.LANGS.index("ru")])
        self.assertEqual(usage_texts[conv.LANGS.index("zh")], "")
        self.assertEqual(texts[20], "G01 X1\n\nG01 X2")
        self.assertEqual(texts[40:50], [None] * 10)  # no title override

    def test_program_comment_and_groups(self):
        comment = {lang: f"c-{lang}" for lang in conv.LANGS}
        rows = rows_of([{"with": {"notes": "shared"}, "rows": [
            {"code": "G70", "description": TEN, "example": {"program": ["N10 G70"], "comment": comment}},
            {"code": "G71", "description": TEN, "notes": "own"}]}])
        self.assertEqual(rows[0][2][20:22], ["N10 G70\n(c-it)", "N10 G70\n(c-en)"])
        self.assertEqual(rows[0][2][30], "shared")
        self.assertEqual(rows[1][2][30], "own")

    def test_refuses_empty_italian_or_english_and_unknown_keys(self):
        with self.assertRaisesRegex(conv.DataError, "must not be empty"):
            rows_of([{"code": "G00", "description": dict(TEN, en="")}])
        with self.assertRaisesRegex(conv.DataError, "unknown keys"):
            rows_of([{"code": "G00", "description": TEN, "usgae": "x"}])

    def test_use_copies_rows_of_another_table_by_code(self):
        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, "data", "b")
            os.makedirs(data)
            shared = {"rows": [{"code": c, "description": dict(TEN, it=f"it {c}")} for c in ("G00", "G01")]}
            own = {"seedTable": "fanucG", "rows": [{"use": "b_common", "codes": ["G01", "G00"]},
                                                   {"code": "G02", "description": TEN}]}
            broken = {"seedTable": "fanucM", "rows": [{"use": "b_common", "codes": ["G99"]}]}
            paths = []
            for name, content in (("common", shared), ("own", own), ("broken", broken)):
                paths.append(os.path.join(data, name + ".json"))
                with open(paths[-1], "w", encoding="utf-8") as f:
                    json.dump(content, f)
            out = os.path.join(tmp, "out")
            with self.assertRaisesRegex(conv.DataError, "has no code 'G99'"):
                conv.convert(os.path.join(tmp, "data"), out, paths)
            conv.convert(os.path.join(tmp, "data"), out, paths[:2])
            with open(os.path.join(out, "b_own.cpp"), encoding="utf-8") as f:
                text = f.read()
            self.assertLess(text.index('"it G01"'), text.index('"it G00"'))
            self.assertIn('"G02"', text)

    def test_whole_conversion_writes_tables_and_escapes_text(self):
        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, "data", "brand")
            os.makedirs(data)
            with open(os.path.join(data, "g.json"), "w", encoding="utf-8") as f:
                json.dump({"seedTable": "fanucG", "rows": [
                    {"code": "G00", "description": dict(TEN, it='Quote " and \\ back')}]}, f)
            with open(os.path.join(data, "controls.json"), "w", encoding="utf-8") as f:
                json.dump({"controls": "brand", "list": ["A", {"name": "B", "machineType": "fresatrice"}]}, f)
            out = os.path.join(tmp, "out")
            conv.convert(os.path.join(tmp, "data"), out,
                         [os.path.join(data, "g.json"), os.path.join(data, "controls.json")])
            with open(os.path.join(out, "brand_g.cpp"), encoding="utf-8") as f:
                self.assertIn('"Quote \\" and \\\\ back"', f.read())
            with open(os.path.join(out, "SeedIndex.cpp"), encoding="utf-8") as f:
                index = f.read()
            self.assertIn("{SeedTable::fanucG, &tables::brand_g}", index)
            self.assertIn('{"B", cnc::MachineKind::mill}', index)


if __name__ == "__main__":
    unittest.main()
