#!/usr/bin/env python3
"""Turns the reviewable seed data files (data/**/*.json) into C++ tables.

Run by CMake at build time; the application parses nothing at run time. See the
format notes in README.md beside this script. Any fault in a data file stops the
build with the file, the row and what is wrong.
"""
import argparse
import json
import os
import re
import sys

LANGS = ["it", "en", "es", "de", "fr", "ru", "zh", "hi", "ar", "pt"]
FIELDS = ["description", "usage", "example", "notes", "title"]
ROW_KEYS = set(FIELDS) | {"code", "type"}
TYPES = {"G", "M", "T", "S", "F", "H", "D", "CYCLE"}
HAAS_TABLES = {"g", "m", "tool", "speed", "feed", "offset"}
# Stored machine type names and the machine each one is.
MACHINE_TYPES = {"tornio": "lathe", "fresatrice": "mill"}
TOKEN = re.compile(r"\{(n|nn|nnn|v|i)\}")
ID = re.compile(r"^[a-z0-9_]+$")


class DataError(Exception):
    pass


def lines_or_text(value, where):
    if isinstance(value, str):
        return value
    if isinstance(value, list) and all(isinstance(line, str) for line in value):
        return "\n".join(value)
    raise DataError(f"{where}: expected a text or a list of lines")


def lang_text(value, where):
    """The ten texts of one field (None = NULL)."""
    if value is None:
        return [None] * len(LANGS)
    if isinstance(value, (str, list)):
        text = lines_or_text(value, where)
        return [text] * len(LANGS)
    if not isinstance(value, dict):
        raise DataError(f"{where}: expected a text, lines or a language object")
    if "program" in value:
        if set(value) != {"program", "comment"}:
            raise DataError(f"{where}: a program takes exactly 'program' and 'comment'")
        program = lines_or_text(value["program"], where + ".program")
        comments = lang_text(value["comment"], where + ".comment")
        return [None if c is None else (program + "\n(" + c + ")" if program else "(" + c + ")")
                for c in comments]
    keys = list(value)
    missing = [lang for lang in LANGS if lang not in value]
    extra = [k for k in keys if k not in LANGS]
    if missing or extra:
        raise DataError(f"{where}: language keys missing {missing} or unknown {extra}")
    out = []
    for lang in LANGS:
        item = value[lang]
        out.append(None if item is None else lines_or_text(item, f"{where}.{lang}"))
    tokens = {tuple(sorted(TOKEN.findall(t))) for t in out if t is not None}
    if len(tokens) > 1:
        raise DataError(f"{where}: the languages use different {{tokens}}: {sorted(tokens)}")
    return out


def expand_tokens(text, n, v, i=1):
    if text is None:
        return None

    def one(match):
        name = match.group(1)
        if name == "v":
            return v
        if name == "i":
            return str(i)
        if name == "n":
            return str(n)
        if not isinstance(n, int):
            raise DataError(f"{{{name}}} needs an integer, got {n!r}")
        return str(n).zfill(len(name))

    return TOKEN.sub(one, text)


def flatten(items, inherited, file_type, where, out, resolve=None):
    if not isinstance(items, list):
        raise DataError(f"{where}: 'rows' must be a list")
    for index, item in enumerate(items):
        here = f"{where}[{index}]"
        if not isinstance(item, dict):
            raise DataError(f"{here}: expected an object")
        if "use" in item:
            # Rows shared word for word with another table, taken from it by code.
            if set(item) != {"use", "codes"} or resolve is None:
                raise DataError(f"{here}: 'use' takes a table id and a list of 'codes'")
            source = {row[1]: row for row in resolve(item["use"], here)}
            for code in item["codes"]:
                if code not in source:
                    raise DataError(f"{here}: table {item['use']!r} has no code {code!r}")
                out.append(source[code])
            continue
        if "rows" in item:
            if set(item) - {"with", "rows"}:
                raise DataError(f"{here}: a group takes only 'with' and 'rows'")
            shared = dict(inherited)
            shared.update(item.get("with", {}))
            flatten(item["rows"], shared, file_type, here, out, resolve)
            continue
        row = dict(inherited)
        row.update(item)
        if "generate" in item:
            rule = row.pop("generate")
            if "values" in rule:
                values = [(val, str(val)) for val in rule["values"]]
            elif "from" in rule and "to" in rule:
                step = rule.get("step", 1)
                values = [(n, str(n)) for n in range(rule["from"], rule["to"] + 1, step)]
            else:
                raise DataError(f"{here}: 'generate' needs 'values' or 'from' and 'to'")
            for i, (n, v) in enumerate(values, start=1):
                out.append(make_row(row, file_type, here + f" ({v})", n, v, i))
        else:
            out.append(make_row(row, file_type, here, None, None))


