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


def test_the_stub_declares_every_key_of_a_results_json(example_file):
    """Every key of a data set's JSON object is an attribute the stub of
    Result declares, with the per-section values as its properties."""
    tree = ast.parse(pathlib.Path(ss.__file__).with_suffix(".pyi").read_text())
    (result,) = [node for node in tree.body if isinstance(node, ast.ClassDef) and node.name == "Result"]
    declared = {n.target.id for n in result.body if isinstance(n, ast.AnnAssign)}
    properties = {n.name for n in result.body if isinstance(n, ast.FunctionDef)}
    keys = set(ss.fit(ss.read(example_file))[0].to_dict())
    assert keys - {"sections"} <= declared and "sections" in properties
    assert "__getattr__" in properties  # and a key not yet declared is still typed


@pytest.mark.parametrize("module", [ss, plot], ids=["sectionalstrain", "plot"])
def test_every_public_name_has_a_docstring(module):
    assert inspect.getdoc(module)
    missing = []
    for name in module.__all__:
        value = getattr(module, name)
        if inspect.isfunction(value) or inspect.isclass(value):
            if not inspect.getdoc(value):
                missing.append(name)
        if inspect.isclass(value) and value.__module__.startswith("sectionalstrain"):
            missing += [f"{name}.{attribute}" for attribute, member in vars(value).items()
                        if not attribute.startswith("_") and (inspect.isfunction(member) or isinstance(member, property))
                        and not inspect.getdoc(member)]
    assert missing == []
