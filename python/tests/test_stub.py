"""The type hints (.pyi) name what the module has, with the same parameters."""

import ast
import inspect
import pathlib

import pytest

import sectionalstrain as ss
from sectionalstrain import plot


def stub_functions(module):
    tree = ast.parse(pathlib.Path(module.__file__).with_suffix(".pyi").read_text())
    found = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            a = node.args
            found.setdefault(node.name, []).append([p.arg for p in a.posonlyargs + a.args + a.kwonlyargs])
        elif isinstance(node, ast.ClassDef):
            found.setdefault(node.name, []).append(None)
    return found


@pytest.mark.parametrize("module", [ss, plot], ids=["sectionalstrain", "plot"])
def test_the_stub_has_every_public_name_with_its_parameters(module):
    stubs = stub_functions(module)
    for name in module.__all__:
        value = getattr(module, name)
        if inspect.isfunction(value):
            assert name in stubs, name
            parameters = list(inspect.signature(value).parameters)
            assert all(s == parameters for s in stubs[name]), name
        elif inspect.isclass(value):
            assert name in stubs, name