def make_row(row, file_type, where, n, v, i=1):
    unknown = set(row) - ROW_KEYS
    if unknown:
        raise DataError(f"{where}: unknown keys {sorted(unknown)}")
    if "code" not in row or not isinstance(row["code"], str) or not row["code"]:
        raise DataError(f"{where}: every row needs a code")
    row_type = row.get("type", file_type)
    if row_type not in TYPES:
        raise DataError(f"{where}: type {row_type!r} is not one of {sorted(TYPES)}")
    code = row["code"]
    where = f"{where} {code}"
    texts = []
    for field in FIELDS:
        values = lang_text(row.get(field), f"{where}.{field}")
        # Outside a generator a brace is plain text: a usage may name its value
        # "{n}" as the control's manual does ("TOOL CALL {n} Z S{rpm}").
        if n is not None:
            values = [expand_tokens(t, n, v, i) for t in values]
        texts.extend(values)
    if n is not None:
        code = expand_tokens(code, n, v, i)
    if not texts[0] or not texts[1]:
        raise DataError(f"{where}: the Italian and English descriptions must not be empty")
    return (row_type, code, texts)


def c_string(text):
    if text is None:
        return "nullptr"
    out = ['"']
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20:
            out.append("\\%03o" % ord(ch))
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def table_id(data_dir, path):
    rel = os.path.relpath(path, data_dir)
    return re.sub(r"[\\/]", "_", rel[: -len(".json")]).replace("-", "_").lower()


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


HEADER = "// Generated from the seed data files by seed_tables_to_cpp.py; do not edit.\n"

# The build compiles the tables in batches, each batch one object: a table
# alone costs the compiler about a second, nearly all of it the headers'.
BATCH_SIZE = 8


def batches(idents):
    """The batch files' names with the tables each includes, in a fixed order."""
    idents = sorted(idents)
    return [(f"SeedBatch{n}", idents[at:at + BATCH_SIZE])
            for n, at in enumerate(range(0, len(idents), BATCH_SIZE))]


def load(path):
    with open(path, encoding="utf-8") as f:
        try:
            return json.load(f)
        except json.JSONDecodeError as error:
            raise DataError(f"{path}: {error}")


