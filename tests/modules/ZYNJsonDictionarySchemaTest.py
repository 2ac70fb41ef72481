#!/usr/bin/python3
"""The dictionary format's JSON Schema against the reader's own check.

Every example dictionary and every case of the reader's refusal table goes
through both: the schema (python3-jsonschema) and the reader (a checker
program, and `zynesc check`). They must agree wherever
the schema can express the rule; for the rules it cannot express, the
reader must refuse what the schema takes, so that a change on either side
shows here. Each example also names this schema in its "$schema" (a path
from its folder, as an editor resolves it) and loads through the library
with every variable it holds (`zynesc list`). Every key the schema
describes has a description, which an editor shows.
"""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

# (what, text, accepted): the schema and the reader agree.
AGREED = [
    ("every key", '{"deactivationLimit": -3, "forbiddenForRecord": ["F"],'
     ' "variables": [{"name": "A", "annotation": "an A",'
     ' "level": 2147483647, "subLevel": -2147483648,'
     ' "globals": ["G1", "G2"], "recordInODT": true}, null, {"name": "B"}]}',
     True),
    ("no key", "{}", True),
    ("the schema named", '{"$schema": "zyn-dictionary.schema.json"}', True),
    ("the schema named by a URL",
     '{"$schema": "https://example.org/s.json", "variables": []}', True),
    ("the schema an integer", '{"$schema": 1}', False),
    ("the schema null", '{"$schema": null}', False),
    ("the schema an object", '{"$schema": {"$ref": "x"}}', False),
    ("the schema named in an entry",
     '{"variables": [{"name": "A", "$schema": "s"}]}', False),
    ("a name the record does not store, not recorded",
     '{"variables": [{"name": "A B", "recordInODT": false}]}', True),
    ("a non-ASCII name", '{"variables": [{"name": "caf\\u00e9"}]}', True),
    ("a name that repeats (a warning)",
     '{"variables": [{"name": "A"}, {"name": "A"}]}', True),
    ("an empty name (a warning)", '{"variables": [{"name": ""}]}', True),
    ("top level an array", "[]", False),
    ("unknown top-level key", '{"deactivationlimit": 1}', False),
    ("limit a string", '{"deactivationLimit": "2"}', False),
    ("limit a boolean", '{"deactivationLimit": true}', False),
    ("forbidden a string", '{"forbiddenForRecord": "F"}', False),
    ("forbidden holding an integer", '{"forbiddenForRecord": ["F", 1]}',
     False),
    ("variables an object", '{"variables": {}}', False),
    ("an entry a string", '{"variables": [null, "A"]}', False),
    ("no name", '{"variables": [{"level": 1}]}', False),
    ("name an integer", '{"variables": [{"name": 5}]}', False),
    ("unknown entry key", '{"variables": [{"name": "A", "Level": 1}]}', False),
    ("level a string",
     '{"variables": [{"name": "A"}, {"name": "B", "level": "1"}]}', False),
    ("subLevel null", '{"variables": [{"name": "A", "subLevel": null}]}',
     False),
    ("annotation an array",
     '{"variables": [{"name": "A", "annotation": []}]}', False),
    ("globals a string", '{"variables": [{"name": "A", "globals": "G"}]}',
     False),
    ("globals holding null",
     '{"variables": [{"name": "A", "globals": ["G", null]}]}', False),
    ("recordInODT an integer",
     '{"variables": [{"name": "A", "recordInODT": 1}]}', False),
    ("limit above 32 bits", '{"deactivationLimit": 2147483648}', False),
    ("limit below 32 bits", '{"deactivationLimit": -2147483649}', False),
    ("level beyond 64 bits",
     '{"variables": [{"name": "A", "level": 18446744073709551616}]}', False),
    ("name with a NUL", '{"variables": [{"name": "A\\u0000B"}]}', False),
    ("name with a line break",
     '{"variables": [{"name": "Real\\nvariable Injected 1"}]}', False),
    ("name with DEL", '{"variables": [{"name": "C\\u007f"}]}', False),
    ("name with '='", '{"variables": [{"name": "A=B"}]}', False),
    ("recorded name with a blank",
     '{"variables": [{"name": "A B", "recordInODT": true}]}', False),
    ("recorded name not ASCII",
     '{"variables": [{"recordInODT": true, "name": "caf\\u00e9"}]}', False),
    ("recorded empty name",
     '{"variables": [{"name": "", "recordInODT": true}]}', False),
    ("unknown key with a line break",
     '{"variables": [{"name": "A", "a\\nb": 1}]}', False),
    ("several faults",
     '{"deactivationLimit": "x", "variables": [{"name": "A", "level": true},'
     ' null, {"annotation": 1}, 7], "other": 1}', False),
]

# (rule the schema cannot express, text): the reader refuses, a schema
# checker takes the text as Python's json module reads it.
READER_ONLY = [
    ("a key given twice in one object (the loader keeps the last)",
     '{"variables": [null, {"name": "A", "level": 1, "level": 0}]}'),
    ("a key given twice at the top",
     '{"variables": [{"name": "A"}], "variables": []}'),
    ("an integer written with a fraction (2.0 is an integer to the schema)",
     '{"deactivationLimit": 2.0}'),
    ("an integer written with an exponent",
     '{"variables": [{"name": "A", "subLevel": 1e3}]}'),
]

