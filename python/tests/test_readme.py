"""The README's worked example of the module prints what the README shows."""

import doctest
import importlib.util
import pathlib
import shutil

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def module_section():
    text = (ROOT / "README.md").read_text()
    start = text.index("## Python: the module `sectionalstrain`")
    end = text.index("\n## ", start + 1)
    return text[start:end]


def test_the_worked_example(tmp_path, monkeypatch):
    """Without pandas, the example up to its first DataFrame."""
    (tmp_path / "examples").mkdir()
    shutil.copy(ROOT / "examples" / "data_for.sfd", tmp_path / "examples")
    monkeypatch.chdir(tmp_path)
    parser = doctest.DocTestParser()
    test = parser.get_doctest(module_section(), {}, "README", "README.md", 0)
    assert len(test.examples) >= 15
    if importlib.util.find_spec("pandas") is None:
        first_frame = next(k for k, e in enumerate(test.examples) if "as_frame" in e.source)
        assert first_frame >= 12
        del test.examples[first_frame:]
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    failures = []
    runner.run(test, out=failures.append)
    assert runner.failures == 0, "".join(failures)
    assert (tmp_path / "stereonet.png").read_bytes().startswith(b"\x89PNG")
    assert (tmp_path / "flinn.png").read_bytes().startswith(b"\x89PNG")