def convert(data_dir, out_dir, files):
    os.makedirs(out_dir, exist_ok=True)
    code_tables = []  # (id, seedTable or None, haasTable or None)
    control_lists = []  # (brand key, [(name, machine type)], id)
    sources = {}
    for path in sorted(files):
        ident = table_id(data_dir, path)
        if not ID.match(ident):
            raise DataError(f"{path}: file name must give an id of [a-z0-9_]")
        sources[ident] = (path, load(path))

    flattened = {}
    in_progress = set()

    def rows_of(ident, where):
        if ident in flattened:
            return flattened[ident]
        if ident not in sources or "controls" in sources[ident][1]:
            raise DataError(f"{where}: no code table {ident!r}")
        if ident in in_progress:
            raise DataError(f"{where}: tables use each other in a circle through {ident!r}")
        in_progress.add(ident)
        path, data = sources[ident]
        rows = []
        flatten(data.get("rows", []), {}, data.get("type", "G"), os.path.relpath(path, data_dir), rows, rows_of)
        in_progress.discard(ident)
        flattened[ident] = rows
        return rows

    for ident, (path, data) in sources.items():
        if "controls" in data:
            if set(data) - {"controls", "list"}:
                raise DataError(f"{path}: a control list takes only 'controls' and 'list'")
            entries = []
            for i, entry in enumerate(data["list"]):
                if isinstance(entry, str):
                    entry = {"name": entry}
                machine = entry.get("machineType", "tornio")
                if machine not in MACHINE_TYPES or not entry.get("name"):
                    raise DataError(f"{path}: control {i} needs a name and a known machine type")
                entries.append((entry["name"], machine))
            control_lists.append((data["controls"], entries, ident))
            # Every data file has its own output, so the build knows them all up front.
            write_if_changed(os.path.join(out_dir, ident + ".cpp"), HEADER + "// A control list: see SeedIndex.cpp.\n")
            continue
        allowed = {"table", "seedTable", "haasTable", "type", "rows"}
        if set(data) - allowed:
            raise DataError(f"{path}: unknown keys {sorted(set(data) - allowed)}")
        if data.get("table", ident) != ident:
            raise DataError(f"{path}: 'table' is {data['table']!r} but the file gives {ident!r}")
        haas = data.get("haasTable")
        if haas is not None and haas not in HAAS_TABLES:
            raise DataError(f"{path}: haasTable {haas!r} is not one of {sorted(HAAS_TABLES)}")
        rows = rows_of(ident, path)
        body = [HEADER, '#include "app/codes/seed_data/SeedRows.h"\n\n',
                "namespace dorvilex::codes::seed::tables {\nnamespace {\n\n"]
        # Named after the table: a batch joins several tables in one object.
        body.append(f"const SeedRow {ident}_rows[] = {{\n")
        for row_type, code, texts in rows:
            body.append("    {%s, %s, {%s}},\n" % (c_string(row_type), c_string(code),
                                                  ", ".join(c_string(t) for t in texts)))
        if not rows:
            body.append("    {nullptr, nullptr, {}},\n")
        body.append("};\n\n}  // namespace\n\n")
        body.append(f"extern const SeedRowTable {ident};\n")
        body.append(f'const SeedRowTable {ident}{{"{ident}", {ident}_rows, {len(rows)}}};\n\n')
        body.append("}  // namespace dorvilex::codes::seed::tables\n")
        write_if_changed(os.path.join(out_dir, ident + ".cpp"), "".join(body))
        code_tables.append((ident, data.get("seedTable"), haas))

    idx = [HEADER, '#include "app/codes/seed_data/SeedRows.h"\n\n', "namespace dorvilex::codes::seed {\n"]
    idx.append("namespace tables {\n")
    for ident, _, _ in code_tables:
        idx.append(f"extern const SeedRowTable {ident};\n")
    idx.append("}  // namespace tables\n\nnamespace {\n\n")
    idx.append("const SeedRowTable* const allRows[] = {\n")
    for ident, _, _ in sorted(code_tables):
        idx.append(f"    &tables::{ident},\n")
    idx.append("    nullptr,\n};\n\n")
    idx.append("const SeedTableBinding seedBindings[] = {\n")
    for ident, seed, _ in code_tables:
        if seed:
            idx.append(f"    {{SeedTable::{seed}, &tables::{ident}}},\n")
    idx.append("    {SeedTable::genericG, nullptr},\n};\n\n")
    idx.append("const HaasTableBinding haasBindings[] = {\n")
    for ident, _, haas in code_tables:
        if haas:
            idx.append(f"    {{HaasTable::{haas}, &tables::{ident}}},\n")
    idx.append("    {HaasTable::g, nullptr},\n};\n\n")
    for key, entries, ident in control_lists:
        idx.append(f"const ControlSeed controls_{ident}[] = {{\n")
        for name, machine in entries:
            idx.append(f"    {{{c_string(name)}, cnc::MachineKind::{MACHINE_TYPES[machine]}}},\n")
        idx.append("};\n")
    idx.append("const ControlSeedList controlLists[] = {\n")
    for key, entries, ident in control_lists:
        idx.append(f"    {{{c_string(key)}, controls_{ident}, {len(entries)}}},\n")
    idx.append("    {nullptr, nullptr, 0},\n};\n\n}  // namespace\n\n")
    idx.append("std::span<const SeedRowTable* const> allTables() { return {allRows, std::size(allRows) - 1}; }\n")
    idx.append("std::span<const SeedTableBinding> seedTableBindings()\n"
               "{\n    return {seedBindings, std::size(seedBindings) - 1};\n}\n")
    idx.append("std::span<const HaasTableBinding> haasTableBindings()\n"
               "{\n    return {haasBindings, std::size(haasBindings) - 1};\n}\n")
    idx.append("std::span<const ControlSeedList> controlSeedLists()\n"
               "{\n    return {controlLists, std::size(controlLists) - 1};\n}\n\n")
    idx.append("}  // namespace dorvilex::codes::seed\n")
    write_if_changed(os.path.join(out_dir, "SeedIndex.cpp"), "".join(idx))
    for name, members in batches(sources):
        write_if_changed(os.path.join(out_dir, name + ".cpp"),
                         HEADER + "".join(f'#include "{ident}.cpp"\n' for ident in members))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamp")
    # The tables' ids, then the batch files' names (which no id can take).
    parser.add_argument("--list-outputs", action="store_true")
    args = parser.parse_args()
    files = []
    for root, _, names in os.walk(args.data):
        files += [os.path.join(root, n) for n in names if n.endswith(".json")]
    if args.list_outputs:
        idents = [table_id(args.data, f) for f in sorted(files)]
        print(";".join(idents + [name for name, _ in batches(idents)]))
        return 0
    try:
        convert(args.data, args.out, files)
    except DataError as error:
        print(f"seed data error: {error}", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
