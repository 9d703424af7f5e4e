"""Validates JSON documents against a JSON Schema.

    validate.py SCHEMA DOCUMENT...

Exit status 0 when every document is valid, 1 when one is not (each error
on standard error), 2 when the schema itself is not a valid schema.
"""
import json
import sys

import jsonschema


def main(argv):
    with open(argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    try:
        validator_class.check_schema(schema)
    except jsonschema.SchemaError as e:
        print(f"{argv[1]}: not a valid schema: {e.message}", file=sys.stderr)
        return 2
    validator = validator_class(schema)
    status = 0
    for name in argv[2:]:
        with open(name, encoding="utf-8") as f:
            # A number that is not finite is not JSON.
            document = json.load(f, parse_constant=lambda c: sys.exit(f"{name}: {c} is not JSON"))
        for error in sorted(validator.iter_errors(document), key=lambda e: list(e.path)):
            path = "/".join(str(p) for p in error.path)
            print(f"{name}: /{path}: {error.message}", file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
