"""tools/python-tests, which CI runs the module's tests with, passes only
when some test passed and none failed: pytest collecting nothing (its
status 5) or skipping everything fails the run."""

import pathlib
import subprocess

import pytest

import sectionalstrain as ss

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(ss.__file__).resolve().parents[2]


@pytest.mark.parametrize("files,status,message", [
    ({}, 1, "python tests: pytest collected no test in"),
    ({"test_x.py": "def helper():\n    pass\n"}, 1, "python tests: pytest collected no test in"),
    ({"test_x.py": "import pytest\n\n@pytest.mark.skip\ndef test_a():\n    pass\n"}, 1, "python tests: none passed in"),
    ({"test_x.py": "def test_a():\n    assert False\n\ndef test_b():\n    pass\n"}, 1, ""),
    ({"test_x.py": "import sectionalstrain\n\ndef test_a():\n    pass\n"}, 0, ""),
], ids=["empty", "no-test-function", "all-skipped", "one-failed", "one-passed"])
def test_the_runner_fails_unless_a_test_passed(tmp_path, files, status, message):
    for name, text in files.items():
        (tmp_path / name).write_text(text)
    done = subprocess.run([str(ROOT / "tools" / "python-tests"), str(tmp_path), str(BUILD)], cwd=tmp_path,
                          capture_output=True, text=True)
    assert done.returncode == status, done.stdout + done.stderr
    assert done.stderr.startswith(message) if message else done.stderr == ""
