#!/usr/bin/env python3
"""Keeps the translation files in assets/translations consistent.

  arb.py add ui.af_retry --it "Riprova" --en "Retry" ... (all ten languages)
  arb.py add --json new_keys.json          # {"ui.af_retry": {"it": "Riprova", ...}, ...}
  arb.py check                             # what the tests also enforce
  arb.py init                              # creates missing files as empty ones

A key is "namespace.name"; with --namespace the whole key is the name inside
that namespace (for names that hold dots themselves). Every key gets a text in
all ten languages at once, with the same {placeholders} in each, so that no
language lacks a key that Italian has. Files are written sorted, UTF-8, with
a two-space indent, and replaced atomically.
"""

import argparse
import json
import os
import re
import sys
import tempfile

LANGUAGES = ["it", "en", "fr", "de", "es", "pt", "ru", "zh", "hi", "ar"]
NAMESPACES = [
    "common", "ui", "brands", "cnc", "controls", "threading", "tolerances", "legal",
    "validation", "support", "popup", "account", "appheader", "auth", "calculator", "codes",
    "converter", "home", "lathe", "manual", "geometries", "fresa", "stampante", "review",
]
PLACEHOLDER = re.compile(r"\{([A-Za-z0-9_]+)\}")
# U+2066..U+2068 open a direction isolate, U+2069 closes it; one left open
# turns the rest of the label (and what follows it on the line) around.
ISOLATE_OPEN = "\u2066\u2067\u2068"
ISOLATE_CLOSE = "\u2069"
DEFAULT_ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "translations")


class ArbError(Exception):
    pass


def file_path(root, namespace, language):
    return os.path.join(root, f"{namespace}_{language}.arb")


def read_arb(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    if not isinstance(data, dict):
        raise ArbError(f"{path}: not a JSON object")
    return data


def ordered(data, language):
    """"@@locale" first, then the keys in code-point order, each "@key" after its key."""
    result = {"@@locale": language}
    names = sorted(k for k in data if not k.startswith("@"))
    for name in names:
        result[name] = data[name]
        if "@" + name in data:
            result["@" + name] = data["@" + name]
    for name in sorted(k for k in data if k.startswith("@") and k != "@@locale" and k[1:] not in data):
        result[name] = data[name]
    return result


def write_arb(path, data, language):
    text = json.dumps(ordered(data, language), ensure_ascii=False, indent=2) + "\n"
    folder = os.path.dirname(path)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".arb-", suffix=".tmp")
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def split_key(key, namespace):
    if namespace:
        if namespace not in NAMESPACES:
            raise ArbError(f"unknown namespace '{namespace}'")
        return namespace, key
    if "." not in key:
        raise ArbError(f"key '{key}' has no namespace; write namespace.name or pass --namespace")
    ns, name = key.split(".", 1)
    if ns not in NAMESPACES:
        raise ArbError(f"unknown namespace '{ns}' in key '{key}'")
    if not name:
        raise ArbError(f"key '{key}' has an empty name")
    # tr never splits a key with two dots: stored as "name.more" under ns it
    # would never be found, so such a key must be stored whole.
    if "." in name:
        raise ArbError(f"key '{key}' has more than one dot; tr looks it up whole, so store it with --namespace")
    return ns, name


def isolates_balanced(text):
    depth = 0
    for ch in text:
        if ch in ISOLATE_OPEN:
            depth += 1
        elif ch == ISOLATE_CLOSE:
            depth -= 1
            if depth < 0:
                return False
    return depth == 0


def check_texts(key, texts):
    missing = [lang for lang in LANGUAGES if not isinstance(texts.get(lang), str) or not texts[lang]]
    if missing:
        raise ArbError(f"key '{key}' lacks a text in: {', '.join(missing)}")
    unknown = sorted(set(texts) - set(LANGUAGES))
    if unknown:
        raise ArbError(f"key '{key}' has unknown languages: {', '.join(unknown)}")
    expected = set(PLACEHOLDER.findall(texts["it"]))
    for lang in LANGUAGES:
        found = set(PLACEHOLDER.findall(texts[lang]))
        if found != expected:
            raise ArbError(f"key '{key}' ({lang}) has placeholders {sorted(found)}, Italian has {sorted(expected)}")
        if not isolates_balanced(texts[lang]):
            raise ArbError(f"key '{key}' ({lang}) leaves a direction isolate open or closes one never opened")