# (what, bytes): not JSON at all; the reader refuses and so does any
# schema checker, which cannot even load them.
MALFORMED = [
    ("empty", b""),
    ("cut short", b'{"variables": [}'),
    ("text after a NUL byte", b'{}\0{"garbage'),
    ("not UTF-8", b'{"variables": [{"name": "caf\xe9"}]}'),
]


def reader_accepts(command, path):
    result = subprocess.run(command + [path], capture_output=True,
                            check=False, stdin=subprocess.DEVNULL)
    if result.returncode not in (0, 1):
        raise SystemExit(f"{' '.join(command)} {path}: status "
                         f"{result.returncode}: {result.stderr!r}")
    return result.returncode == 0


def zynesc_checks(zynesc, folder):
    """True when zynesc check accepts the smallest dictionary."""
    good = os.path.join(folder, "Probe.json")
    with open(good, "w", encoding="utf-8") as stream:
        stream.write("{}")
    result = subprocess.run([zynesc, "check", good], capture_output=True,
                            check=False, stdin=subprocess.DEVNULL)
    return result.returncode == 0


def undescribed_keys(node, where="schema"):
    """The places of the keys that have no description, in every
    "properties" of the schema but those of a condition (if, then), which
    constrain keys described elsewhere."""
    missing = []
    if isinstance(node, dict):
        for key, value in node.get("properties", {}).items():
            if "description" not in value:
                missing.append(f"{where}.properties.{key}")
        for key, value in node.items():
            if key not in ("if", "then"):
                missing += undescribed_keys(value, f"{where}.{key}")
    elif isinstance(node, list):
        for index, value in enumerate(node):
            missing += undescribed_keys(value, f"{where}[{index}]")
    return missing


def example_faults(example, schema_path, zynesc):
    """What is wrong with an example dictionary beyond the agreement: a
    "$schema" that does not lead to the schema, or a library that does not
    load it with every variable it holds."""
    faults = []
    with open(example, encoding="utf-8") as stream:
        data = json.load(stream)
    named = data.get("$schema")
    if not isinstance(named, str) or not os.path.samefile(
            os.path.join(os.path.dirname(example), named), schema_path):
        faults.append(f"{example}: \"$schema\" is {named!r}, not the path "
                      f"of {schema_path} from its folder")
    name = os.path.splitext(os.path.basename(example))[0]
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("TSW_ODT_IN", "ZYNRECORDCAPTURE")}
    environment["ZYN_DICTIONARY_PATH"] = os.path.dirname(example)
    result = subprocess.run([zynesc, "list", name], capture_output=True,
                            check=False, stdin=subprocess.DEVNULL,
                            env=environment, text=True)
    listed = [line.split(" ")[1] for line in result.stdout.splitlines()]
    held = [entry["name"] for entry in data.get("variables", []) if entry]
    if result.returncode != 0 or listed != held:
        faults.append(f"{example}: zynesc list {name} gives status "
                      f"{result.returncode}, {result.stdout!r} "
                      f"{result.stderr!r}, for the variables {held}")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--schema", required=True)
    parser.add_argument("--examples", required=True, action="append",
                        help="a folder of example dictionaries (repeated)")
    parser.add_argument("--checker", required=True)
    parser.add_argument("--zynesc", required=True)
    args = parser.parse_args()

    with open(args.schema, encoding="utf-8") as stream:
        schema = json.load(stream)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = [f"{place}: no description"
                for place in undescribed_keys(schema)]
    if not schema.get("$id"):
        failures.append("the schema has no $id")

    def schema_accepts(data):
        try:
            instance = json.loads(data.decode("utf-8"))
        except ValueError:
            return False
        return validator.is_valid(instance)

    passed = 0
    failed = len(failures)
    with tempfile.TemporaryDirectory() as folder:
        if not zynesc_checks(args.zynesc, folder):
            raise SystemExit(f"{args.zynesc} check refuses an empty "
                             "dictionary")
        readers = [[args.checker], [args.zynesc, "check"]]

        def run(what, data, expected_reader, expected_schema):
            nonlocal passed, failed
            path = os.path.join(folder, "Case.json")
            with open(path, "wb") as stream:
                stream.write(data)
            got_schema = schema_accepts(data)
            ok = got_schema == expected_schema
            if not ok:
                failures.append(f"{what}: the schema "
                                f"{'takes' if got_schema else 'refuses'} it")
            for command in readers:
                got = reader_accepts(command, path)
                if got != expected_reader:
                    ok = False
                    failures.append(
                        f"{what}: {' '.join(command)} "
                        f"{'accepts' if got else 'refuses'} it")
            passed += ok
            failed += not ok

        for examples_folder in args.examples:
            examples = sorted(
                glob.glob(os.path.join(examples_folder, "*.json")))
            if not examples:
                raise SystemExit(f"no example dictionary in {examples_folder}")
            for example in examples:
                with open(example, "rb") as stream:
                    run(os.path.basename(example), stream.read(), True, True)
                faults = example_faults(example, args.schema, args.zynesc)
                failures.extend(faults)
                failed += bool(faults)
        for what, text, accepted in AGREED:
            run(what, text.encode("utf-8"), accepted, accepted)
        for what, text in READER_ONLY:
            run(what, text.encode("utf-8"), False, True)
        for what, data in MALFORMED:
            run(what, data, False, False)

    for failure in failures:
        print(failure)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
