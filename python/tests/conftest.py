"""Fixtures of the module's tests: the strain program to compare with, the
example data, and data sets cut from a known ellipsoid by strain cut.

The module is imported from PYTHONPATH (build/python of the build tree, as
ctest and .ci/run set it) and the program is STRAIN_EXE; without them the
tests look in build/ at the top of the checkout.
"""

import importlib.util
import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]

if importlib.util.find_spec("sectionalstrain") is None:
    sys.path.insert(0, str(ROOT / "build" / "python"))


@pytest.fixture(scope="session")
def strain_exe():
    # Absolute, so that a test may run it in a directory of its own.
    exe = pathlib.Path(os.environ.get("STRAIN_EXE", ROOT / "build" / "bin" / "strain")).resolve()
    assert exe.is_file(), f"the strain program is not at {exe}: build it, or set STRAIN_EXE"
    return str(exe)


@pytest.fixture(scope="session")
def run_strain(strain_exe):
    """Runs strain with the arguments in `cwd`; returns (status, stdout bytes, stderr text)."""

    def run(*args, cwd=None, env=None):
        done = subprocess.run([strain_exe, *map(str, args)], cwd=cwd, capture_output=True, env=env, check=False)
        return done.returncode, done.stdout, done.stderr.decode()

    return run


@pytest.fixture(scope="session")
def example_file():
    return str(ROOT / "examples" / "data_for.sfd")


@pytest.fixture(scope="session")
def cut_files(tmp_path_factory, run_strain):
    """Three data sets of 8 random planes with 5 % and 5 degrees of noise,
    from strain cut, as the sectional data file and as CSV."""
    directory = tmp_path_factory.mktemp("cut")
    files = {}
    for extension in ("sfd", "csv"):
        path = directory / f"sets.{extension}"
        status, _, err = run_strain("cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", 8,
                                    "--noise", "ratio=0.05,rake=5", "--sets", 3, "--seed", 11, "-o", path)
        assert status == 0, err
        files[extension] = str(path)
    return files