def add_keys(root, entries, replace=False, namespace=None):
    """entries: {key: {language: text}}. All are checked before any file changes."""
    plan = {}
    for key, texts in entries.items():
        check_texts(key, texts)
        ns, name = split_key(key, namespace)
        plan.setdefault(ns, []).append((name, texts))
    loaded = {}
    for ns, items in plan.items():
        for lang in LANGUAGES:
            path = file_path(root, ns, lang)
            data = read_arb(path) if os.path.exists(path) else {}
            for name, _ in items:
                if name in data and not replace:
                    raise ArbError(f"'{ns}.{name}' already exists in {os.path.basename(path)}; pass --replace to change it")
            loaded[(ns, lang)] = data
    for ns, items in plan.items():
        for lang in LANGUAGES:
            data = loaded[(ns, lang)]
            for name, texts in items:
                data[name] = texts[lang]
            write_arb(file_path(root, ns, lang), data, lang)


def check(root):
    problems = []
    for ns in NAMESPACES:
        tables = {}
        for lang in LANGUAGES:
            path = file_path(root, ns, lang)
            try:
                data = read_arb(path)
            except (OSError, ValueError, ArbError) as e:
                problems.append(f"{os.path.basename(path)}: {e}")
                continue
            tables[lang] = {k: v for k, v in data.items() if not k.startswith("@") and isinstance(v, str)}
            with open(path, encoding="utf-8") as f:
                if f.read() != json.dumps(ordered(data, lang), ensure_ascii=False, indent=2) + "\n":
                    problems.append(f"{os.path.basename(path)}: not in the canonical layout (run 'arb.py format')")
        italian = tables.get("it", {})
        for lang, table in tables.items():
            for name, text in italian.items():
                if name not in table:
                    problems.append(f"{ns}_{lang}.arb: missing '{name}'")
                elif set(PLACEHOLDER.findall(table[name])) != set(PLACEHOLDER.findall(text)):
                    problems.append(f"{ns}_{lang}.arb: placeholders of '{name}' differ from Italian")
            for name, text in table.items():
                if not isolates_balanced(text):
                    problems.append(f"{ns}_{lang}.arb: '{name}' leaves a direction isolate open")
            for name in table:
                if name not in italian:
                    problems.append(f"{ns}_{lang}.arb: '{name}' is not in Italian")
    return problems


def init(root):
    os.makedirs(root, exist_ok=True)
    for ns in NAMESPACES:
        for lang in LANGUAGES:
            path = file_path(root, ns, lang)
            if not os.path.exists(path):
                write_arb(path, {}, lang)


def format_all(root):
    for ns in NAMESPACES:
        for lang in LANGUAGES:
            path = file_path(root, ns, lang)
            write_arb(path, read_arb(path), lang)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=DEFAULT_ROOT, help="the translations folder")
    sub = parser.add_subparsers(dest="command", required=True)
    add = sub.add_parser("add", help="add a key in all ten languages")
    add.add_argument("key", nargs="?")
    add.add_argument("--json", help="a JSON file of {key: {language: text}}")
    add.add_argument("--namespace", help="store the whole key as a name of this namespace")
    add.add_argument("--replace", action="store_true", help="change keys that already exist")
    for lang in LANGUAGES:
        add.add_argument(f"--{lang}", metavar="TEXT")
    sub.add_parser("check", help="verify all 240 files")
    sub.add_parser("init", help="create missing files")
    sub.add_parser("format", help="rewrite every file in the canonical layout")
    args = parser.parse_args(argv)
    root = os.path.normpath(args.root)
    try:
        if args.command == "add":
            if args.json:
                if args.key:
                    raise ArbError("give either a key or --json")
                with open(args.json, encoding="utf-8") as f:
                    entries = json.load(f)
                if not isinstance(entries, dict) or not all(isinstance(v, dict) for v in entries.values()):
                    raise ArbError("--json wants an object of {key: {language: text}}")
            elif args.key:
                entries = {args.key: {lang: getattr(args, lang) for lang in LANGUAGES if getattr(args, lang) is not None}}
            else:
                raise ArbError("give a key or --json")
            add_keys(root, entries, replace=args.replace, namespace=args.namespace)
            print(f"added {len(entries)} key(s)")
        elif args.command == "check":
            problems = check(root)
            for p in problems:
                print(p, file=sys.stderr)
            if problems:
                return 1
            print("all translation files are consistent")
        elif args.command == "init":
            init(root)
        elif args.command == "format":
            format_all(root)
    except (ArbError, OSError, ValueError) as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
